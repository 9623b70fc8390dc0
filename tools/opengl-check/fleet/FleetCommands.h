// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QStringList>

namespace OpenglCheck {

// opengl-check fleet summary|propose, arguments as for the other commands (the program first).
int runFleetSummary(const QStringList& arguments);
int runFleetPropose(const QStringList& arguments);

} // namespace OpenglCheck
