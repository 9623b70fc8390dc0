#pragma once

#include <OpenglSwitcherAPI/OpenglTypes.h>

#include <host/OglInfo.h>

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string>

// How to run the check.
struct CheckOptions
{
    Norvane::App::InitializationStrategy strategy = Norvane::App::Tolerant;
    QString settingsFile;
    bool requestNotice = false; // store "showSwitchDescription" first, so the notice shows
};

// The block list as the Strict check read and matched it.
struct BlockListReport
{
    QString source; // "cache", "fallback" or "none"
    QString path;
    int entryCount = 0;
    std::optional<QString> matchedEntry;
    bool cacheUpdated = false;
    QString download; // what became of the server's answer: "taken", "timed out", ...
    std::optional<int> httpStatus;
    qint64 bytesReceived = 0;
    QString networkError;
};

// What one run of the start-up check on this machine found, for the report.
struct CheckRun
{
    CheckOptions options;
    QString qtPlatform;
    QString settingsFile;
    QString serverBase;

    std::optional<Norvane::Ogl::OglInfo> probe; // empty when the probe could not answer
    std::string probeError;

    std::optional<int> failureCountBefore; // empty when none was stored
    std::optional<int> failureCountAfter;
    std::optional<BlockListReport> blockList; // only under Strict

    bool passed = true;
    std::string logLine;   // the check's ERROR line, on failure
    std::string exception; // what() of the thrown std::logic_error, on failure
};

// Runs InitializeOpengl with the default host services. Throws what the check lets escape other
// than its own std::logic_error.
CheckRun runCheck(const CheckOptions& options);

// Whether the renderer is a software rasteriser (llvmpipe, softpipe, SwiftShader, ...).
bool isSoftwareRasterizer(const std::string& renderer);

QString formatReport(const CheckRun& run);
QJsonObject toJson(const CheckRun& run);
