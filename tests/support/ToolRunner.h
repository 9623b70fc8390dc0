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

// Writes a fixture file of the test into dir and returns its path; a fixture that cannot be
// written ends the test program.
QString writeFixture(const QString& dir, const QString& name, const QByteArray& bytes);

// Validates a JSON document against a JSON Schema with Debian's python3-jsonschema. Returns the
// validator's complaint, empty when the document is valid.
QString schemaViolation(const QByteArray& json, const QString& schemaFile);
// Whether that validator is there (scripts/bootstrap installs it).
bool schemaValidatorAvailable();
