#pragma once

#include <OpenglSwitcherAPI/BlockList.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One entry of a block-list file, where it stands.
struct ListEntry
{
    int line; // 1-based
    QString text;
};

// The lines of a list (a path, or "-" for standard input), as the check cuts and reads them;
// files of any size, but only regular files. bytesRead, when given, receives the number of bytes
// read.
Norvane::BlockList::FileError forEachListLine(const QString& path,
                                              const Norvane::BlockList::LineHandler& onLine,
                                              qint64* bytesRead = nullptr);

// The entries of a list (a path, or "-" for standard input), read as the check reads them,
// with their line numbers; files of any size, but only regular files.
Norvane::BlockList::FileError readListEntries(const QString& path, QList<ListEntry>& entries);

// Renderer strings, one a line (a path, or "-" for standard input), taken as they are but for a
// CR before the LF; blank lines are skipped.
Norvane::BlockList::FileError readRenderers(const QString& path, QStringList& renderers);

// The check's verdict on any renderer, in time linear in the renderer's length whatever the size
// of the list: the library's automaton over the distinct entries, in the order of their first
// lines.
class BlockingIndex
{
public:
    explicit BlockingIndex(const QList<ListEntry>& entries);

    // The first entry (in file order) that occurs in the renderer; empty when it is not blocked.
    std::optional<ListEntry> firstBlocking(const QString& renderer) const;

    // Every entry that occurs in the renderer, duplicates included, in file order.
    QList<ListEntry> allBlocking(const QString& renderer) const;

private:
    QList<ListEntry> m_entries;
    QList<int> m_distinctOf; // for each entry, the index of its text in m_distinct (filled first)
    QList<ListEntry> m_distinct;
    Norvane::BlockList::EntryAutomaton m_automaton;
};
