// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <host/norvanehost_export.h>

#include <QBoxLayout>

namespace Norvane {

/// A box layout that can fill itself from the widget it is installed on.
/// @since 1.0
class NORVANEHOST_EXPORT NBoxLayout : public QBoxLayout
{
    Q_OBJECT
public:
    /// A layout in the direction, installed on parent when it is not null.
    NBoxLayout(Direction direction, QWidget* parent);
    ~NBoxLayout() override;

    /// Adds every direct child widget of the layout's widget that is not in this layout yet, in the
    /// order in which the children were created. Windows (dialogs, tool windows) among the
    /// children are left out. Adds no stretch and no alignment.
    void autoFill();
};

/// A vertical NBoxLayout.
/// @since 1.0
class NORVANEHOST_EXPORT NVBoxLayout : public NBoxLayout
{
    Q_OBJECT
public:
    /// A vertical layout, installed on parent when it is not null.
    explicit NVBoxLayout(QWidget* parent);
    ~NVBoxLayout() override;
};

} // namespace Norvane
