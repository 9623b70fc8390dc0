// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include "Conclusion.h"
#include "ContextDevice.h"
#include "GpuFacts.h"
#include "SessionFacts.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace OpenglCheck {

// The rows and JSON fields on the machine's GPUs, the context's device, the session and the
// conclusion. The texts are as sysfs and the driver gave them (the GPUs one line each): the
// report's rows escape them, as every row, so neither can send escape sequences to a support
// engineer's terminal.

QString gpusText(const QList<GpuDevice>& gpus, const QString& sysfsRoot);
QString contextDeviceText(const ContextDevice& device, const QList<GpuDevice>& gpus);
QString directRenderingText(const std::optional<bool>& direct);
QString remoteSessionText(const SessionFacts& session);
QString sandboxText(const SessionFacts& session);

QJsonArray gpusJson(const QList<GpuDevice>& gpus);
QJsonValue contextDeviceJson(const std::optional<ContextDevice>& device, const QList<GpuDevice>& gpus);
QJsonObject conclusionJson(const Conclusion& conclusion);

} // namespace OpenglCheck
