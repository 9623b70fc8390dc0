// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include "BlockList_p.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace OpenglCheck {

// One entry of a block-list file, where it stands.
struct ListEntry
{
    int line; // 1-based
    QString text;
};

} // namespace OpenglCheck

Q_DECLARE_TYPEINFO(OpenglCheck::ListEntry, Q_MOVABLE_TYPE);

namespace OpenglCheck {

// The standard input's name among the files of the list commands.
bool isStandardInput(const QString& path);

// The lines of a list (a path, or "-" for standard input), as the check cuts and reads them; only
// regular files, and none larger than the check reads (checkedListMaxBytes()): a larger file is
// refused before a byte of it is read, standard input as soon as it has sent more. The tools
// answer about the lists the check can take, and their memory stays bounded by that size.
// bytesRead, when given, receives the number of bytes read.
Norvane::BlockList::FileError forEachListLine(const QString& path,
                                              const Norvane::BlockList::LineHandler& onLine,
                                              qint64* bytesRead = nullptr);

// The entries of a list (a path, or "-" for standard input), read as the check reads them,
// with their line numbers; nothing of a list that cannot be read whole.
Norvane::BlockList::FileError readListEntries(const QString& path, QVector<ListEntry>& entries);

// Renderer strings, one a line (a path, or "-" for standard input), taken as they are but for a
// CR before the LF; blank lines are skipped. The same bound as for a list.
Norvane::BlockList::FileError readRenderers(const QString& path, QStringList& renderers);
// The same with their line numbers.
Norvane::BlockList::FileError readRenderers(const QString& path, QVector<ListEntry>& renderers);

// The check's verdict on any renderer, in time linear in the renderer's length whatever the size
// of the list: the library's automaton over the distinct entries, in the order of their first
// lines.
class BlockingIndex
{
public:
    explicit BlockingIndex(const QVector<ListEntry>& entries);

    // The first entry (in file order) that occurs in the renderer; empty when it is not blocked.
    std::optional<ListEntry> firstBlocking(const QString& renderer) const;

    // Every entry that occurs in the renderer, duplicates included, in file order.
    QVector<ListEntry> allBlocking(const QString& renderer) const;

private:
    QVector<ListEntry> m_entries;
    QList<int> m_distinctOf; // for each entry, the index of its text in m_distinct (filled first)
    QVector<ListEntry> m_distinct;
    Norvane::BlockList::EntryAutomaton m_automaton;
};

} // namespace OpenglCheck
