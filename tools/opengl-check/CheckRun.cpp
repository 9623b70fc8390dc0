/*
 * Runs the OpenGL start-up check once and records its surroundings and result in a CheckRun, which
 * is then rendered as aligned text or as JSON. runCheck() gathers the data in a fixed order: it
 * prepares the services, asks the probe, reads the stored failure counter, runs
 * InitializeOpengl(), and reads the counter again. During the check a temporary observer copies
 * the block-list outcome into the report, and a log capture holds the messages for use on failure.
 * Both renderers only read the finished CheckRun, so neither depends on the other.
 */
#include "CheckRun.h"

#include "GlogCapture.h"

#include "BlockListObserver.h"
#include "DevicesListDownload.h"
#include "RendererBlockList.h"

#include <OpenglSwitcherAPI/OpenglInitializer.h>

#include <host/FileCustomizationManager.h>
#include <host/IniSettingsManager.h>
#include <host/KeyTableLinksManager.h>
#include <host/OglManager.h>

#include <QGuiApplication>
#include <QJsonArray>
#include <QTextStream>

#include <stdexcept>

using namespace Norvane;

namespace {

const char failureCountKey[] = "openglFailureCount";

// Asking Contains() first keeps a counter that was never stored apart from one stored as 0; a
// plain read with the default 0 would give 0 for both.
std::optional<int> storedFailureCount(const App::ISettingsManager& settings)
{
    if (!settings.Contains(failureCountKey))
        return std::nullopt;
    return settings.GetInt(failureCountKey, 0);
}

// The length is passed along, so a NUL byte inside the text does not cut it short.
QString utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

QString sourceName(App::detail::BlockListOutcome::Source source)
{
    switch (source) {
    case App::detail::BlockListOutcome::Source::Cache:
        return QStringLiteral("cache");
    case App::detail::BlockListOutcome::Source::Fallback:
        return QStringLiteral("fallback");
    // Leaves the switch for the return below, so a value outside the enumeration also reads as
    // "none". Without a default label, compilers can warn when an enumerator is added but not
    // handled.
    case App::detail::BlockListOutcome::Source::None:
        break;
    }
    return QStringLiteral("none");
}

// The block list as the check itself read and matched it.
BlockListReport reportOf(const App::detail::BlockListOutcome& outcome)
{
    BlockListReport report;
    report.source = sourceName(outcome.source);
    report.path = outcome.path;
    report.entryCount = outcome.entries.size();
    // The index is used only when the outcome is blocked; otherwise matchedEntry stays empty and
    // the report shows no match.
    if (outcome.blocked())
        report.matchedEntry = outcome.entries.at(outcome.matchedEntry);
    report.cacheUpdated = outcome.cacheUpdated;
    const App::detail::DevicesListDownload& download = outcome.download;
    report.download = QString::fromLatin1(App::detail::answerVerdictName(download.verdict));
    if (download.status != 0)
        report.httpStatus = download.status;
    report.bytesReceived = download.bytesReceived;
    report.networkError = download.errorString;
    return report;
}

QString strategyName(Norvane::App::InitializationStrategy strategy)
{
    return strategy == Norvane::App::Strict ? QStringLiteral("strict") : QStringLiteral("tolerant");
}

QString countText(const std::optional<int>& count)
{
    return count ? QString::number(*count) : QStringLiteral("(none stored)");
}

QJsonValue countJson(const std::optional<int>& count)
{
    return count ? QJsonValue(*count) : QJsonValue(QJsonValue::Null);
}

// Optional parts are left out rather than shown empty: the verdict "taken" with status 200 and 512
// bytes gives "taken, HTTP 200, 512 bytes received".
QString downloadText(const BlockListReport& list)
{
    QString text = list.download;
    if (list.httpStatus)
        text += QStringLiteral(", HTTP %1").arg(*list.httpStatus);
    if (!list.networkError.isEmpty())
        text += QStringLiteral(", %1").arg(list.networkError);
    return text + QStringLiteral(", %1 bytes received").arg(list.bytesReceived);
}

// Without a newline find() returns npos, and substr() then takes the whole text.
QString firstLine(const std::string& text)
{
    return utf8(text.substr(0, text.find('\n')));
}

// Hands the check's block-list outcome to the report while it lives.
class ScopedBlockListObserver
{
public:
    // Installing an observer hands back the one that was set before. It is kept so that the
    // destructor can put it back, also when an exception leaves the check.
    explicit ScopedBlockListObserver(App::diagnostics::BlockListObserver observer)
        : m_previous(App::diagnostics::setBlockListObserver(std::move(observer)))
    {}
    ~ScopedBlockListObserver() { App::diagnostics::setBlockListObserver(std::move(m_previous)); }
    // A copy would put the previous observer back a second time, so copying is forbidden.
    ScopedBlockListObserver(const ScopedBlockListObserver&) = delete;
    ScopedBlockListObserver& operator=(const ScopedBlockListObserver&) = delete;

private:
    App::diagnostics::BlockListObserver m_previous;
};

} // namespace

