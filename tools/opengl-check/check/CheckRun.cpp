#include "CheckRun.h"

#include "GlogCapture.h"
#include "PasswordMasking.h"

#include "BlockListObserver_p.h"
#include "SettingsKeys_p.h"

#include <OpenglSwitcherAPI/OpenglInitializer.h>

#include <host/FileCustomizationManager.h>
#include <host/IniSettingsManager.h>
#include <host/KeyTableLinksManager.h>
#include <host/OglManager.h>

#include <QFileInfo>

#include <stdexcept>

using namespace Norvane;

namespace {

const char* const failureCountKey = App::settingsKeys::failureCount();
const char* const noticeRequestKey = App::settingsKeys::showSwitchDescription();

std::optional<int> storedFailureCount(const App::ISettingsManager& settings)
{
    if (!settings.Contains(failureCountKey))
        return std::nullopt;
    return settings.GetInt(failureCountKey, 0);
}

QString sourceName(App::detail::BlockListOutcome::Source source)
{
    switch (source) {
    case App::detail::BlockListOutcome::Source::Cache:
        return QStringLiteral("cache");
    case App::detail::BlockListOutcome::Source::Fallback:
        return QStringLiteral("fallback");
    case App::detail::BlockListOutcome::Source::None:
        break;
    }
    return QStringLiteral("none");
}

// The block list as the check itself read and matched it.
BlockListReport reportOf(const App::detail::BlockListOutcome& outcome)
{
    BlockListReport report;
    report.url = maskPasswords(App::diagnostics::blockListUrl());
    report.source = sourceName(outcome.source);
    report.path = outcome.path;
    report.entryCount = outcome.match.entryCount;
    if (outcome.blocked()) {
        report.matchedEntry = outcome.match.matchedText;
        report.matchedLine = outcome.match.matchedLine;
    }
    report.cacheUpdated = outcome.cacheUpdated;
    const App::detail::DevicesListDownload& download = outcome.download;
    report.download = App::diagnostics::answerVerdictText(download.verdict);
    if (download.status != 0)
        report.httpStatus = download.status;
    report.httpReason = download.reasonPhrase;
    report.bytesReceived = download.bytesReceived;
    report.networkError = maskPasswords(download.errorString);
    return report;
}

// Hands the check's block-list outcome to the report while it lives.
class ScopedBlockListObserver
{
public:
    explicit ScopedBlockListObserver(App::diagnostics::BlockListObserver observer)
        : m_previous(App::diagnostics::setBlockListObserver(std::move(observer)))
    {}
    ~ScopedBlockListObserver() { App::diagnostics::setBlockListObserver(std::move(m_previous)); }
    ScopedBlockListObserver(const ScopedBlockListObserver&) = delete;
    ScopedBlockListObserver& operator=(const ScopedBlockListObserver&) = delete;

private:
    App::diagnostics::BlockListObserver m_previous;
};

bool nameSuggestsSoftware(const std::string& renderer)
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

} // namespace

SoftwareRasteriser softwareRasteriser(const Ogl::OglInfo& info)
{
    if (info.softwareByDriver)
        return {*info.softwareByDriver, QStringLiteral("driver")};
    return {nameSuggestsSoftware(info.renderer), QStringLiteral("name")};
}

CheckRun runCheck(const CheckOptions& options)
{
    CheckRun run;
    run.options = options;
    run.time = QDateTime::currentDateTimeUtc();
    run.system = collectSystemFacts();
    run.serverBase = maskPasswords(App::diagnostics::blockListServerBase());

    auto settings = std::make_shared<App::IniSettingsManager>(options.settingsFile);
    run.settingsFile = settings->filePath();
    auto customization = std::make_shared<App::FileCustomizationManager>();
    auto links = std::make_shared<App::KeyTableLinksManager>(settings->filePath());
    const bool noticeRequested = settings->Contains(noticeRequestKey);
    if (options.requestNotice && !noticeRequested)
        settings->SetInt(noticeRequestKey, 1);

    try {
        run.probe = Ogl::OglManager::GetInstance().GetInfo();
    } catch (const std::exception& e) {
        run.probeError = e.what();
    } catch (...) {
        run.probeError = "the probe threw an exception that is not a std::exception";
    }

    run.failureCountBefore = storedFailureCount(*settings);
    {
        const auto report = [&run](const App::detail::BlockListOutcome& outcome) {
            run.blockList = reportOf(outcome);
        };
        const ScopedBlockListObserver observer(report);
        GlogCapture log;
        try {
            App::InitializeOpengl(settings, customization, links, nullptr, options.strategy);
        } catch (const std::logic_error& e) {
            run.passed = false;
            run.exception = e.what();
            const auto messages = log.messages();
            if (!messages.empty())
                run.logLine = messages.back();
        } catch (const std::exception& e) {
            run.passed = false;
            run.error = e.what();
        }
    }
    run.failureCountAfter = storedFailureCount(*settings);
    // A notice request that this run stored and no notice took (the probe failed) goes again:
    // the customer's application would otherwise show a notice at its next start.
    if (options.requestNotice && !noticeRequested && settings->Contains(noticeRequestKey)) {
        settings->Remove(noticeRequestKey);
        run.noticeRequestWithdrawn = true;
    }
    if (run.blockList) {
        run.blockList->cachePath = App::diagnostics::blockListCacheFile();
        const QFileInfo cache(run.blockList->cachePath);
        if (cache.isFile())
            run.blockList->cacheAgeSeconds =
                std::max<qint64>(0, cache.lastModified().secsTo(QDateTime::currentDateTime()));
    }
    return run;
}
