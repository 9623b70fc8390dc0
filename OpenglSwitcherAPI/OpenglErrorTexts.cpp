// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The words of the error dialog and its two links.

#include <OpenglSwitcherAPI/OpenglErrorDialog.h>

#include "OpenglErrorDialogUI_p.h"

#include <QLabel>

using namespace Norvane;
using namespace Norvane::App;

namespace {

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

// Whether the '&' at index may start what the rich-text parser reads as an entity: it takes
// whatever is not a blank up to a ';' a few characters on ("&amp;", "&#38;", "&#+38;"), and such a
// sequence would reach the click decoded, no longer the URL's own bytes.
bool startsEntity(const QString& url, int index)
{
    const int end = std::min<int>(url.size(), index + 1 + 16);
    for (int i = index + 1; i < end; ++i) {
        const QChar c = url.at(i);
        if (c == QLatin1Char(';'))
            return i > index + 1;
        if (c.isSpace())
            return false;
    }
    return false;
}

// The links can come from a hand-edited file: a quote, an angle bracket or a control in one
// must not end the attribute and add markup to the label. Only those are percent-encoded, so
// that every other URL, a query's '&' included, stands in the label byte for byte, as the host
// built it, and a click hands on exactly the URL.
QString hrefAttribute(const QString& url)
{
    QString attribute;
    attribute.reserve(url.size());
    for (int i = 0; i < url.size(); ++i) {
        const QChar c = url.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
            isControl(c.unicode())) {
            attribute += QString::fromLatin1(QString(c).toUtf8().toPercentEncoding());
        } else if (c == QLatin1Char('&') && startsEntity(url, i)) {
            attribute += QLatin1String("&amp;");
        } else {
            attribute += c;
        }
    }
    return attribute;
}

// The link style is the host's CSS, but it may come from a style sheet or a settings file like
// the URLs do: written into the anchor's style="…" as an attribute value's text (the label's
// parser turns the entities back into the characters), so that a quoted font family keeps the
// rest of the style and no quote or bracket in it ends the attribute or adds markup. Controls
// have no business in CSS and become blanks.
QString styleAttribute(const QString& style)
{
    QString attribute;
    attribute.reserve(style.size());
    for (const QChar c : style) {
        if (c == QLatin1Char('&'))
            attribute += QLatin1String("&amp;");
        else if (c == QLatin1Char('"'))
            attribute += QLatin1String("&quot;");
        else if (c == QLatin1Char('\''))
            attribute += QLatin1String("&#39;");
        else if (c == QLatin1Char('<'))
            attribute += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            attribute += QLatin1String("&gt;");
        else if (isControl(c.unicode()))
            attribute += QLatin1Char(' ');
        else
            attribute += c;
    }
    return attribute;
}

} // namespace

// Markers are filled in one pass: a URL's own percent escapes ("%2F", "%3A") are never taken
// for markers of the template.
void OpenglErrorDialog::setDownloadDriverLink()
{
    const QString link = QStringLiteral("<a href=\"%1\" style=\"%3\">%2</a>");
    const QString url = hrefAttribute(m_links->GetLink(DRIVER_UPDATE_GUIDE_URL_other));
    m_ui->downloadDriverLink->setText(
        link.arg(url, QObject::tr("Download driver"), styleAttribute(m_linkStyle)));
}

void OpenglErrorDialog::FillTextOfErrorDialog(const CauseOfFailure& cause,
                                              const InitializationStrategy& strategy)
{
    QString description;
    QString suggestion;
    const QString supportUrl = hrefAttribute(m_links->GetLink(FAQ_URL_erroropengl));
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
                .arg(supportUrl, styleAttribute(m_linkStyle));
        break;
    default:
        break;
    }

    m_ui->description->setText(description);
    m_ui->suggestion->setText(suggestion);
}
