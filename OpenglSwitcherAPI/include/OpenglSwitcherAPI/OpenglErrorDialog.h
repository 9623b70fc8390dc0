// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <OpenglSwitcherAPI/OpenglTypes.h>
#include <OpenglSwitcherAPI/openglswitcherapi_export.h>

#include <host/ILinksGenerator.h>

#include <QDialog>

#include <cstdint>
#include <memory>

class QShowEvent;

/// The modal dialog that tells the user that OpenGL cannot be brought up properly and what can be
/// done about it, for any cause of failure and strategy. Its texts go through Qt's translation
/// system in context "OpenglErrorDialog"; its two links (driver download and support centre) come
/// from the links generator at every show, styled by the linkStyle property.
///
/// Widgets carry object names (contentFrame, description, suggestion, linksFrame,
/// urlDescriptionsLabel, downloadDriverLink, useSoftwareOpenGL, buttonBox), so style sheets and
/// tests can find them.
/// Shown by the host after a failed check, with the cause that the check found:
/// \code
/// } catch (const std::exception& e) {
///     if (const auto* failed = boost::get_error_info<Norvane::App::OpenglCheckOutcomeInfo>(e)) {
///         OpenglErrorDialog dialog(nullptr, links, *failed->causeOfFailure(), strategy);
///         dialog.setMode(OpenglErrorDialog::Message, strategy);
///         dialog.exec();
///     }
/// }
/// \endcode
/// @since 1.0
class OPENGLSWITCHERAPI_EXPORT OpenglErrorDialog : public QDialog
{
    Q_OBJECT
    /// CSS that goes into the style attribute of every link anchor, read at each show.
    Q_PROPERTY(QString linkStyle MEMBER m_linkStyle)

public:
    enum Mode : std::int32_t {
        DriverUpdate = 0, ///< texts, the driver-download link, OK
        Question = 1,     ///< texts, OK and Cancel, the software-OpenGL check box unless Strict
        Message = 2,      ///< texts, OK
    };

    /// The dialog keeps a share of the links generator for its lifetime. A null links generator
    /// throws std::invalid_argument here, before anything is shown (and the parent gets no child).
    /// No mode is applied until setMode().
    /// \throws std::invalid_argument for a null links generator.
    OpenglErrorDialog(QWidget* parent, const std::shared_ptr<Norvane::App::ILinksGenerator>& links,
                      const Norvane::App::CauseOfFailure& cause,
                      const Norvane::App::InitializationStrategy& strategy);
    ~OpenglErrorDialog() override;

    /// Stores the mode and applies it; the strategy decides only whether Question mode hides the
    /// check box (the texts follow the strategy given at construction). Values outside the
    /// enumeration are stored and change nothing.
    void setMode(Mode mode, Norvane::App::InitializationStrategy strategy);
    /// Applies the stored mode again under the strategy.
    void updateView(const Norvane::App::InitializationStrategy& strategy);

    /// Replaced by the dialog's own texts at the next show.
    void setDescription(const QString& text);
    /// Replaced by the dialog's own texts at the next show.
    void setSuggestion(const QString& text);

    /// Whether the software-OpenGL check box is checked (it starts checked).
    bool useSoftwareOpenglSelected() const;

protected:
    /// Fills in the texts and the links, then shows the dialog.
    void showEvent(QShowEvent* event) override;

private:
    struct UI;

    void setDownloadDriverLink();
    void FillTextOfErrorDialog(const Norvane::App::CauseOfFailure& cause,
                               const Norvane::App::InitializationStrategy& strategy);

    std::unique_ptr<UI> m_ui;
    QString m_linkStyle;
    Mode m_mode = DriverUpdate;
    std::shared_ptr<Norvane::App::ILinksGenerator> m_links;
    Norvane::App::CauseOfFailure m_cause;
    Norvane::App::InitializationStrategy m_strategy;
};
