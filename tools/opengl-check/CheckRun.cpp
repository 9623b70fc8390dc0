#include "CheckRun.h"

#include "GlogCapture.h"

#include <OpenglSwitcherAPI/OpenglInitializer.h>

#include <host/FileCustomizationManager.h>
#include <host/IniSettingsManager.h>
#include <host/KeyTableLinksManager.h>
#include <host/OglManager.h>

#include <QGuiApplication>
#include <QTextStream>

#include <stdexcept>

using namespace Norvane;

namespace {

const char failureCountKey[] = "openglFailureCount";

std::optional<int> storedFailureCount(const App::ISettingsManager& settings)
{
    if (!settings.Contains(failureCountKey))
        return std::nullopt;
    return settings.GetInt(failureCountKey, 0);
}

QString utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

QString countText(const std::optional<int>& count)
{
    return count ? QString::number(*count) : QStringLiteral("(none stored)");
}

} // namespace

CheckRun runCheck(App::InitializationStrategy strategy, const QString& settingsFile)
{
    CheckRun run;
    run.strategy = strategy;
    run.qtPlatform = QGuiApplication::platformName();

    auto settings = std::make_shared<App::IniSettingsManager>(settingsFile);
    run.settingsFile = settings->filePath();
    auto customization = std::make_shared<App::FileCustomizationManager>();
    auto links = std::make_shared<App::KeyTableLinksManager>(settings->filePath());

    try {
        run.probe = Ogl::OglManager::GetInstance().GetInfo();
    } catch (const std::exception& e) {
        run.probeError = e.what();
    } catch (...) {
        run.probeError = "the probe threw an exception that is not a std::exception";
    }

    run.failureCountBefore = storedFailureCount(*settings);
    GlogCapture log;
    try {
        App::InitializeOpengl(settings, customization, links, nullptr, strategy);
        run.outcome = CheckRun::Outcome::Success;
    } catch (const std::logic_error& e) {
        run.outcome = CheckRun::Outcome::Failed;
        run.exception = e.what();
        const auto messages = log.messages();
        if (!messages.empty())
            run.logLine = messages.back();
    }
    run.failureCountAfter = storedFailureCount(*settings);
    return run;
}

QString formatReport(const CheckRun& run)
{
    QString text;
    QTextStream out(&text);
    // Values that span lines (Boost's diagnostic text in a log line) stay under their column.
    const auto row = [&out](const char* label, const QString& value) {
        const QString indent(18, QLatin1Char(' '));
        out << QString::fromLatin1(label).leftJustified(indent.size())
            << QString(value).replace(QLatin1Char('\n'), QLatin1Char('\n') + indent) << '\n';
    };

    out << "OpenGL start-up check\n";
    row("Qt platform", run.qtPlatform);
    if (run.probe) {
        row("GL version", QStringLiteral("%1 (major %2, minor %3)")
                              .arg(utf8(run.probe->versionString))
                              .arg(run.probe->majorVersion)
                              .arg(run.probe->minorVersion));
        row("Renderer", utf8(run.probe->renderer));
        row("Vendor", utf8(run.probe->vendor));
    } else {
        row("Probe", QStringLiteral("failed: ") + utf8(run.probeError));
    }
    row("Strategy", run.strategy == App::Strict ? QStringLiteral("strict") : QStringLiteral("tolerant"));
    row("Settings file", run.settingsFile);
    row("Failure counter", QStringLiteral("before %1, after %2")
                               .arg(countText(run.failureCountBefore), countText(run.failureCountAfter)));
    if (run.outcome == CheckRun::Outcome::Success) {
        row("Outcome", QStringLiteral("success"));
    } else {
        row("Outcome", QStringLiteral("failed"));
        row("Log line", utf8(run.logLine));
        const std::string& what = run.exception;
        row("Exception", utf8(what.substr(0, what.find('\n'))));
    }
    return text;
}
