// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// A small host process for the tests of what happens at a host's exit: it sets the check's
// download going (early, or in the check itself) and then ends, as an application does.
//
//   check_host [--hung-resolver] [--early] [--check]
//     --hung-resolver  host names go to a resolver that never answers
//     --early          StartOpenglCheck(Strict) right after the application object exists
//     --check          InitializeOpengl(Strict) with a fixed probe, then print the download's verdict
// Then it returns from main; the download server is NORVANE_DOWNLOAD_SERVER.

#include "support/ResolverStandIn.h"

#include <OpenglSwitcherAPI/OpenglCheckOutcome.h>
#include <OpenglSwitcherAPI/OpenglInitializer.h>

#include <host/FixedOglInfoSource.h>
#include <host/ISettingsManager.h>
#include <host/OglManager.h>

#include <QCoreApplication>
#include <QStringList>

#include <iostream>
#include <stdexcept>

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
        ResolverStandIn::setRule([](const std::string&) { return ResolverStandIn::Answer::never(); });
    Ogl::OglInfo info;
    info.majorVersion = 4;
    info.renderer = "Check Host Renderer";
    Ogl::OglManager::GetInstance().SetInfoSource(std::make_shared<Ogl::FixedOglInfoSource>(info));

    if (arguments.contains(QStringLiteral("--early")))
        App::StartOpenglCheck(App::Strict);
    if (arguments.contains(QStringLiteral("--check"))) {
        App::OpenglCheckOutcome outcome;
        try {
            App::InitializeOpengl(std::make_shared<NoSettings>(), nullptr, nullptr, nullptr, App::Strict,
                                  outcome);
            std::cout << "verdict: " << outcome.downloadVerdictText() << std::endl << "passed" << std::endl;
        } catch (const std::logic_error&) {
            std::cout << "verdict: " << outcome.downloadVerdictText() << std::endl << "failed" << std::endl;
        }
    }
    std::cout << "returning from main" << std::endl;
    return 0;
}
