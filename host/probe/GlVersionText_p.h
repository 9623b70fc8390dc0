// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

//
//  W A R N I N G
//  -------------
//
// This file is not part of the NorvaneHost API. It exists purely as an implementation detail. This
// header file may change from version to version without notice, or even be removed.
//
// We mean it.

#include <string>

namespace Norvane::Ogl::detail {

// "4.6 (Core Profile) Mesa 23.1", "OpenGL ES 3.2 NVIDIA 535": the first "major.minor" in a
// GL_VERSION text. Leaves both alone where the text holds none.
void parseGlVersion(const std::string& versionString, int& major, int& minor);

} // namespace Norvane::Ogl::detail
