// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include <host/NBoxLayout.h>

#include <QWidget>

namespace Norvane {

NBoxLayout::NBoxLayout(Direction direction, QWidget* parent) : QBoxLayout(direction, parent)
{}

NBoxLayout::~NBoxLayout() = default;

void NBoxLayout::autoFill()
{
    QWidget* owner = parentWidget();
    if (!owner)
        return;
    // QObject::children() keeps the order in which the children were created.
    for (QObject* child : owner->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow() || indexOf(widget) >= 0)
            continue;
        addWidget(widget);
    }
}

NVBoxLayout::NVBoxLayout(QWidget* parent) : NBoxLayout(TopToBottom, parent)
{}

NVBoxLayout::~NVBoxLayout() = default;

} // namespace Norvane
