// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <OpenglSwitcherAPI/openglswitcherapi_export.h>

#include <QChar>
#include <QString>

/// The escaper of every line a person or a log reads: the library's summary line
/// (to_string(const OpenglCheckOutcome&)) and opengl-check's text output go through it, so that
/// text from a driver, a downloaded list or a server cannot drive a terminal or forge the rest
/// of the line.
namespace Norvane::EscapedText {

/// Whether escaped() writes the code point as an escape: C0, DEL and C1 controls, bidi
/// controls (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069), line and paragraph
/// separators, format characters that draw nothing (the joiners and the tags of flag emoji
/// aside) and blanks other than the space.
/// @since 2.0
OPENGLSWITCHERAPI_EXPORT bool mustEscape(char32_t codePoint);

/// The text with every code point that mustEscape() names, every unpaired surrogate, the
/// backslash and @p quote (the character that delimits the text's field; none when null)
/// written as `\\`, `\xNN` (up to U+00FF) or `\u{NNNN}`. Everything else, emoji and every plane
/// included, is kept as it is.
/// @since 2.0
OPENGLSWITCHERAPI_EXPORT QString escaped(const QString& text, QChar quote = QChar());

} // namespace Norvane::EscapedText
