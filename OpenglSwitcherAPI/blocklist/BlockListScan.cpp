// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListScan_p.h"

#include "BlockListLineSplitter_p.h"

#include "BlockList_p.h"

namespace Norvane::BlockList {
namespace {

// The whitespace of the line format: space, tab, LF, VT, FF and CR.
bool isBlank(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

DevicesListScanner::DevicesListScanner(const QString& renderer) : m_substrings(renderer.toUtf8())
{
    // An ASCII byte in UTF-8 is always that character, so for ASCII the renderer's bytes tell
    // which characters, and which pairs of neighbours, it has.
    const QByteArray utf8 = renderer.toUtf8();
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.constData());
    for (int i = 0; i < utf8.size(); ++i) {
        m_bytes.set(bytes[i]);
        if (i + 1 < utf8.size())
            m_pairs.set(size_t(bytes[i]) << 8 | bytes[i + 1]);
    }
}

bool DevicesListScanner::occurs(const char* data, qsizetype size) const
{
    // The entry is the line simplified (blanks at either end dropped, inner runs made one space)
    // and cut at a NUL; ASCII decodes to itself, so for ASCII those bytes are the entry's UTF-8,
    // and UTF-8 strings occur in each other exactly where their texts do.
    RendererSubstrings::State state = RendererSubstrings::start();
    bool blankPending = false;
    for (const char* p = data; p < data + size; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x80) {
            const QByteArray entry = entryOf(QByteArray::fromRawData(data, int(size))).toUtf8();
            return m_substrings.contains(entry.constData(), entry.size());
        }
        if (isBlank(c)) {
            blankPending = state != RendererSubstrings::start();
            continue;
        }
        // A run of blanks inside reads as one space; one before a NUL stays (the line is
        // simplified before it is cut).
        if (blankPending) {
            state = m_substrings.step(state, ' ');
            blankPending = false;
        }
        if (c == '\0')
            break;
        state = m_substrings.step(state, c);
        if (RendererSubstrings::lost(state))
            return false;
    }
    return !RendererSubstrings::lost(state);
}

void DevicesListScanner::line(const char* data, qsizetype size)
{
    ++m_lineNumber;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* const end = p + size;
    while (p < end && isBlank(*p))
        ++p;
    // The entry is what is left before a NUL: nothing, when the line is blank.
    if (p == end || *p == '\0')
        return;
    const int index = m_match.entryCount++;
    if (m_match.blocked())
        return;
    // An entry that occurs in the renderer starts with a character of it, followed by its
    // neighbour there; where the first two bytes are plain ASCII that is decided without a walk.
    if (*p < 0x80) {
        if (!m_bytes.test(*p))
            return;
        if (p + 1 < end && p[1] < 0x80 && p[1] != '\0' && !isBlank(p[1]) &&
            !m_pairs.test(size_t(*p) << 8 | p[1]))
            return;
    }
    if (!occurs(data, size))
        return;
    m_match.matchedEntry = index;
    m_match.matchedText = entryOf(QByteArray::fromRawData(data, int(size)));
    m_match.matchedLine = m_lineNumber;
}

DevicesListMatch scanDevicesList(const QByteArray& contents, const QString& renderer)
{
    DevicesListScanner scanner(renderer);
    forEachLineIn(contents.constData(), contents.size(),
                  [&scanner](const char* data, qsizetype size) { scanner.line(data, size); });
    return scanner.result();
}

} // namespace Norvane::BlockList
