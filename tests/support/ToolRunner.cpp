// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "ToolRunner.h"

#include <QUrl>

#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

// Starts the program at OPENGL_CHECK_PATH with a changed copy of this process's environment and
// turns its exit into a ToolResult, spinning a nested event loop meanwhile so that servers on this
// thread can answer it. The short overload funnels into this one, and isolateToolHome acts through
// the inherited environment, so it has to come before the runs it should affect. The schema
// helpers are separate: they start a Python validator and wait for it without an event loop.
ToolResult runTool(const ToolRun& run)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!run.platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), run.platform);
    // Comes after the platform, so a QT_QPA_PLATFORM entry here wins. A null QString removes the
    // variable, while an empty one sets it to nothing.
    for (auto it = run.env.constBegin(); it != run.env.constEnd(); ++it) {
        if (it.value().isNull())
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    process.setProcessEnvironment(env);
    if (!run.workDir.isEmpty())
        process.setWorkingDirectory(run.workDir);
    process.start(QStringLiteral(OPENGL_CHECK_PATH), run.arguments);
    process.write(run.input);
    // Ends standard input once the written bytes are through; a tool that reads to the end would
    // otherwise wait until the timeout.
    process.closeWriteChannel();
    QEventLoop loop;
    QObject::connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop,
                     &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    // A process that is no longer running emits no further finished signal, and the loop would sit
    // out its 60 s.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    // Timed out: the default ToolResult carries -1 and drops whatever output had arrived.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // After a crash exitCode() means nothing, so -2 takes its place.
    ToolResult result{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
                      QString::fromLocal8Bit(process.readAllStandardOutput()),
                      QString::fromLocal8Bit(process.readAllStandardError())};
    // A run that ended in an error or a crash says why in the test's log, so that a failure seen
    // only on another machine can be told apart afterwards.
    if (result.exitCode == 3 || result.exitCode == -2)
        qInfo().noquote() << "opengl-check" << run.arguments.join(QLatin1Char(' ')) << "ended with"
                          << result.exitCode << "and said:" << result.err.trimmed();
    return result;
}

void isolateToolHome(const QTemporaryDir& dir)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qputenv("OPENGL_CHECK_SYSFS_ROOT", QFile::encodeName(dir.filePath(QStringLiteral("no-sysfs"))));
}

QMap<QString, QString> downloadServerEnvironment(const QUrl& base)
{
    return {{QStringLiteral("NORVANE_DOWNLOAD_SERVER"), base.toString()}};
}

ToolResult runTool(const QStringList& arguments, const QString& platform)
{
    ToolRun run;
    run.arguments = arguments;
    run.platform = platform;
    return runTool(run);
}

bool schemaValidatorAvailable()
{
    if (qEnvironmentVariableIntValue("OPENGLSWITCHER_REQUIRE_ALL_TOOLS") == 1)
        return true;
    // An interpreter that cannot be started gives a negative result, which counts as unavailable
    // too.
    return QProcess::execute(QStringLiteral(PYTHON_WITH_JSONSCHEMA),
                             {QStringLiteral("-c"), QStringLiteral("import jsonschema")}) == 0;
}

QString schemaViolation(const QByteArray& json, const QString& schemaFile)
{
    QProcess validator;
    validator.start(QStringLiteral(PYTHON_WITH_JSONSCHEMA),
                    {QStringLiteral(VALIDATE_JSON_SCRIPT), schemaFile});
    validator.write(json);
    validator.closeWriteChannel();
    // Also false when the interpreter failed to start.
    if (!validator.waitForFinished(60000))
        return QStringLiteral("the validator did not finish");
    if (validator.exitStatus() == QProcess::NormalExit && validator.exitCode() == 0)
        return QString();
    // The exit code keeps the complaint from being empty, which would read as valid, when the
    // validator wrote nothing.
    return QString::fromLocal8Bit(validator.readAllStandardError()) +
           QStringLiteral(" (exit %1)").arg(validator.exitCode());
}
