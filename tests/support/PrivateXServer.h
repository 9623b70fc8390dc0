// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/types.h>

// An Xvfb of the test's own, on a display number it picks itself, with extra arguments (such as
// "-extension GLX", an X server without GLX); ended when it goes. display() is empty where no
// Xvfb could be started. After stop() (SIGSTOP) it still accepts connections, as the kernel
// queues them, and never answers.
class PrivateXServer
{
public:
    explicit PrivateXServer(const QStringList& extraArguments = {})
    {
        m_process.start(QStringLiteral("Xvfb"),
                        QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"),
                                    QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                    QStringLiteral("-noreset"), QStringLiteral("-screen"),
                                    QStringLiteral("0"), QStringLiteral("640x480x24")} +
                            extraArguments);
        if (!m_process.waitForStarted(10000))
            return;
        QByteArray number;
        QElapsedTimer timer;
        timer.start();
        while (!number.contains('\n') && timer.elapsed() < 20000 && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(100);
            number += m_process.readAllStandardOutput();
        }
        if (number.contains('\n'))
            m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    }
    ~PrivateXServer()
    {
        resume();
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    QString display() const { return m_display; }
    void stop() { ::kill(static_cast<pid_t>(m_process.processId()), SIGSTOP); }
    void resume() { ::kill(static_cast<pid_t>(m_process.processId()), SIGCONT); }

private:
    QProcess m_process;
    QString m_display;
};
