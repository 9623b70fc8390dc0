// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include <host/FileCustomizationManager.h>

#include <utility>

namespace Norvane::App {

// Keeps the window icon path given at construction and hands out a copy of it unchanged, without
// checking that a file or resource exists there.
const char* const FileCustomizationManager::defaultWindowIconPath = ":/norvane/host/norvane-opengl.png";

FileCustomizationManager::FileCustomizationManager(std::string windowIconPath)
    : m_windowIconPath(std::move(windowIconPath))
{}

std::string FileCustomizationManager::GetWindowIconPath() const
{
    return m_windowIconPath;
}

} // namespace Norvane::App
