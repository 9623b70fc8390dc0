// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "HomeDirectory.h"

#include "CommandLine.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>

namespace OpenglCheck {

namespace {

// Whether the variable names an absolute directory of its own; one that is set but relative is
// dropped, so that Qt does not resolve it against the working directory.
bool namesItsOwnDirectory(const char* variable)
{
    const QString value = qEnvironmentVariable(variable);
    if (value.isEmpty())
        return false;
    if (QDir::isAbsolutePath(value))
        return true;
    qunsetenv(variable);
    return false;
}

// Why HOME cannot be used; empty when it can.
QString homeProblem()
{
    if (!qEnvironmentVariableIsSet("HOME"))
        return QStringLiteral("HOME is unset");
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        return QStringLiteral("HOME is empty");
    if (!QDir::isAbsolutePath(home))
        return QStringLiteral("HOME='%1' is not an absolute path").arg(home);
    if (!QFileInfo(home).isDir())
        return QStringLiteral("HOME='%1' is not a directory").arg(home);
    return QString();
}

} // namespace

void requireUsableHome(bool needsConfigLocation, bool needsDataLocation)
{
    const bool ownConfigLocation = namesItsOwnDirectory("XDG_CONFIG_HOME");
    const bool ownDataLocation = namesItsOwnDirectory("XDG_DATA_HOME");
    if ((!needsConfigLocation || ownConfigLocation) && (!needsDataLocation || ownDataLocation))
        return;
    const QString problem = homeProblem();
    if (!problem.isEmpty())
        throw CommandError(
            QStringLiteral("no usable home directory (%1), so the settings file and the cached "
                           "block list would lie under /; set HOME to the user's home "
                           "directory (or XDG_CONFIG_HOME and XDG_DATA_HOME, or give --settings)")
                .arg(problem)
                .toStdString());
}

} // namespace OpenglCheck
