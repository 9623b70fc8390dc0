// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Runs opengl-check as a program, to its end, while this thread's event loop keeps serving any
// LocalHttpServer of the test.
struct ToolResult
{
    int exitCode = -1; // -2 when it crashed, -1 when it was killed after 60 s
    QString out;
    QString err;
};

struct ToolRun
{
    QStringList arguments;
    QString platform;           // QT_QPA_PLATFORM, unless empty
    QString workDir;            // the working directory, unless empty
    QByteArray input;           // standard input
    QMap<QString, QString> env; // changed variables; a null value removes one
};

ToolResult runTool(const ToolRun& run);
ToolResult runTool(const QStringList& arguments, const QString& platform = QString());

#include "Fixture.h"

class QTemporaryDir;
class QUrl;

// Gives the tool runs of this test process a home of their own under dir: their settings and data
// there, and a machine without GPUs wherever the suite runs, so that the conclusions do not vary.
void isolateToolHome(const QTemporaryDir& dir);

// The environment that points the tool's check at a download server (a LocalHttpServer's base).
QMap<QString, QString> downloadServerEnvironment(const QUrl& base);

// Validates a JSON document against a JSON Schema with Debian's python3-jsonschema. Returns the
// validator's complaint, empty when the document is valid.
QString schemaViolation(const QByteArray& json, const QString& schemaFile);
// Whether that validator is there (scripts/bootstrap installs it). Always true where the build
// requires every tool (OPENGLSWITCHER_REQUIRE_ALL_TOOLS=1): a missing one then fails the validation
// instead of leaving it out.
bool schemaValidatorAvailable();
