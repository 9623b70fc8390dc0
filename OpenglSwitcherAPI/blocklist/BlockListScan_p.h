// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

//
//  W A R N I N G
//  -------------
//
// This file is not part of the OpenglSwitcherAPI API. It exists purely as an implementation
// detail. This header file may change from version to version without notice, or even be
// removed.
//
// We mean it.

#include "BlockListRendererSubstrings_p.h"

#include <QByteArray>
#include <QString>

#include <bitset>

namespace Norvane::BlockList {

// What matching a renderer against a block-list file gives, without the list itself: the check
// needs only whether an entry occurs in the renderer, and which one.
struct DevicesListMatch
{
    int entryCount = 0;    // the entries the file gives (lines that are not blank)
    int matchedEntry = -1; // index of the first entry that occurs in the renderer, -1 for none
    QString matchedText;   // that entry
    int matchedLine = 0;   // and its line (1-based)

    bool blocked() const { return matchedEntry >= 0; }
};

// Matches the renderer against the lines of a block list held in memory, with the same result as
// reading every entry (BlockList::entryOf) and testing each in turn (BlockList::entryBlocks), in
// time linear in the list plus the renderer whatever their lengths: the renderer's substrings are
// an automaton built once, and each line is walked through it as the reader would simplify it,
// byte by byte, until it leaves the automaton. Only a line with bytes beyond ASCII is decoded
// first, so that it is compared exactly as the reader decodes it. Before any walk, a line whose
// first two bytes are ASCII and not neighbours in the renderer is passed over at the speed of the
// memory.
class DevicesListScanner
{
public:
    explicit DevicesListScanner(const QString& renderer);

    // Feeds one whole line (without its LF), in file order.
    void line(const char* data, qsizetype size);

    const DevicesListMatch& result() const { return m_match; }

private:
    // Whether the line's entry occurs in the renderer; the line is not blank.
    bool occurs(const char* data, qsizetype size) const;

    RendererSubstrings m_substrings;
    std::bitset<256> m_bytes;   // the bytes of the renderer's UTF-8
    std::bitset<65536> m_pairs; // and the pairs of neighbours among them
    int m_lineNumber = 0;
    DevicesListMatch m_match;
};

// The match over a whole file's bytes, cut into lines as the reader cuts them.
DevicesListMatch scanDevicesList(const QByteArray& contents, const QString& renderer);

} // namespace Norvane::BlockList
