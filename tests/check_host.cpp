// A small host process for the tests of what happens at a host's exit: it sets the check's
// download going (early, or in the check itself) and then ends, as an application does.
//
//   check_host [--hung-resolver] [--early] [--check]
//     --hung-resolver  host names go to a resolver that never answers
//     --early          StartOpenglCheck(Strict) right after the application object exists
//     --check          InitializeOpengl(Strict) with a fixed probe, then print the download's verdict
// Then it returns from main; the download server is NORVANE_DOWNLOAD_SERVER.

#include "BlockListLookupSeam_p.h"
#include "BlockListObserver_p.h"

#include <OpenglSwitcherAPI/OpenglInitializer.h>

#include <host/FixedOglInfoSource.h>
#include <host/ISettingsManager.h>
#include <host/OglManager.h>

#include <QCoreApplication>
#include <QStringList>

#include <chrono>
#include <iostream>
#include <stdexcept>
#include <thread>

namespace {

class NoSettings : public Norvane::App::ISettingsManager
{
public:
    bool Contains(const std::string&) const override { return false; }
    void Remove(const std::string&) override {}
    int GetInt(const std::string&, int defaultValue) const override { return defaultValue; }
    void SetInt(const std::string&, int) override {}
};

} // namespace

int main(int argc, char** argv)
{
    using namespace Norvane;
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Norvane"));
    QCoreApplication::setApplicationName(QStringLiteral("CheckHost"));
    const QStringList arguments = app.arguments();

    if (arguments.contains(QStringLiteral("--hung-resolver")))
        App::diagnostics::setHostNameLookup(
            [](const std::string&) -> std::vector<App::detail::ResolvedAddress> {
                for (;;)
                    std::this_thread::sleep_for(std::chrono::hours(1));
            });
    Ogl::OglInfo info;
    info.majorVersion = 4;
    info.renderer = "Check Host Renderer";
    Ogl::OglManager::GetInstance().SetInfoSource(std::make_shared<Ogl::FixedOglInfoSource>(info));

    if (arguments.contains(QStringLiteral("--early")))
        App::StartOpenglCheck(App::Strict);
    if (arguments.contains(QStringLiteral("--check"))) {
        App::diagnostics::setBlockListObserver([](const App::detail::BlockListOutcome& outcome) {
            std::cout << "verdict: " << App::detail::answerVerdictName(outcome.download.verdict) << std::endl;
        });
        try {
            App::InitializeOpengl(std::make_shared<NoSettings>(), nullptr, nullptr, nullptr, App::Strict);
            std::cout << "passed" << std::endl;
        } catch (const std::logic_error&) {
            std::cout << "failed" << std::endl;
        }
        App::diagnostics::setBlockListObserver(nullptr);
    }
    std::cout << "returning from main" << std::endl;
    return 0;
}
