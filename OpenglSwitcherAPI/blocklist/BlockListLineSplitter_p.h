#pragma once

#include <QByteArray>

#include <cstring>

namespace Norvane::App::detail {

// Cuts a byte stream that arrives in blocks into the lines of a block-list file: a line ends at a
// LF, which is not part of it, and the last line needs none. Each byte is looked at once and
// copied at most once (only a line that spans blocks is gathered), so the cost is linear in the
// size of the stream whatever the length of its lines.
class DevicesListLineSplitter
{
public:
    // Hands every line that ends in this block to onLine(const QByteArray&). A line that lies
    // wholly inside the block is handed on without a copy; the view is valid during the call only.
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
                onLine(QByteArray::fromRawData(data, int(lineFeed - data)));
            } else {
                m_pending.append(data, int(lineFeed - data));
                onLine(static_cast<const QByteArray&>(m_pending));
                m_pending.clear();
            }
            data = lineFeed + 1;
        }
    }

    // Hands on the last line when the stream did not end with a LF.
    template <typename OnLine> void finish(OnLine&& onLine)
    {
        if (!m_pending.isEmpty())
            onLine(static_cast<const QByteArray&>(m_pending));
        m_pending.clear();
    }

private:
    QByteArray m_pending; // the start of a line that continues in the next block
};

} // namespace Norvane::App::detail
