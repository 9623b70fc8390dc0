// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

namespace OpenglCheck {

// What EGL gives on one platform, as eglinfo tells it: whether a display initialises, its vendor
// and version, and the renderer of an OpenGL context made current without a surface.
struct EglPlatformState
{
    QString platform; // "x11", "wayland", "surfaceless", "device"
    QString state;    // "ok", "no-display", "no-initialize", "no-context", "unsupported", "no-egl"
    QString vendor;   // EGL_VENDOR
    QString version;  // EGL_VERSION
    QString renderer; // GL_RENDERER of the context; empty without one
};

// Asks libEGL (loaded at run time) on every platform. It loads the drivers again, and a broken
// one may crash: the tool asks it in a child process of its own (eglPlatformStatesOfChild).
QList<EglPlatformState> eglPlatformStates();

QJsonArray eglPlatformsJson(const QList<EglPlatformState>& states);
QList<EglPlatformState> eglPlatformsFromJson(const QJsonArray& json);

// "x11 ok (Mesa Project, 1.5, llvmpipe ...); wayland no-display; ..."
QString eglPlatformsText(const QList<EglPlatformState>& states);

} // namespace OpenglCheck
