#include "ListEntries.h"

#include "BlockListEntries_p.h"

#include <QHash>
#include <QSet>

#include <unistd.h>

using namespace Norvane::App::detail;

ListFileError forEachListLine(const QString& path, const DevicesListLineHandler& onLine, qint64* bytesRead)
{
    if (path == QLatin1String("-"))
        return forEachDevicesListLine(STDIN_FILENO, unlimitedListBytes, onLine, bytesRead);
    return forEachDevicesListLine(path, unlimitedListBytes, onLine, bytesRead);
}

namespace {

QList<ListEntry> distinctEntries(const QList<ListEntry>& entries)
{
    QList<ListEntry> distinct;
    QSet<QString> seen;
    for (const ListEntry& entry : entries)
        if (!seen.contains(entry.text)) {
            seen.insert(entry.text);
            distinct.append(entry);
        }
    return distinct;
}

QList<QByteArray> utf8Texts(const QList<ListEntry>& entries)
{
    QList<QByteArray> texts;
    texts.reserve(entries.size());
    for (const ListEntry& entry : entries)
        texts.append(entry.text.toUtf8());
    return texts;
}

} // namespace

ListFileError readListEntries(const QString& path, QList<ListEntry>& entries)
{
    int number = 0;
    return forEachListLine(path, [&](const QByteArray& raw) {
        ++number;
        QString entry = devicesListEntry(raw);
        if (!entry.isEmpty())
            entries.append({number, std::move(entry)});
    });
}

ListFileError readRenderers(const QString& path, QStringList& renderers)
{
    return forEachListLine(path, [&renderers](const QByteArray& raw) {
        const QByteArray line = raw.endsWith('\r') ? raw.left(raw.size() - 1) : raw;
        if (!line.trimmed().isEmpty())
            renderers.append(QString::fromUtf8(line));
    });
}

BlockingIndex::BlockingIndex(const QList<ListEntry>& entries)
    : m_distinct(distinctEntries(entries)), m_finder(utf8Texts(m_distinct))
{}

std::optional<ListEntry> BlockingIndex::firstBlocking(const QString& renderer) const
{
    const int found = m_finder.firstIn(renderer.toUtf8());
    if (found < 0)
        return std::nullopt;
    return m_distinct.at(found);
}
