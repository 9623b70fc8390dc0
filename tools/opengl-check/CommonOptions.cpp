// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "CommonOptions.h"

#include "CommandLine.h"

#include <OpenglSwitcherAPI/OpenglTranslations.h>

#include <host/IniSettingsManager.h>

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace OpenglCheck {

// Turns the options that commands share into values and installed translators. The constructor
// fills in only the settings option, whose help text and default value both come from
// defaultFilePath(), so --help names the path that applies when the option is absent. The two
// methods read a parser that must already have parsed the arguments, and report a bad value
// through failUsage(), which throws instead of returning.
CommonOptions::CommonOptions()
    : settings(QStringLiteral("settings"),
               QStringLiteral("The INI settings file: the failure counter, the notice request and [Links] "
                              "overrides (default: %1). It must be missing, empty or a settings file "
                              "(QSettings reads it without error, and every line is a key=value line, a "
                              "[section] or a ; comment); as root it must also lie in root's configuration "
                              "directory (XDG_CONFIG_HOME or ~/.config). Anything else is refused with "
                              "exit status 2 and left as it is.")
                   .arg(Norvane::App::IniSettingsManager::defaultFilePath()),
               QStringLiteral("file"), Norvane::App::IniSettingsManager::defaultFilePath())
{}

Norvane::App::InitializationStrategy CommonOptions::parseStrategy(const QCommandLineParser& parser) const
{
    // The option's own default is "tolerant", so leaving it out takes the first branch. The
    // comparison is case-sensitive: "Strict" ends in failUsage().
    const QString name = parser.value(strategy);
    if (name == QLatin1String("tolerant"))
        return Norvane::App::Tolerant;
    if (name == QLatin1String("strict"))
        return Norvane::App::Strict;
    failUsage(parser, QStringLiteral("unknown strategy '%1'").arg(name));
}

void CommonOptions::installTranslations(const QCommandLineParser& parser) const
{
    if (parser.isSet(language)) {
        const QString name = parser.value(language);
        if (!Norvane::App::InstallOpenglTranslations(QLocale(name), Norvane::App::WithQtBaseTexts))
            failUsage(parser,
                      QStringLiteral("no catalogue for the language '%1'; the library ships %2")
                          .arg(name, Norvane::App::OpenglSupportedLanguages().join(QStringLiteral(", "))));
    }
    // Handled after --language because Qt asks the most recently installed translator first.
    if (!parser.isSet(translations))
        return;
    // installTranslator() takes no ownership, so the application object is the parent and keeps
    // the translator alive after this returns. It also frees the translator if the load below
    // fails and failUsage() throws.
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString file = parser.value(translations);
    if (!translator->load(file))
        failUsage(parser, QStringLiteral("cannot load the translation catalogue '%1'").arg(file));
    QCoreApplication::installTranslator(translator);
}

} // namespace OpenglCheck
