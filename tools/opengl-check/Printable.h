// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QChar>
#include <QString>

namespace OpenglCheck {

// A character that printable() escapes on its own: a control, a bidi control, a line or
// paragraph separator, an invisible format character or a blank other than the space.
// Surrogates are not: a pair is a character of another plane, which prints as it is.
bool isControlOrInvisible(QChar c);

// The column (from 1) of the first control or invisible character of the text, unpaired
// surrogates included and other blanks not; 0 when there is none.
int firstEscapedColumn(const QString& text);

// A non-breaking space and the other blanks that are not the space.
bool isOtherBlank(QChar c);

// The text with everything that could drive a terminal, reorder or break the line and the
// backslash written as \\, \xNN or \u{NNNN}, by the library's escaper: a list, a driver, an
// environment variable or a server can carry escape sequences, which must not reach the terminal.
// Every text that the tool prints from outside goes through it, the list commands' lines and the
// check's report rows alike, and the library's summary line escapes the same way.
QString printable(const QString& text);

// The same for a text that the tool prints between single quotes: its own quotes are escaped
// too, so that it cannot end its field and forge the ones after it.
QString printableField(const QString& text);

// The same for a text of several lines, with its line feeds kept: for a report row whose value
// continues under its column (a log line with its call stack), so that no line of it can pass for
// a row of its own.
QString printableLines(const QString& text);

} // namespace OpenglCheck
