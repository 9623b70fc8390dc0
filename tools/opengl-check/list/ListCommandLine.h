// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace OpenglCheck {

// The action word of "opengl-check list ACTION ...": the first argument that is neither an option
// nor the value of --renderers; empty when there is none.
QString listActionOf(const QStringList& arguments);

// Sets the parser up for one action (lint, match or diff) with its own description, arguments and
// options, so that "opengl-check list ACTION --help" explains that action and rejects the options
// of the others; an empty or unknown action gets the overview of all three. The options are
// queried by name: "renderers" (every action), "json" (lint).
void describeListAction(QCommandLineParser& parser, const QString& action);

} // namespace OpenglCheck
