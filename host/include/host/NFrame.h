// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <host/norvanehost_export.h>

#include <QWidget>

namespace Norvane {

/// A plain container widget of the application's widget kit; style sheets target it by class name.
/// @since 1.0
class NORVANEHOST_EXPORT NFrame : public QWidget
{
    Q_OBJECT
public:
    /// A frame with Qt's usual parent and window flags.
    explicit NFrame(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~NFrame() override;
};

} // namespace Norvane
