// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// Linked into the host guide's host and the README's by the test that builds them, beside their
// own code, which stays exactly as written: closes each modal dialog as soon as it shows, as a user pressing OK
// would, and prints what it said, so the host runs to its end with nobody at the screen.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <cstdio>

namespace {

void closeModalDialogsAsTheyShow()
{
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [] {
        static QPointer<QDialog> lastClosed;
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog == lastClosed)
            return;
        const auto* description = dialog->findChild<QLabel*>(QStringLiteral("description"));
        std::printf("dialog said: %s\n", description ? qPrintable(description->text()) : "(no description)");
        std::fflush(stdout);
        lastClosed = dialog;
        dialog->accept();
    });
    timer->start(20);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(closeModalDialogsAsTheyShow)
