#include "ListEntries.h"

#include <QHash>

#include <unistd.h>
#include <vector>

using namespace Norvane::BlockList;

FileError forEachListLine(const QString& path, const LineHandler& onLine, qint64* bytesRead)
{
    if (path == QLatin1String("-"))
        return forEachLine(STDIN_FILENO, unlimitedBytes, onLine, bytesRead);
    return forEachLine(path, unlimitedBytes, onLine, bytesRead);
}

namespace {

// The distinct texts in the order of their first lines, and for each entry the index of its text.
QList<ListEntry> distinctEntries(const QList<ListEntry>& entries, QList<int>& distinctOf)
{
    QList<ListEntry> distinct;
    QHash<QString, int> index;
    distinctOf.reserve(entries.size());
    for (const ListEntry& entry : entries) {
        const auto found = index.constFind(entry.text);
        if (found != index.constEnd()) {
            distinctOf.append(*found);
            continue;
        }
        index.insert(entry.text, distinct.size());
        distinctOf.append(distinct.size());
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

FileError readListEntries(const QString& path, QList<ListEntry>& entries)
{
    return forEachListLine(path, [&](const Line& line) {
        if (!line.entry.isEmpty())
            entries.append({line.number, line.entry});
    });
}

FileError readRenderers(const QString& path, QStringList& renderers)
{
    return forEachListLine(path, [&renderers](const Line& line) {
        const QByteArray& raw = line.bytes;
        const QByteArray text = raw.endsWith('\r') ? raw.left(raw.size() - 1) : raw;
        if (!text.trimmed().isEmpty())
            renderers.append(QString::fromUtf8(text));
    });
}

BlockingIndex::BlockingIndex(const QList<ListEntry>& entries)
    : m_entries(entries), m_distinct(distinctEntries(entries, m_distinctOf)),
      m_automaton(utf8Texts(m_distinct))
{}

std::optional<ListEntry> BlockingIndex::firstBlocking(const QString& renderer) const
{
    const int found = m_automaton.firstIn(renderer.toUtf8());
    if (found < 0)
        return std::nullopt;
    return m_distinct.at(found);
}

QList<ListEntry> BlockingIndex::allBlocking(const QString& renderer) const
{
    std::vector<char> blocks(size_t(m_distinct.size()), 0);
    m_automaton.forEachIn(renderer.toUtf8(), [&blocks](int index) { blocks[size_t(index)] = 1; });
    QList<ListEntry> found;
    for (int i = 0; i < m_entries.size(); ++i)
        if (blocks[size_t(m_distinctOf.at(i))])
            found.append(m_entries.at(i));
    return found;
}
