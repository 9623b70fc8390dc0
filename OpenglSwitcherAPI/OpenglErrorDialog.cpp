// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include <OpenglSwitcherAPI/OpenglErrorDialog.h>

#include "OpenglErrorDialogUI_p.h"

#include <host/NFrame.h>
#include <host/StyleHint.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

#include <boost/throw_exception.hpp>

#include <stdexcept>

using namespace Norvane;
using namespace Norvane::App;

// Cause and strategy are only stored here and become text in showEvent(). The constructor does not
// call updateView(); the buttons for a mode come from setMode(), to be called before the dialog is
// shown.
OpenglErrorDialog::OpenglErrorDialog(QWidget* parent, const std::shared_ptr<ILinksGenerator>& links,
                                     const CauseOfFailure& cause, const InitializationStrategy& strategy)
    : QDialog(parent, Qt::WindowFlags()), m_ui(std::make_unique<UI>(this)), m_links(links), m_cause(cause),
      m_strategy(strategy)
{
    // Reported where the mistake is made, as InitializeOpengl reports its own null argument, and
    // not at the first show, which would dereference it.
    if (!m_links)
        BOOST_THROW_EXCEPTION(std::invalid_argument(
            "OpenglErrorDialog: the argument links is null; the dialog needs the application's links "
            "generator"));
    // Hiding the box does not uncheck it, so useSoftwareOpenglSelected() also returns true in the
    // modes that never show it.
    m_ui->useSoftwareOpenGL->setChecked(true);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

// Defaulted here, where UI is a complete type, as the unique_ptr that owns it needs for deletion.
OpenglErrorDialog::~OpenglErrorDialog() = default;

// The strategy passed here shapes only the view. The text still follows the one given to the
// constructor, so callers should pass the same value to both.
void OpenglErrorDialog::setMode(Mode mode, InitializationStrategy strategy)
{
    m_mode = mode;
    updateView(strategy);
}

void OpenglErrorDialog::updateView(const InitializationStrategy& strategy)
{
    QDialogButtonBox* buttons = m_ui->buttonBox;
    // Call only after setStandardButtons(): that call creates the buttons anew, and button()
    // returns null for one that is not in the set.
    const auto hint = [buttons](QDialogButtonBox::StandardButton which, const char* name) {
        Util::applyStyleHint(buttons->button(which), QString::fromLatin1(name));
    };

    switch (m_mode) {
    case DriverUpdate:
        buttons->setStandardButtons(QDialogButtonBox::Ok);
        hint(QDialogButtonBox::Ok, "activeButton");
        m_ui->linksFrame->show();
        m_ui->useSoftwareOpenGL->hide();
        break;
    case Question:
        buttons->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        hint(QDialogButtonBox::Ok, "activeButton");
        hint(QDialogButtonBox::Cancel, "rejectButton");
        m_ui->linksFrame->hide();
        if (strategy == Strict)
            m_ui->useSoftwareOpenGL->hide();
        break;
    case Message:
        buttons->setStandardButtons(QDialogButtonBox::Ok);
        hint(QDialogButtonBox::Ok, "activeButton");
        m_ui->linksFrame->hide();
        m_ui->useSoftwareOpenGL->hide();
        break;
    }
}

void OpenglErrorDialog::setDescription(const QString& text)
{
    m_ui->description->setText(text);
}

void OpenglErrorDialog::setSuggestion(const QString& text)
{
    m_ui->suggestion->setText(text);
}

bool OpenglErrorDialog::useSoftwareOpenglSelected() const
{
    return m_ui->useSoftwareOpenGL->isChecked();
}

void OpenglErrorDialog::showEvent(QShowEvent* event)
{
    // Runs again on every show. Link and text go in before the size is fixed; from then on the
    // user cannot resize the dialog.
    setDownloadDriverLink();
    FillTextOfErrorDialog(m_cause, m_strategy);
    setFixedSize(width(), height());
    QDialog::showEvent(event);
}
