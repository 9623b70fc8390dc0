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

#include <QByteArray>

#include <cstring>

namespace Norvane::BlockList {

// Cuts a byte stream that arrives in blocks into the lines of a block-list file: a line ends at a
// LF, which is not part of it, and the last line needs none. Each byte is looked at once and
// copied at most once (only a line that spans blocks is gathered), so the cost is linear in the
// size of the stream whatever the length of its lines.
class DevicesListLineSplitter
{
public:
    // Hands every line that ends in this block to onLine(const char* data, qsizetype size). A line
    // that lies wholly inside the block is handed on without a copy; the bytes are valid during
    // the call only.
    template <typename OnLine> void feed(const char* data, qsizetype size, OnLine&& onLine)
    {
        const char* const end = data + size;
        while (data < end) {
            const auto* lineFeed = static_cast<const char*>(std::memchr(data, '\n', size_t(end - data)));
            if (!lineFeed) {
                m_pending.append(data, int(end - data));
                return;
            }
            if (m_pending.isEmpty()) {
                onLine(data, qsizetype(lineFeed - data));
            } else {
                m_pending.append(data, int(lineFeed - data));
                onLine(m_pending.constData(), qsizetype(m_pending.size()));
                m_pending.clear();
            }
            data = lineFeed + 1;
        }
    }

    // Hands on the last line when the stream did not end with a LF.
    template <typename OnLine> void finish(OnLine&& onLine)
    {
        if (!m_pending.isEmpty())
            onLine(m_pending.constData(), qsizetype(m_pending.size()));
        m_pending.clear();
    }

private:
    QByteArray m_pending; // the start of a line that continues in the next block
};

// The lines of bytes held whole in memory, cut as the splitter cuts a stream.
template <typename OnLine> void forEachLineIn(const char* data, qsizetype size, OnLine&& onLine)
{
    DevicesListLineSplitter splitter;
    splitter.feed(data, size, onLine);
    splitter.finish(onLine);
}

} // namespace Norvane::BlockList
