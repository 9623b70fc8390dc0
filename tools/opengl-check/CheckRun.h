#pragma once

#include <OpenglSwitcherAPI/OpenglTypes.h>

#include <host/OglInfo.h>

#include <QString>

#include <optional>
#include <string>

// What one run of the start-up check on this machine found, for the report.
struct CheckRun
{
    enum class Outcome { Success, Failed };

    Norvane::App::InitializationStrategy strategy = Norvane::App::Tolerant;
    QString qtPlatform;
    QString settingsFile;

    std::optional<Norvane::Ogl::OglInfo> probe; // empty when the probe could not answer
    std::string probeError;

    std::optional<int> failureCountBefore; // empty when none was stored
    std::optional<int> failureCountAfter;

    Outcome outcome = Outcome::Success;
    std::string logLine;   // the check's ERROR line, on failure
    std::string exception; // what() of the thrown std::logic_error, on failure
};

// Runs InitializeOpengl with the default host services on the settings file given. Throws what
// the check lets escape other than its own std::logic_error.
CheckRun runCheck(Norvane::App::InitializationStrategy strategy, const QString& settingsFile);

// The human-readable report.
QString formatReport(const CheckRun& run);
