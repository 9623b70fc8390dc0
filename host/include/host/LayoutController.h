// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <host/norvanehost_export.h>

class QWidget;

namespace Norvane::Util {

/// Lets a window's size follow its layout: the window keeps its contents off its edges by the
/// style's layout margins, and a fixed-size window whose contents come to need more room than the
/// size it was fixed at is fixed anew at the size they need (it never shrinks). Widgets that are
/// not windows keep their layout's own behaviour. Calling it twice is harmless.
/// @since 1.0
NORVANEHOST_EXPORT void installLayoutController(QWidget* widget);

/// Whether installLayoutController() was called on the widget.
/// @since 1.0
NORVANEHOST_EXPORT bool hasLayoutController(const QWidget* widget);

} // namespace Norvane::Util
