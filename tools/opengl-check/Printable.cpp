// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "Printable.h"

#include <QStringList>

bool isControlOrInvisible(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// A non-breaking space and the other blanks that are not the space: the reader does not count
// them as whitespace, and no renderer name has them.
bool isOtherBlank(QChar c)
{
    return c.category() == QChar::Separator_Space && c != QLatin1Char(' ');
}

namespace {

bool isUnprintable(QChar c)
{
    return isControlOrInvisible(c) || isOtherBlank(c);
}

} // namespace

QString printable(const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    const auto appendHex = [](QString& out, ushort value, int digits) {
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
            out += QLatin1Char(hex[(value >> shift) & 0xf]);
    };
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\')) {
            result += QLatin1String("\\\\");
        } else if (!isUnprintable(c)) {
            result += c;
        } else if (c.unicode() < 0x100) {
            result += QLatin1String("\\x");
            appendHex(result, c.unicode(), 2);
        } else {
            result += QLatin1String("\\u{");
            appendHex(result, c.unicode(), 4);
            result += QLatin1Char('}');
        }
    }
    return result;
}

QString printableLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = printable(line);
    return lines.join(QLatin1Char('\n'));
}
