// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "ListEntries.h"

#include <QHash>

#include <unistd.h>
#include <vector>

using namespace Norvane::BlockList;

namespace OpenglCheck {

bool isStandardInput(const QString& path)
{
    // Only the exact text counts: a file of that name can still be given as "./-".
    return path == QLatin1String("-");
}

FileError forEachListLine(const QString& path, const LineHandler& onLine, qint64* bytesRead)
{
    if (isStandardInput(path))
        return forEachLine(STDIN_FILENO, checkedListMaxBytes(), onLine, bytesRead);
    return forEachLine(path, checkedListMaxBytes(), onLine, bytesRead);
}

namespace {

// The distinct texts in the order of their first lines, and for each entry the index of its text.
QVector<ListEntry> distinctEntries(const QVector<ListEntry>& entries, QList<int>& distinctOf)
{
    QVector<ListEntry> distinct;
    QHash<QString, int> index;
    distinctOf.reserve(entries.size());
    // For the texts A, B, A the result is A, B and distinctOf is 0, 1, 0.
    for (const ListEntry& entry : entries) {
        const auto found = index.constFind(entry.text);
        if (found != index.constEnd()) {
            distinctOf.append(*found);
            continue;
        }
        // The size before the append is the index this entry is about to get.
        index.insert(entry.text, distinct.size());
        distinctOf.append(distinct.size());
        distinct.append(entry);
    }
    return distinct;
}

// Keeps the order, so an index the automaton reports is also an index into m_distinct.
QList<QByteArray> utf8Texts(const QVector<ListEntry>& entries)
{
    QList<QByteArray> texts;
    texts.reserve(entries.size());
    for (const ListEntry& entry : entries)
        texts.append(entry.text.toUtf8());
    return texts;
}

} // namespace

FileError readListEntries(const QString& path, QVector<ListEntry>& entries)
{
    // Appends to what entries already holds, and leaves out lines that decode to no entry.
    return forEachListLine(path, [&](const Line& line) {
        if (!line.entry.isEmpty())
            entries.append({line.number, line.entry});
    });
}

FileError readRenderers(const QString& path, QVector<ListEntry>& renderers)
{
    // Collected apart, so that the caller's list is untouched when the reading fails.
    QVector<ListEntry> read;
    const FileError error = forEachListLine(path, [&read](const Line& line) {
        const QByteArray& raw = line.bytes;
        // Only one CR goes. Trimming serves the blank test alone: " X \r" is kept as " X ", with
        // its spaces.
        const QByteArray text = raw.endsWith('\r') ? raw.left(raw.size() - 1) : raw;
        if (!text.trimmed().isEmpty())
            read.append({line.number, QString::fromUtf8(text)});
    });
    if (error == FileError::NoError)
        renderers = std::move(read);
    return error;
}

FileError readRenderers(const QString& path, QStringList& renderers)
{
    QVector<ListEntry> read;
    const FileError error = readRenderers(path, read);
    if (error == FileError::NoError) {
        renderers.clear();
        for (const ListEntry& renderer : read)
            renderers.append(renderer.text);
    }
    return error;
}

// Relies on the members' declaration order: m_distinctOf must exist before distinctEntries fills
// it, and m_distinct must be complete before the automaton is built from it.
BlockingIndex::BlockingIndex(const QVector<ListEntry>& entries)
    : m_entries(entries), m_distinct(distinctEntries(entries, m_distinctOf)),
      m_automaton(utf8Texts(m_distinct))
{}

std::optional<ListEntry> BlockingIndex::firstBlocking(const QString& renderer) const
{
    const int found = m_automaton.firstIn(renderer.toUtf8());
    if (found < 0)
        return std::nullopt;
    // A repeated text is held once, with the line where it first stands, so that is the line
    // reported.
    return m_distinct.at(found);
}

// Marks the distinct texts that occur, then walks all entries, which restores file order and
// duplicates. With entries A, B, A and only A in the renderer, the first and third are returned; a
// text that occurs several times just sets its mark again.
QVector<ListEntry> BlockingIndex::allBlocking(const QString& renderer) const
{
    std::vector<char> blocks(size_t(m_distinct.size()), 0);
    m_automaton.forEachIn(renderer.toUtf8(), [&blocks](int index) { blocks[size_t(index)] = 1; });
    QVector<ListEntry> found;
    for (int i = 0; i < m_entries.size(); ++i)
        if (blocks[size_t(m_distinctOf.at(i))])
            found.append(m_entries.at(i));
    return found;
}

} // namespace OpenglCheck
