// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "QtGlMessages.h"

#include <QLoggingCategory>

#include <cstdio>
#include <mutex>

namespace OpenglCheck {

namespace {

constexpr int maxMessages = 64; // a few lines at start-up; a flood is not kept

std::mutex recordMutex;
QStringList& records()
{
    static QStringList messages;
    return messages;
}

bool userAskedForThem()
{
    return qEnvironmentVariable("QT_LOGGING_RULES").contains(QLatin1String("qt.qpa.gl"));
}

} // namespace

GlIntegrationFacts glIntegrationFacts(const QStringList& qtGlMessages)
{
    GlIntegrationFacts facts;
    for (const QString& message : qtGlMessages) {
        if (message.contains(QLatin1String("Xcb GLX gl-integration successfully initialized"))) {
            facts.integration = QStringLiteral("xcb_glx");
            facts.xServerHasGlx = true;
        } else if (message.contains(QLatin1String("Xcb EGL gl-integration successfully initialized"))) {
            facts.integration = QStringLiteral("xcb_egl");
        } else if ((message.contains(QLatin1String("Failed to initialize xcb gl-integration")) &&
                    message.contains(QLatin1String("xcb_glx"))) ||
                   message.contains(QLatin1String("QXcbConnection: Failed to initialize GLX"))) {
            if (!facts.xServerHasGlx)
                facts.xServerHasGlx = false;
        } else if (message.contains(QLatin1String("neither GLX nor EGL are enabled")) &&
                   facts.integration.isEmpty()) {
            facts.integration = QStringLiteral("none");
        }
    }
    return facts;
}

void recordQtGlMessages()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.gl.debug=true"));
}

bool recordQtGlMessage(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (!context.category || qstrcmp(context.category, "qt.qpa.gl") != 0)
        return false;
    {
        const std::lock_guard<std::mutex> lock(recordMutex);
        if (records().size() < maxMessages)
            records().append(message.left(512));
    }
    return !userAskedForThem();
}

void qtGlRecordingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (recordQtGlMessage(type, context, message))
        return;
    std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, message)));
    std::fflush(stderr);
}

QStringList recordedQtGlMessages()
{
    const std::lock_guard<std::mutex> lock(recordMutex);
    return records();
}

} // namespace OpenglCheck
