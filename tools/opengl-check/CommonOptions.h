// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <OpenglSwitcherAPI/OpenglTypes.h>

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace OpenglCheck {

// Options that more than one command takes, with their parsing.
struct CommonOptions
{
    QCommandLineOption strategy{
        QStringLiteral("strategy"),
        QStringLiteral("tolerant (the default) or strict. Under strict the check also "
                       "consults the renderer block list; the dialog words causes 1, 2 and "
                       "4 as fatal."),
        QStringLiteral("tolerant|strict"), QStringLiteral("tolerant")};
    QCommandLineOption translations{
        QStringLiteral("translations"),
        QStringLiteral("A Qt translation catalogue (.qm) to install before any text is "
                       "built, to see the dialog in a translator's language."),
        QStringLiteral("file.qm")};
    QCommandLineOption language{
        QStringLiteral("language"),
        QStringLiteral("Show the dialog in a language the library ships a catalogue of (de, es, fr, it, ja, "
                       "pl, pt_BR, ru, zh_CN, or a locale such as de_AT), with Qt's own texts for its "
                       "buttons. --translations goes on top of it."),
        QStringLiteral("language")};
    QCommandLineOption screenshot{
        QStringLiteral("screenshot"),
        QStringLiteral("Render the first dialog that appears into this PNG file and close "
                       "it, so the command runs unattended."),
        QStringLiteral("file.png")};
    QCommandLineOption settings;

    CommonOptions();

    Norvane::App::InitializationStrategy parseStrategy(const QCommandLineParser& parser) const;
    // Installs the library's catalogue for --language and the one named by --translations, if
    // given; a language without a catalogue, or a file that does not load, is a usage error.
    void installTranslations(const QCommandLineParser& parser) const;
};

} // namespace OpenglCheck
