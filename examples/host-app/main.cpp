// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The start-up of an application that uses OpenglSwitcherAPI: set glog up, install the dialog's
// catalogue for the user's language (the library carries them), run the check with the host
// layer's default services, and explain a failure with the library's error dialog.
//
//   host-app [--autoclose] [--lang LANG]
//     --autoclose   closes the dialog as soon as it shows and prints what it said (smoke tests)
//     --lang LANG   the language of the dialog (default: the system's)

#include <OpenglSwitcherAPI/OpenglErrorDialog.h>
#include <OpenglSwitcherAPI/OpenglInitializer.h>
#include <OpenglSwitcherAPI/OpenglSwitcherAPIVersion.h>
#include <OpenglSwitcherAPI/OpenglTranslations.h>

#include <host/FileCustomizationManager.h>
#include <host/IniSettingsManager.h>
#include <host/KeyTableLinksManager.h>

#include <glog/logging.h>

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QTimer>

#include <iostream>
#include <stdexcept>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The OpenGL probe (and under Strict the block list's download) runs while the rest of the
    // start-up goes on; the check collects what it found.
    const Norvane::App::InitializationStrategy strategy = Norvane::App::Tolerant;
    Norvane::App::StartOpenglCheck(strategy);
    QApplication::setOrganizationName(QStringLiteral("Example"));
    QApplication::setApplicationName(QStringLiteral("host-app"));
    google::InitGoogleLogging(argv[0]);
    FLAGS_logtostderr = true;
    std::cout << "built with OpenglSwitcherAPI " << OPENGLSWITCHERAPI_VERSION_STRING << '\n';

    // The dialog's texts, and Qt's own for its OK and Cancel buttons, in the user's language:
    // before any dialog is built, since the check may show its notice.
    const QStringList arguments = app.arguments();
    const int lang = arguments.indexOf(QStringLiteral("--lang"));
    const QLocale locale = lang >= 0 ? QLocale(arguments.value(lang + 1)) : QLocale::system();
    if (!Norvane::App::InstallOpenglTranslations(locale, Norvane::App::WithQtBaseTexts))
        std::cout << "no catalogue for " << locale.name().toStdString() << ": the dialog speaks English\n";

    using namespace Norvane::App;
    auto settings = std::make_shared<IniSettingsManager>(IniSettingsManager::defaultFilePath());
    auto customization = std::make_shared<FileCustomizationManager>();
    auto links = std::make_shared<KeyTableLinksManager>();

    try {
        InitializeOpengl(settings, customization, links, nullptr, strategy);
        std::cout << "OpenGL is usable\n";
        return 0;
    } catch (const std::logic_error& e) {
        std::cout << std::string(e.what()).substr(0, std::string(e.what()).find('\n')) << '\n';
    }

    OpenglErrorDialog dialog(nullptr, links, UnsupportedOpenglVersion, strategy);
    dialog.setWindowIcon(QIcon(QString::fromStdString(customization->GetWindowIconPath())));
    dialog.setMode(OpenglErrorDialog::Question, strategy);
    const bool autoclose = arguments.contains(QStringLiteral("--autoclose"));
    if (autoclose)
        QTimer::singleShot(0, &dialog, &QDialog::accept);
    const int answer = dialog.exec();
    if (autoclose)
        if (const auto* description = dialog.findChild<QLabel*>(QStringLiteral("description")))
            std::cout << "dialog said: " << description->text().toStdString() << '\n';
    std::cout << "dialog answered " << answer << ", software OpenGL "
              << (dialog.useSoftwareOpenglSelected() ? "chosen" : "not chosen") << '\n';
    return 1;
}
