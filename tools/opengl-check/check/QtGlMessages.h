// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

class QMessageLogContext;

namespace OpenglCheck {

// What Qt's own messages of its OpenGL platform (the logging category qt.qpa.gl) tell of it: the
// integration its xcb plugin chose, and whether the X server offered GLX to it. Qt says so in its
// debug messages only, which the tool turns on for that category and keeps from the terminal.
struct GlIntegrationFacts
{
    QString integration;               // "xcb_glx", "xcb_egl" or "none"; empty where Qt did not say
    std::optional<bool> xServerHasGlx; // false: the GLX integration could not be initialised
};

GlIntegrationFacts glIntegrationFacts(const QStringList& qtGlMessages);

// Turns Qt's qt.qpa.gl debug messages on, before the QApplication is made.
void recordQtGlMessages();

// Keeps a message of that category and says whether it was one; the ones the user did not ask for
// (QT_LOGGING_RULES) go no further. For a message handler to call first.
bool recordQtGlMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

// The message handler for the rest of the run: records those, prints the others as Qt would.
void qtGlRecordingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// The messages kept so far.
QStringList recordedQtGlMessages();

} // namespace OpenglCheck
