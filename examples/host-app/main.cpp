// The start-up of an application that uses OpenglSwitcherAPI: set glog up, run the check with
// the host layer's default services, and explain a failure with the library's error dialog.
//
//   host-app [--autoclose]   --autoclose closes the dialog as soon as it shows (for smoke tests)

#include <OpenglSwitcherAPI/OpenglErrorDialog.h>
#include <OpenglSwitcherAPI/OpenglInitializer.h>

#include <host/FileCustomizationManager.h>
#include <host/IniSettingsManager.h>
#include <host/KeyTableLinksManager.h>

#include <glog/logging.h>

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <iostream>
#include <stdexcept>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Example"));
    QApplication::setApplicationName(QStringLiteral("host-app"));
    google::InitGoogleLogging(argv[0]);
    FLAGS_logtostderr = true;

    using namespace Norvane::App;
    auto settings = std::make_shared<IniSettingsManager>(IniSettingsManager::defaultFilePath());
    auto customization = std::make_shared<FileCustomizationManager>();
    auto links = std::make_shared<KeyTableLinksManager>();

    try {
        InitializeOpengl(settings, customization, links, nullptr, Tolerant);
        std::cout << "OpenGL is usable\n";
        return 0;
    } catch (const std::logic_error& e) {
        std::cout << std::string(e.what()).substr(0, std::string(e.what()).find('\n')) << '\n';
    }

    OpenglErrorDialog dialog(nullptr, links, UnsupportedOpenglVersion, Tolerant);
    dialog.setWindowIcon(QIcon(QString::fromStdString(customization->GetWindowIconPath())));
    dialog.setMode(OpenglErrorDialog::Question, Tolerant);
    if (app.arguments().contains(QStringLiteral("--autoclose")))
        QTimer::singleShot(0, &dialog, &QDialog::accept);
    const int answer = dialog.exec();
    std::cout << "dialog answered " << answer << ", software OpenGL "
              << (dialog.useSoftwareOpenglSelected() ? "chosen" : "not chosen") << '\n';
    return 1;
}
