#pragma once

#include <QChar>
#include <QString>

// A control, format or surrogate character, or a line or paragraph separator.
bool isControlOrInvisible(QChar c);

// A non-breaking space and the other blanks that are not the space.
bool isOtherBlank(QChar c);

// The text with everything a terminal would not print as it is (control and format characters,
// blanks other than the space, unpaired surrogates) written as \xNN or \u{NNNN}, and backslashes
// doubled: a list can carry escape sequences, which must not reach the maintainer's terminal.
QString printable(const QString& text);
