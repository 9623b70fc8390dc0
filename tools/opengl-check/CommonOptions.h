#pragma once

#include <OpenglSwitcherAPI/OpenglTypes.h>

#include <QCommandLineOption>
#include <QCommandLineParser>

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
    QCommandLineOption screenshot{
        QStringLiteral("screenshot"),
        QStringLiteral("Render the first dialog that appears into this PNG file and close "
                       "it, so the command runs unattended."),
        QStringLiteral("file.png")};
    QCommandLineOption settings;

    CommonOptions();

    Norvane::App::InitializationStrategy parseStrategy(const QCommandLineParser& parser) const;
    // Installs the catalogue named by --translations, if any; a file that does not load is a usage error.
    void installTranslations(const QCommandLineParser& parser) const;
};
