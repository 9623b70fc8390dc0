// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QChar>
#include <QString>

// A control, format or surrogate character, or a line or paragraph separator.
bool isControlOrInvisible(QChar c);

// A non-breaking space and the other blanks that are not the space.
bool isOtherBlank(QChar c);

// The text with everything a terminal would not print as it is (control and format characters,
// blanks other than the space, unpaired surrogates) written as \xNN or \u{NNNN}, and backslashes
// doubled: a list, a driver, an environment variable or a server can carry escape sequences,
// which must not reach the terminal. Every text that the tool prints from outside goes through
// it, the list commands' lines and the check's report rows alike.
QString printable(const QString& text);

// The same for a text of several lines, with its line feeds kept: for a report row whose value
// continues under its column (a log line with its call stack), so that no line of it can pass for
// a row of its own.
QString printableLines(const QString& text);
