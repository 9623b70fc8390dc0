// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include <OpenglSwitcherAPI/EscapedText.h>

// Exported, not shared as source: opengl-check holds no code of the library, and its output
// must escape exactly as the library's summary line does.

namespace Norvane::EscapedText {

// Code points that can move a terminal's cursor, start an escape sequence, reorder what follows
// them on the line or break the line: printed raw, they let outside text forge the rest of a log
// or report line. Format characters that draw nothing and blanks other than the space go too, so
// that two texts that look alike read alike (an entry with a non-breaking space never matches a
// renderer that looks the same); the joiners stay, as emoji sequences and scripts are built of
// them.
bool mustEscape(char32_t u)
{
    if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
        return true; // C0, DEL and C1 (U+009B is an 8-bit CSI)
    if (u < 0xa0)
        return false;
    switch (u) {
    case 0x061c: // Arabic letter mark
    case 0x200e: // left-to-right mark
    case 0x200f: // right-to-left mark
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    case 0x200c: // zero-width non-joiner
    case 0x200d: // zero-width joiner
        return false;
    default:
        break;
    }
    if ((u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069))
        return true; // bidi embeddings, overrides and isolates
    if (u >= 0xe0020 && u <= 0xe007f)
        return false; // tags, which spell flag emoji
    const QChar::Category category = QChar::category(u);
    return category == QChar::Other_Format || category == QChar::Separator_Space;
}

QString escaped(const QString& text, QChar quote)
{
    static const char hex[] = "0123456789abcdef";
    const auto appendHex = [](QString& out, char32_t value, int digits) {
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
            out += QLatin1Char(hex[(value >> shift) & 0xf]);
    };
    const auto appendEscape = [&](QString& out, char32_t value) {
        if (value < 0x100) {
            out += QLatin1String("\\x");
            appendHex(out, value, 2);
        } else {
            out += QLatin1String("\\u{");
            appendHex(out, value, value > 0xffff ? 5 : 4);
            out += QLatin1Char('}');
        }
    };
    QString result;
    result.reserve(text.size());
    const QChar* const begin = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = begin[i];
        const char16_t unit = c.unicode();
        // Printable ASCII is nearly all of what passes through: one comparison each.
        if (unit >= 0x20 && unit < 0x7f && unit != u'\\' && c != quote) {
            result += c;
            continue;
        }
        if (unit == u'\\') {
            result += QLatin1String("\\\\");
            continue;
        }
        if (c == quote) {
            appendEscape(result, unit);
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < size && begin[i + 1].isLowSurrogate()) {
            const char32_t u = QChar::surrogateToUcs4(c, begin[i + 1]);
            if (mustEscape(u)) {
                appendEscape(result, u);
            } else {
                result += c;
                result += begin[i + 1];
            }
            ++i;
            continue;
        }
        if (c.isSurrogate() || mustEscape(unit))
            appendEscape(result, unit);
        else
            result += c;
    }
    return result;
}

} // namespace Norvane::EscapedText
