// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <OpenglSwitcherAPI/openglswitcherapi_export.h>

#include <QString>
#include <QStringList>

#include <cstdint>

class QLocale;

namespace Norvane::App {

/// What InstallOpenglTranslations() installs besides the dialog's own texts.
/// @since 1.1
enum OpenglTranslationsOption : std::int32_t {
    /// The dialog's texts only; the OK and Cancel buttons keep whatever the application installed.
    DialogTextsOnly = 0,
    /// Also Qt's own "qtbase" catalogue of the same language, from Qt's translations directory
    /// (QLibraryInfo::TranslationsPath; Debian ships it in qttranslations5-l10n for Qt 5 and
    /// qt6-translations-l10n for Qt 6), so that OK and Cancel follow. Where Qt has no catalogue
    /// for the language, the buttons stay as they were.
    WithQtBaseTexts = 1,
};

/// Installs on the application the library's own catalogue of the dialog's texts for locale, and
/// returns whether the library ships one for it. The catalogues are compiled into the library, so
/// this works from any prefix and from the build tree. The locale's uiLanguages() are tried in
/// order, each from its full name down to its language (pt_BR, then pt; zh_Hans_CN, then zh_Hans,
/// then zh; a Simplified Chinese locale also names zh_CN), and the first language shipped wins:
/// OpenglSupportedLanguages() lists them. English, the language of the source texts, ends the
/// search: a user who lists en_US before de (LANGUAGE=en_US:de) gets the English dialog, and
/// this returns false.
///
/// Each call replaces what the previous call installed, so calling it again (after the user chose
/// another language) never stacks catalogues; a locale without a catalogue removes the previous
/// one and leaves the dialog in English. Qt's catalogue (WithQtBaseTexts) is installed only
/// together with the library's, so the dialog never mixes two languages. Translators that the
/// application installed itself stay untouched; the ones installed here belong to the application
/// object and go with it.
///
/// Call it on the GUI thread once the QCoreApplication exists, before the dialog is built: the
/// dialog's title and check box take their texts when it is constructed. Without an application,
/// or from another thread, it throws std::logic_error and installs nothing.
/// \code
/// QApplication app(argc, argv);
/// Norvane::App::InstallOpenglTranslations(QLocale(), Norvane::App::WithQtBaseTexts);
/// \endcode
/// \throws std::logic_error without an application or off the GUI thread.
/// @since 1.1
OPENGLSWITCHERAPI_EXPORT bool InstallOpenglTranslations(const QLocale& locale,
                                                        OpenglTranslationsOption option = DialogTextsOnly);

/// The languages whose catalogues the library ships, as InstallOpenglTranslations() matches them:
/// "de", "es", "fr", "it", "ja", "pl", "pt_BR", "ru", "zh_CN".
/// @since 1.1
OPENGLSWITCHERAPI_EXPORT QStringList OpenglSupportedLanguages();

} // namespace Norvane::App
