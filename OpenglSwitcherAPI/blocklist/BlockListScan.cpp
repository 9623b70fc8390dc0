#include "BlockListScan_p.h"

#include "BlockListLineSplitter_p.h"

#include <OpenglSwitcherAPI/BlockList.h>

namespace Norvane::App::detail {
namespace {

// The whitespace of the line format: space, tab, LF, VT, FF and CR.
bool isBlank(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

DevicesListScanner::DevicesListScanner(const QString& renderer)
    : m_renderer(renderer), m_rendererBytes(renderer.toUtf8())
{
    // An ASCII byte in UTF-8 is always that character, so for ASCII the renderer's bytes tell
    // which characters, and which pairs of neighbours, it has.
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_rendererBytes.constData());
    for (int i = 0; i < m_rendererBytes.size(); ++i) {
        m_bytes.set(bytes[i]);
        if (i + 1 < m_rendererBytes.size())
            m_pairs.set(size_t(bytes[i]) << 8 | bytes[i + 1]);
    }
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
    // neighbour there; where the first two bytes are plain ASCII that is decided without decoding.
    if (*p < 0x80) {
        if (!m_bytes.test(*p))
            return;
        if (p + 1 < end && p[1] < 0x80 && p[1] != '\0' && !isBlank(p[1]) &&
            !m_pairs.test(size_t(*p) << 8 | p[1]))
            return;
    }
    const QString entry = BlockList::entryOf(QByteArray::fromRawData(data, int(size)));
    if (!BlockList::entryBlocks(entry, m_renderer))
        return;
    m_match.matchedEntry = index;
    m_match.matchedText = entry;
    m_match.matchedLine = m_lineNumber;
}

DevicesListMatch scanDevicesList(const QByteArray& contents, const QString& renderer)
{
    DevicesListScanner scanner(renderer);
    forEachLineIn(contents.constData(), contents.size(),
                  [&scanner](const char* data, qsizetype size) { scanner.line(data, size); });
    return scanner.result();
}

} // namespace Norvane::App::detail
