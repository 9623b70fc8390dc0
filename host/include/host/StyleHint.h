// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <host/norvanehost_export.h>

#include <QString>

class QWidget;

namespace Norvane::Util {

/// The dynamic property that carries a widget's style hint, so that a style sheet can target it:
///   QPushButton[styleHint="activeButton"] { ... }
/// @since 1.0
inline constexpr char styleHintProperty[] = "styleHint";

/// Tags the widget with a named look of the application's style and re-polishes it so that the
/// style sheet rule for that look applies at once.
/// @since 1.0
NORVANEHOST_EXPORT void applyStyleHint(QWidget* widget, const QString& hint);

/// The hint given to the widget, empty when it has none.
/// @since 1.0
NORVANEHOST_EXPORT QString styleHint(const QWidget* widget);

} // namespace Norvane::Util