// Looks for known names anywhere in the string, with case taken into account: "llvmpipe (256
// bits)" matches, while "LLVMPIPE" and an empty string do not.
bool isSoftwareRasterizer(const std::string& renderer)
{
    static const char* const rasterizers[] = {"llvmpipe",
                                              "softpipe",
                                              "swrast",
                                              "SwiftShader",
                                              "Software Rasterizer",
                                              "GDI Generic",
                                              "Microsoft Basic Render"};
    for (const char* name : rasterizers)
        if (renderer.find(name) != std::string::npos)
            return true;
    return false;
}

CheckRun runCheck(const CheckOptions& options)
{
    CheckRun run;
    run.options = options;
    run.qtPlatform = QGuiApplication::platformName();
    run.serverBase = App::detail::downloadServerBase();

    auto settings = std::make_shared<App::IniSettingsManager>(options.settingsFile);
    run.settingsFile = settings->filePath();
    auto customization = std::make_shared<App::FileCustomizationManager>();
    // Takes the path from the settings manager, not from the option, so that both are given the
    // same file.
    auto links = std::make_shared<App::KeyTableLinksManager>(settings->filePath());
    if (options.requestNotice)
        settings->SetInt("showSwitchDescription", 1);

    // A failing probe does not end the run: its message is kept for the report and the check below
    // still takes place.
    try {
        run.probe = Ogl::OglManager::GetInstance().GetInfo();
    } catch (const std::exception& e) {
        run.probeError = e.what();
    } catch (...) {
        run.probeError = "the probe threw an exception that is not a std::exception";
    }

    // Has to come before the check, and its counterpart after it, so that the two values show what
    // the check did to the counter.
    run.failureCountBefore = storedFailureCount(*settings);
    {
        const auto report = [&run](const App::detail::BlockListOutcome& outcome) {
            run.blockList = reportOf(outcome);
        };
        // The observer refers to run, so it must be gone before run is returned; the enclosing
        // block sees to that. When no outcome is reported, blockList stays empty.
        const ScopedBlockListObserver observer(report);
        GlogCapture log;
        try {
            App::InitializeOpengl(settings, customization, links, nullptr, options.strategy);
        } catch (const std::logic_error& e) {
            run.passed = false;
            run.exception = e.what();
            // Read inside the block, while the capture still exists. The last message is taken as
            // the line that belongs to the failure; with no messages logLine stays empty.
            const auto messages = log.messages();
            if (!messages.empty())
                run.logLine = messages.back();
        }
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
        // The value column starts after 18 characters. The longest label, "Block list server", has
        // 17 and leaves one blank; a label of 18 or more would touch its value, since
        // leftJustified() adds nothing then.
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
        row("Renderer", utf8(run.probe->renderer) + (isSoftwareRasterizer(run.probe->renderer)
                                                         ? QStringLiteral(" (software rasteriser)")
                                                         : QString()));
        row("Vendor", utf8(run.probe->vendor));
    } else {
        row("Probe", QStringLiteral("failed: ") + utf8(run.probeError));
    }
    row("Strategy", strategyName(run.options.strategy));
    row("Settings file", run.settingsFile);
    // Without an outcome from the observer, the server and download rows are left out as well.
    if (run.blockList) {
        const BlockListReport& list = *run.blockList;
        row("Block list server", run.serverBase);
        row("Download", downloadText(list));
        row("Block list",
            list.source == QLatin1String("none")
                ? QStringLiteral("none (no cache, no fallback file)")
                : QStringLiteral("%1 %2, %3 entries%4")
                      .arg(list.source, list.path)
                      .arg(list.entryCount)
                      .arg(list.cacheUpdated ? QStringLiteral(", just downloaded") : QString()));
        row("Matched entry",
            list.matchedEntry ? QStringLiteral("'%1'").arg(*list.matchedEntry) : QStringLiteral("none"));
    }
    row("Failure counter", QStringLiteral("before %1, after %2")
                               .arg(countText(run.failureCountBefore), countText(run.failureCountAfter)));
    if (run.passed) {
        row("Outcome", QStringLiteral("success"));
    } else {
        row("Outcome", QStringLiteral("failed"));
        row("Log line", utf8(run.logLine));
        row("Exception", firstLine(run.exception));
    }
    return text;
}

