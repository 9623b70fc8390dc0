// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace OpenglCheck {

// Makes a dialog-showing command run unattended: waits for the first modal dialog to appear,
// renders it into a PNG file once its layout has settled (when a file is given), and closes it.
// Without a display nobody could answer a dialog, so there it closes the dialog at once.
class DialogCloser : public QObject
{
public:
    // pngFile empty: close without rendering.
    explicit DialogCloser(const QString& pngFile);

    bool captured() const { return m_captured; } // a dialog appeared and was closed
    bool saved() const { return m_saved; }       // and was written to the PNG file

private:
    void poll();

    QString m_file;
    QTimer m_timer;
    bool m_captured = false;
    bool m_saved = false;
};

} // namespace OpenglCheck
