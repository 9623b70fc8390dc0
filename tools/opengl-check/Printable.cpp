// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "Printable.h"

#include <OpenglSwitcherAPI/EscapedText.h>

#include <QStringList>

namespace OpenglCheck {

using Norvane::EscapedText::escaped;
using Norvane::EscapedText::mustEscape;

bool isControlOrInvisible(QChar c)
{
    return !c.isSurrogate() && mustEscape(c.unicode());
}

int firstEscapedColumn(const QString& text)
{
    // Blanks are left to isOtherBlank(): a finding of their own says why they matter.
    const auto controlOrInvisible = [](char32_t u) {
        return mustEscape(u) && QChar::category(u) != QChar::Separator_Space;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            continue; // nearly every character of a list
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            if (controlOrInvisible(QChar::surrogateToUcs4(c, text.at(i + 1))))
                return i + 1;
            ++i;
        } else if (c.isSurrogate() || controlOrInvisible(c.unicode())) {
            return i + 1;
        }
    }
    return 0;
}

// A non-breaking space and the other blanks that are not the space: the reader does not count
// them as whitespace, and no renderer name has them.
bool isOtherBlank(QChar c)
{
    return c.category() == QChar::Separator_Space && c != QLatin1Char(' ');
}

QString printable(const QString& text)
{
    return escaped(text);
}

QString printableField(const QString& text)
{
    return escaped(text, QLatin1Char('\''));
}

QString printableLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = printable(line);
    return lines.join(QLatin1Char('\n'));
}

} // namespace OpenglCheck