// Missing values are written as null instead of being dropped, so a reader finds the same
// top-level keys in each report. Only the probe object changes shape: it has the version fields
// when "ok" is true and an error text when it is false.
QJsonObject toJson(const CheckRun& run)
{
    QJsonObject probe;
    probe[QStringLiteral("ok")] = run.probe.has_value();
    if (run.probe) {
        probe[QStringLiteral("majorVersion")] = run.probe->majorVersion;
        probe[QStringLiteral("minorVersion")] = run.probe->minorVersion;
        probe[QStringLiteral("version")] = utf8(run.probe->versionString);
        probe[QStringLiteral("renderer")] = utf8(run.probe->renderer);
        probe[QStringLiteral("vendor")] = utf8(run.probe->vendor);
        probe[QStringLiteral("softwareRasterizer")] = isSoftwareRasterizer(run.probe->renderer);
    } else {
        probe[QStringLiteral("error")] = utf8(run.probeError);
    }

    QJsonValue blockList(QJsonValue::Null);
    if (run.blockList) {
        const BlockListReport& list = *run.blockList;
        QJsonObject object;
        object[QStringLiteral("source")] = list.source;
        object[QStringLiteral("path")] = list.path;
        object[QStringLiteral("entries")] = list.entryCount;
        object[QStringLiteral("matchedEntry")] =
            list.matchedEntry ? QJsonValue(*list.matchedEntry) : QJsonValue();
        object[QStringLiteral("cacheUpdated")] = list.cacheUpdated;
        QJsonObject download;
        download[QStringLiteral("verdict")] = list.download;
        download[QStringLiteral("httpStatus")] =
            list.httpStatus ? QJsonValue(*list.httpStatus) : QJsonValue();
        // The number is stored as a double, which is exact for byte counts up to 2 to the power of
        // 53.
        download[QStringLiteral("bytesReceived")] = double(list.bytesReceived);
        download[QStringLiteral("error")] =
            list.networkError.isEmpty() ? QJsonValue() : QJsonValue(list.networkError);
        object[QStringLiteral("download")] = download;
        blockList = object;
    }

    QJsonObject counter;
    counter[QStringLiteral("before")] = countJson(run.failureCountBefore);
    counter[QStringLiteral("after")] = countJson(run.failureCountAfter);

    QJsonObject json;
    json[QStringLiteral("qtPlatform")] = run.qtPlatform;
    json[QStringLiteral("probe")] = probe;
    json[QStringLiteral("strategy")] = strategyName(run.options.strategy);
    json[QStringLiteral("server")] = run.serverBase;
    json[QStringLiteral("settingsFile")] = run.settingsFile;
    json[QStringLiteral("blockList")] = blockList;
    json[QStringLiteral("failureCount")] = counter;
    json[QStringLiteral("outcome")] = run.passed ? QStringLiteral("success") : QStringLiteral("failed");
    json[QStringLiteral("logLine")] = run.passed ? QJsonValue() : QJsonValue(utf8(run.logLine));
    // Keeps the whole message, while the text report shows just its first line.
    json[QStringLiteral("exception")] = run.passed ? QJsonValue() : QJsonValue(utf8(run.exception));
    return json;
}
