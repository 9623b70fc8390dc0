// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "FleetFacts.h"

#include "SmallFiles.h"

#include "BlockList_p.h"
#include "RendererKey.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QUuid>

namespace OpenglCheck {

// Without braces the id is 36 characters: 32 hex digits and four hyphens.
QString newReportId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Either both fields are set or neither is: an empty path or a failed read returns before the
// first assignment, and fleetJson then writes null for a hash and time still at their defaults.
void fillListIdentity(FleetFacts& facts, const QString& listPath)
{
    if (listPath.isEmpty())
        return;
    const std::optional<QByteArray> bytes =
        readSmallFile(listPath, int(Norvane::BlockList::checkedListMaxBytes()));
    if (!bytes)
        return;
    facts.listSha256 =
        QString::fromLatin1(QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex());
    facts.listStoredAt = QFileInfo(listPath).lastModified().toUTC();
}

// The first match wins, and letter case is ignored. A timeout is decided before the text is looked
// at, so its reason may say anything.
QString displayFailureKey(bool notAnswering, const QString& reason)
{
    if (notAnswering)
        return QStringLiteral("not-answering");
    // Tested before the Wayland words, so "could not connect to display wayland-0" still gives the
    // X11 key.
    if (reason.contains(QLatin1String("could not connect to display"), Qt::CaseInsensitive))
        return QStringLiteral("x11-cannot-connect");
    // Either word is enough: "Failed to create wl_display" matches without naming Wayland.
    if (reason.contains(QLatin1String("wl_display"), Qt::CaseInsensitive) ||
        reason.contains(QLatin1String("wayland"), Qt::CaseInsensitive))
        return QStringLiteral("wayland-cannot-connect");
    return QStringLiteral("platform-cannot-start");
}

// What is unknown is written as null instead of being left out, so each report has the same keys.
// A renderer that is missing and one that is empty both become null; any other goes through
// normalisedRenderer and is not written as the driver spelled it.
QJsonObject fleetJson(const FleetFacts& facts, const std::optional<std::string>& renderer)
{
    const auto orNull = [](const QString& text) {
        return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
    };
    return QJsonObject{
        {QStringLiteral("reportId"), facts.reportId},
        {QStringLiteral("application"), facts.application},
        {QStringLiteral("applicationGiven"), facts.applicationGiven},
        {QStringLiteral("probeAnswer"), facts.probeFixed ? QStringLiteral("fixed") : QStringLiteral("real")},
        {QStringLiteral("blockListSha256"), orNull(facts.listSha256)},
        {QStringLiteral("blockListStoredAt"), facts.listStoredAt.isValid()
                                                  ? QJsonValue(facts.listStoredAt.toString(Qt::ISODate))
                                                  : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("osId"), orNull(facts.osRelease.id)},
        {QStringLiteral("osVersionId"), orNull(facts.osRelease.versionId)},
        {QStringLiteral("renderer"), renderer && !renderer->empty()
                                         ? QJsonValue(QString::fromStdString(normalisedRenderer(*renderer)))
                                         : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("displayFailure"), orNull(facts.displayFailure)},
        {QStringLiteral("shared"), facts.shared},
    };
}

} // namespace OpenglCheck
