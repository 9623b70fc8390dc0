// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace OpenglCheck {

// What a report must not carry off this machine: where the user's home is (as HOME says and as
// the password database says, each also with its links resolved), who the user is, and the
// machine's name.
struct PrivateNames
{
    QStringList homeDirectories;
    QStringList userNames;
    QStringList hostNames;
};

PrivateNames privateNamesOfThisMachine();

// The report of --share (docs/opengl-check.md, "Sharing a report"): the same keys, with every home
// directory written "~", every user and host name replaced, and what could carry a path or the
// call stack (free text, the environment's paths, the loaders' messages, the proxy) left out.
QJsonObject sharedReport(const QJsonObject& report, const PrivateNames& names);

} // namespace OpenglCheck
