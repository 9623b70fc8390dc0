// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include "DeviceNodes.h"
#include "DriverLibraries.h"
#include "EglPlatforms.h"
#include "FleetFacts.h"
#include "GpuFacts.h"
#include "QtGlMessages.h"
#include "SessionFacts.h"
#include "SystemFacts.h"
#include "Trials.h"

#include <OpenglSwitcherAPI/OpenglTypes.h>

#include <host/OglInfo.h>

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <string>

namespace OpenglCheck {

class StderrCapture;

// Why no QApplication could be made, when none could.
enum class DisplayFailure { None, CannotOpen, NoAnswer };

// How to run the check.
struct CheckOptions
{
    Norvane::App::InitializationStrategy strategy = Norvane::App::Tolerant;
    QString settingsFile;
    bool requestNotice = false;     // store "showSwitchDescription" first, so the notice shows
    QString readOnlyCopiesIn;       // where the copies of --read-only are; empty otherwise
    QString originalSettingsFile;   // under --read-only: the customer's file, of which the check used a copy
    QString readOnlyCacheNotCopied; // why --read-only did not copy the cache; empty when it did
    QString proxySetting = QStringLiteral("none"); // --proxy as shown: its password as "***"
    bool applicationGiven = false;                 // --app named the application
    bool probeFixed = false;                       // --probe-version or --probe-renderer answers the probe
    QString originalCachePath; // under --read-only: the customer's cache, of which the check read a copy
    // Holds the drivers' loaders' messages since before the probe started; the run ends it once
    // the probe has answered. None: they stay on standard error.
    StderrCapture* driverMessages = nullptr;
};

// The block list as the Strict check read and matched it.
struct BlockListReport
{
    QString url;    // the full list URL
    QString source; // "cache", "fallback" or "none"
    QString path;
    int entryCount = 0;
    std::optional<QString> matchedEntry;
    std::optional<int> matchedLine; // in the file read
    bool cacheUpdated = false;
    QString verdict;     // what became of the server's answer, as a key: "taken", "timed-out", ...
    QString verdictText; // the same in words: "taken", "timed out", ...
    QString route;       // "direct", "http" or "socks5": how the download reached the server
    QString proxy;       // the proxy's host:port, without its credentials; empty when direct
    bool tls = false;    // an https:// server
    std::optional<int> httpStatus;
    QString httpReason; // the status line's reason phrase, as the server sent it
    qint64 bytesReceived = 0;
    QString networkError;
    QString cachePath;
    std::optional<qint64> cacheAgeSeconds; // empty when there is no cache file
};

// What one run of the start-up check on this machine found, for the report.
struct CheckRun
{
    CheckOptions options;
    QDateTime time; // when the check ran, UTC
    FleetFacts fleet;
    SystemFacts system;
    QString sysfsRoot;
    bool sysfsRootFromEnvironment = false; // OPENGL_CHECK_SYSFS_ROOT named it
    QList<GpuDevice> gpus;                 // the machine's GPUs, from sysfs
    SessionFacts session;                  // remote display, sandbox
    DeviceNodes devices;                   // /dev/dri's render nodes, /dev/dxg
    QString settingsFile;
    QString settingsSetAside; // where the store put an unreadable settings file aside; empty when it did not
    QString serverBase;
    // Whether Qt's proxy factory follows the system's configuration, as Debian's Qt does from the
    // start: what --proxy none leaves in force.
    bool qtUsesSystemProxies = false;

    std::optional<Norvane::Ogl::OglInfo> probe; // empty when the probe could not answer
    std::string probeError;
    GlIntegrationFacts glIntegration; // from Qt's own messages
    std::optional<bool> xwayland;     // on X11: whether the X server is Xwayland
    QStringList driverLoaderLines;    // what the drivers' loaders wrote while the probe ran
    DriverLibraries driverLibraries;  // the OpenGL drivers installed for the GPUs

    std::optional<int> failureCountBefore; // empty when none was stored
    std::optional<int> failureCountAfter;
    std::optional<BlockListReport> blockList; // only under Strict
    bool noticeRequestWithdrawn = false;      // --request-notice stored it, and no notice took it

    bool passed = true;
    QString cause;         // the key of the cause the error dialog should explain; empty on success
    std::string logLine;   // the check's ERROR line, on failure
    std::string exception; // what() of the thrown std::logic_error, on failure
    std::string error;     // what() of another exception that left the check, which did not finish

    QString dialog; // what became of a dialog the check showed; empty when none appeared
    // The display could not be opened, or did not answer: nothing past the facts of the machine
    // was found, and the check did not run.
    DisplayFailure displayFailure = DisplayFailure::None;

    // The candidate steps tried in child processes, and whether trials were run at all.
    QList<TrialResult> trials;
    bool trialsRun = false;
    // EGL on each platform, asked in a child process where the advice is tried; empty otherwise.
    std::optional<QList<EglPlatformState>> eglPlatforms;
};

// Tries the run's candidate steps in child processes (where it has any) and keeps what they reached,
// so that its conclusion gives only a step that helped.
void tryCandidateSteps(CheckRun& run);

// Runs InitializeOpengl with the default host services. Another exception than the check's own
// std::logic_error (a probe that cannot name its renderer, a settings file that cannot be
// written) ends the check and is reported as its error.
CheckRun runCheck(const CheckOptions& options);

// Whether the renderer is a software rasteriser, and who says so: "driver" when the driver
// reports it, "name" when only the renderer's name suggests it (llvmpipe, SwiftShader, ...).
struct SoftwareRasteriser
{
    bool software = false;
    QString source; // "driver" or "name"
};
SoftwareRasteriser softwareRasteriser(const Norvane::Ogl::OglInfo& info);

QString formatReport(const CheckRun& run);
QJsonObject toJson(const CheckRun& run);

// The version of the JSON report's schema (docs/opengl-check-report.schema.json).
constexpr int reportSchemaVersion = 5;

} // namespace OpenglCheck
