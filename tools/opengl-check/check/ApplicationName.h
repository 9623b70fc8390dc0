// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QCommandLineParser>
#include <QString>

namespace OpenglCheck {

// --app ORG/NAME: the check then uses that application's settings file and data location, whose
// paths Qt derives from the two names. Both must be plain names (not empty, not '.' or '..', no
// separator, no control or invisible character, no leading '-', at most 64 characters), so that
// the paths stay inside the user's configuration and data directories; anything else is a usage
// error that says why (main() escapes the message as it prints it).
void actAsApplication(const QCommandLineParser& parser, const QString& app);

// Why ORG/NAME is not two such names; empty when it is.
QString applicationNameProblem(const QString& app);

} // namespace OpenglCheck
