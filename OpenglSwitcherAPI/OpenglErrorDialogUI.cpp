// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "OpenglErrorDialogUI_p.h"

#include <host/LayoutController.h>
#include <host/NBoxLayout.h>
#include <host/NFrame.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>

using Norvane::NFrame;
using Norvane::NVBoxLayout;

namespace {

// Builds the error dialog's widget tree, stacks it in nested vertical layouts and fills in the
// texts that do not depend on the failure. The constructor runs in a fixed order: widgets,
// layouts, behaviour, then texts. The layouts come after the widgets because each stacks the
// children its widget already has. description and suggestion stay empty here until
// FillTextOfErrorDialog() sets them.
template <class Widget> Widget* named(Widget* widget, const char* objectName)
{
    widget->setObjectName(QString::fromLatin1(objectName));
    return widget;
}

// The layouts hold no widget the dialog adds itself: each one stacks its widget's children.
void stackChildren(QWidget* widget)
{
    auto* layout = new NVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->autoFill();
}

} // namespace

// Members are initialised in the order the struct declares them, whatever the order written here.
// dialog, contentFrame and linksFrame must stay declared ahead of the widgets that take them as
// parent, or a child would receive an uninitialised pointer.
OpenglErrorDialog::UI::UI(OpenglErrorDialog* owner)
    : dialog(owner), contentFrame(named(new NFrame(dialog, Qt::WindowFlags()), "contentFrame")),
      description(named(new QLabel(contentFrame, Qt::WindowFlags()), "description")),
      suggestion(named(new QLabel(contentFrame, Qt::WindowFlags()), "suggestion")),
      linksFrame(named(new NFrame(contentFrame, Qt::WindowFlags()), "linksFrame")),
      urlDescriptionsLabel(named(new QLabel(linksFrame, Qt::WindowFlags()), "urlDescriptionsLabel")),
      downloadDriverLink(named(new QLabel(linksFrame, Qt::WindowFlags()), "downloadDriverLink")),
      useSoftwareOpenGL(named(new QCheckBox(contentFrame), "useSoftwareOpenGL")),
      buttonBox(named(new QDialogButtonBox(dialog), "buttonBox"))
{
    stackChildren(dialog);
    stackChildren(contentFrame);
    stackChildren(linksFrame);
    Norvane::Util::installLayoutController(buttonBox);
    Norvane::Util::installLayoutController(dialog);
    setupWidgets();
    retranslate();
}

void OpenglErrorDialog::UI::setupWidgets()
{
    dialog->setModal(true);
    for (QLabel* label : {description, suggestion}) {
        label->setWordWrap(true);
        label->setOpenExternalLinks(true);
        // Links work by mouse and keyboard; the text itself is not selectable.
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    }
    urlDescriptionsLabel->setWordWrap(true);
    downloadDriverLink->setOpenExternalLinks(true);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok);
}

// Context and source text together are the lookup key: if either stops matching the catalogue, the
// English literal is shown.
void OpenglErrorDialog::UI::retranslate()
{
    dialog->setWindowTitle(QCoreApplication::translate("OpenglErrorDialog", "Incompatible OpenGL version"));
    urlDescriptionsLabel->setText(QCoreApplication::translate(
        "OpenglErrorDialog", "Click the link below to download and install the latest driver."));
    // Plain text without an anchor: setDownloadDriverLink() has to run after this, since another
    // retranslate() overwrites its link.
    downloadDriverLink->setText(QCoreApplication::translate("OpenglErrorDialog", "Download driver"));
    useSoftwareOpenGL->setText(QCoreApplication::translate("OpenglErrorDialog", "Use software OpenGL"));
}
