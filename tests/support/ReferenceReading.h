// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

// The straightforward reading of a block list, written from its definition and nothing else: the
// reference that the module's reader and fast scan are compared against in tests, benchmarks and
// fuzzers. Slow on purpose (every line decoded, every entry tried); never used by shipped code.

#include <QByteArray>
#include <QList>
#include <QString>

namespace reference {

// One entry of the list, where it stands.
struct Entry
{
    int line = 0; // 1-based
    QString text;
};

// A line's entry: simplified as bytes (space, tab, LF, VT, FF and CR), then UTF-8 up to a NUL.
inline QString entryOf(const QByteArray& line)
{
    const QByteArray simplified = line.simplified();
    const int nul = simplified.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? simplified : simplified.left(nul));
}

// The entries of a whole file's bytes: lines end at LF, the last needs none, empty entries drop.
inline QList<Entry> entriesOf(const QByteArray& contents)
{
    QList<Entry> entries;
    const QList<QByteArray> lines = contents.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString text = entryOf(lines.at(i));
        if (!text.isEmpty())
            entries.append({i + 1, text});
    }
    return entries;
}

// The index of the first entry that occurs in the renderer, case-sensitively; -1 for none.
inline int firstBlockingEntry(const QList<QString>& entries, const QString& renderer)
{
    for (int i = 0; i < entries.size(); ++i)
        if (renderer.contains(entries.at(i), Qt::CaseSensitive))
            return i;
    return -1;
}

inline int firstBlockingEntry(const QList<Entry>& entries, const QString& renderer)
{
    for (int i = 0; i < entries.size(); ++i)
        if (renderer.contains(entries.at(i).text, Qt::CaseSensitive))
            return i;
    return -1;
}

} // namespace reference
