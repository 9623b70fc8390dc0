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

#include <QByteArray>
#include <QString>

#include <bitset>

namespace Norvane::App::detail {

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
// reading every entry (BlockList::entryOf) and testing each in turn (BlockList::entryBlocks), near the speed
// of the memory: lines are found with memchr, and a line is decoded only when its first two bytes occur next
// to each other in the renderer, which an entry that occurs in it needs.
class DevicesListScanner
{
public:
    explicit DevicesListScanner(const QString& renderer);

    // Feeds one whole line (without its LF), in file order.
    void line(const char* data, qsizetype size);

    const DevicesListMatch& result() const { return m_match; }

private:
    QString m_renderer;
    QByteArray m_rendererBytes;
    std::bitset<256> m_bytes;   // the bytes of the renderer's UTF-8
    std::bitset<65536> m_pairs; // and the pairs of neighbours among them
    int m_lineNumber = 0;
    DevicesListMatch m_match;
};

// The match over a whole file's bytes, cut into lines as the reader cuts them.
DevicesListMatch scanDevicesList(const QByteArray& contents, const QString& renderer);

} // namespace Norvane::App::detail
