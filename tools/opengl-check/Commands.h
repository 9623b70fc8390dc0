#pragma once

#include <QStringList>

// The commands of opengl-check; each takes its arguments without the command word and returns
// the exit status (see CommandLine.h).
int runCheckCommand(const QStringList& arguments);
int runDialogCommand(const QStringList& arguments);
int runListCommand(const QStringList& arguments);
