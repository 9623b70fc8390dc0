// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "DialogCloser.h"

#include <QApplication>
#include <QDialog>
#include <QPixmap>

namespace OpenglCheck {

DialogCloser::DialogCloser(const QString& pngFile) : m_file(pngFile)
{
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &DialogCloser::poll);
    m_timer.start();
}

void DialogCloser::poll()
{
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (m_captured || !dialog || !dialog->isVisible())
        return;
    m_captured = true;
    m_timer.stop();
    if (!m_file.isEmpty()) {
        // Let the layout take in the texts that were set while the dialog was being shown.
        QApplication::processEvents();
        m_saved = dialog->grab().save(m_file, "PNG");
    }
    dialog->reject();
}

} // namespace OpenglCheck
