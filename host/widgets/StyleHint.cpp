// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include <host/StyleHint.h>

#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace Norvane::Util {

void applyStyleHint(QWidget* widget, const QString& hint)
{
    widget->setProperty(styleHintProperty, hint);
    // Style sheets evaluate property selectors at polish time only.
    QStyle* style = widget->style();
    style->unpolish(widget);
    style->polish(widget);
    widget->update();
}

QString styleHint(const QWidget* widget)
{
    return widget->property(styleHintProperty).toString();
}

} // namespace Norvane::Util
