// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The words of the error dialog and its two links.

#include <OpenglSwitcherAPI/OpenglErrorDialog.h>

#include "OpenglErrorDialogUI.h"

#include <QLabel>

using namespace Norvane;
using namespace Norvane::App;

// Markers are filled in one pass: a URL's own percent escapes ("%2F", "%3A") are never taken
// for markers of the template. A URL goes into its attribute escaped: the links can come from a
// hand-edited file, and a quote in one must not end the attribute and add markup to the label.
void OpenglErrorDialog::setDownloadDriverLink()
{
    const QString link = QStringLiteral("<a href=\"%1\" style=\"%3\">%2</a>");
    const QString url = m_links->GetLink(DRIVER_UPDATE_GUIDE_URL_other).toHtmlEscaped();
    m_ui->downloadDriverLink->setText(link.arg(url, QObject::tr("Download driver"), m_linkStyle));
}

void OpenglErrorDialog::FillTextOfErrorDialog(const CauseOfFailure& cause,
                                              const InitializationStrategy& strategy)
{
    QString description;
    QString suggestion;
    const QString supportUrl = m_links->GetLink(FAQ_URL_erroropengl).toHtmlEscaped();
    const bool strict = strategy == Strict;

    // Read as unsigned: negative values, like values above 4, have no words.
    switch (static_cast<std::uint32_t>(cause)) {
    case ObsoleteDriver:
        if (strict) {
            description = tr("Update your graphics card driver to improve performance");
            suggestion =
                tr("Click the link below to update your graphics card driver. After installing the "
                   "driver, disable the Use software OpenGL implementation option in the Preferences/");
        } else {
            description = tr("Obsolete or incompatible OpenGL version detected.");
            suggestion = tr("Application may not function properly.");
        }
        break;
    case UnsupportedOpenglVersion:
        if (strict) {
            description =
                tr("Quellara cannot start because your system does not support the necessary OpenGL version");
            suggestion = tr(
                "The program needs to download the software openGL implementation to run on your computer.");
        } else {
            description = tr("Obsolete or incompatible OpenGL version detected.");
            suggestion = tr("Try using software OpenGL implementation.");
        }
        break;
    case DamagedRenderer:
        if (strict) {
            description = tr("Quellara cannot start because your OpenGL renderer is damaged");
            suggestion = tr(
                "The program needs to download the software OpenGL implementation to run on your computer.");
        }
        break;
    case ProblematicDriver:
        if (strict) {
            description = tr("Download software OpenGL implementation to improve the stability of work?");
            suggestion = tr("Your graphics card driver can cause problems with the launch of the program.");
        }
        break;
    case UnknownOpenglError:
        description = strict ? tr("Quellara cannot start because of an unknown OpenGL error")
                             : tr("Unknown OpenGL error has been detected.");
        suggestion =
            tr("Please contact <a href=\"%1\" style=\"%2\">Support Center</a> to solve this problem.")
                .arg(supportUrl, m_linkStyle);
        break;
    default:
        break;
    }

    m_ui->description->setText(description);
    m_ui->suggestion->setText(suggestion);
}
