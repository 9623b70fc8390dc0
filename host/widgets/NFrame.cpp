// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include <host/NFrame.h>

namespace Norvane {

NFrame::NFrame(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{}

NFrame::~NFrame() = default;

} // namespace Norvane
