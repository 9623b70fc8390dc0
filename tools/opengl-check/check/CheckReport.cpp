// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The report of a check run, as text for people and as JSON for tools
// (docs/opengl-check-report.schema.json describes the JSON).

#include "CheckRun.h"
#include "Printable.h"

#include "GpuReport.h"
#include "RunConclusion.h"

#include <QJsonArray>
#include <QTextStream>

namespace OpenglCheck {

namespace {

// Renders a CheckRun in two forms: formatReport() writes labelled rows of text, toJson() builds
// one JSON object. Both only read the run and work out its conclusion from conclusionFacts(), so
// the run has to be complete, trials and dialog included, before either is called. The helpers
// ending in Text word single rows, while the orNull() overloads turn absent values into JSON null.
// Text is escaped on its way into a row; the JSON object takes the values as they are and leaves
// their quoting to Qt's JSON writer.
QString utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

QString strategyName(Norvane::App::InitializationStrategy strategy)
{
    return strategy == Norvane::App::Strict ? QStringLiteral("strict") : QStringLiteral("tolerant");
}

// The optional is tested, not the number in it: a stored count of 0 prints as "0", and only a
// count that is absent prints as "(none stored)".
QString countText(const std::optional<int>& count)
{
    return count ? QString::number(*count) : QStringLiteral("(none stored)");
}

// Without a line feed, find() returns npos and substr(0, npos) is the whole text, so a one-line or
// empty string passes through unchanged.
QString firstLine(const std::string& text)
{
    return utf8(text.substr(0, text.find('\n')));
}

// Only an empty optional becomes null. A value that is 0, false or an empty string stays a value,
// so a failure count of 0 is told apart from none stored.
template <typename T> QJsonValue orNull(const std::optional<T>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// Here emptiness itself means absent, so the JSON cannot tell an empty string from a missing one.
// A field that needs the difference has to be an optional and go through the template above.
QJsonValue orNull(const QString& text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// Appends whatever is known to the verdict. With status 404, reason "Not Found", no network error
// and 9 bytes, the text ends in ", HTTP 404 Not Found, 9 bytes received". The reason phrase is the
// server's and is shown only behind a status. Each arg() works on its own literal before the
// pieces are joined, so a "%1" in the server's words is not taken for a place to fill.
QString downloadText(const BlockListReport& list)
{
    QString text = list.verdictText;
    if (list.httpStatus)
        text += QStringLiteral(", HTTP %1").arg(*list.httpStatus);
    if (list.httpStatus && !list.httpReason.isEmpty())
        text += QLatin1Char(' ') + list.httpReason;
    if (!list.networkError.isEmpty())
        text += QStringLiteral(", %1").arg(list.networkError);
    return text + QStringLiteral(", %1 bytes received").arg(list.bytesReceived);
}

// What became of a whole list just downloaded: the source "download" is one the cache could not take.
QString storeText(const BlockListReport& list)
{
    // A list that was not just downloaded, such as an older cache, gets no remark: both tests fail
    // and the row ends after its entry count.
    if (list.cacheUpdated)
        return QStringLiteral(", just downloaded");
    if (list.source == QLatin1String("download"))
        return QStringLiteral(", just downloaded, not stored (the cache could not be written)");
    return QString();
}

QString routeText(const BlockListReport& list)
{
    // "direct" is the one route that stands alone. Any other word is read as a kind of proxy and
    // list.proxy is written behind it.
    QString text = list.route == QLatin1String("direct")
                       ? list.route
                       : QStringLiteral("%1 proxy %2").arg(list.route, list.proxy);
    return list.tls ? text + QStringLiteral(", TLS") : text;
}

QString proxySettingText(const CheckRun& run)
{
    // The setting is the form that runCheckCommand() took from ProxySetting::shown, the one meant
    // for display, so nothing is masked here. "none" says only that the tool set no proxy; whether
    // Qt still follows the system's configuration is decided by qtUsesSystemProxies.
    const QString& setting = run.options.proxySetting;
    if (setting == QLatin1String("none"))
        return run.qtUsesSystemProxies
                   ? QStringLiteral("none (Qt's default, which follows the system's proxy configuration)")
                   : QStringLiteral("none (Qt's default, no proxy)");
    if (setting == QLatin1String("system"))
        return QStringLiteral("system (the system's proxy configuration)");
    return setting + QStringLiteral(" (the application proxy)");
}

QString glIntegrationText(const GlIntegrationFacts& facts)
{
    // xServerHasGlx has three states: true and false each add a remark, while an unset value adds
    // nothing, because the question was not answered.
    QString text = facts.integration.isEmpty() ? QStringLiteral("unknown") : facts.integration;
    if (facts.xServerHasGlx)
        text += *facts.xServerHasGlx
                    ? QStringLiteral(", the X server has GLX")
                    : QStringLiteral(", the X server has no GLX (Qt's GLX integration did not start)");
    return text;
}

QString driverLibrariesText(const DriverLibraries& libraries)
{
    const auto listed = [](const QStringList& names) {
        return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1String(", "));
    };
    QString text = QStringLiteral("GLX vendors %1; Mesa drivers %2")
                       .arg(listed(libraries.glxVendors), listed(libraries.mesaDrivers));
    if (!libraries.missingMesa.isEmpty())
        text += QStringLiteral("; missing %1").arg(libraries.missingMesa.join(QLatin1String(", ")));
    return text;
}

QString trialText(const TrialResult& trial)
{
    // The "(software)" mark hangs on the renderer, so a trial without a renderer string shows
    // neither. The time is rounded to one decimal, 2.34 becoming "2.3 s", whereas trialsJson()
    // passes the number on unrounded.
    QString text = stepText(trial.step) + QStringLiteral(": ") + trial.outcome;
    if (!trial.renderer.isEmpty())
        text += QStringLiteral(" on ") + trial.renderer +
                (trial.softwareRendering ? QStringLiteral(" (software)") : QString());
    if (!trial.situation.isEmpty())
        text += QStringLiteral(", ") + trial.situation;
    return text + QStringLiteral(", %1 s").arg(trial.seconds, 0, 'f', 1);
}

// An empty list gives an empty array. Whether trials were run at all is not visible here; toJson()
// decides that with trialsRun and writes null when they were not.
QJsonArray trialsJson(const QList<TrialResult>& trials)
{
    QJsonArray list;
    for (const TrialResult& trial : trials)
        list.append(QJsonObject{
            {QStringLiteral("change"),
             QJsonObject{{QStringLiteral("set"), QJsonArray::fromStringList(trial.step.set)},
                         {QStringLiteral("unset"), QJsonArray::fromStringList(trial.step.unset)}}},
            {QStringLiteral("outcome"), trial.outcome},
            {QStringLiteral("renderer"), orNull(trial.renderer)},
            {QStringLiteral("softwareRendering"), trial.softwareRendering},
            {QStringLiteral("situation"), orNull(trial.situation)},
            {QStringLiteral("seconds"), trial.seconds},
        });
    return list;
}

// The facts that name the situations around the GPU: what encloses the process and what of /dev
// and the display it has.
QJsonObject situationFactsJson(const CheckRun& run, const ConclusionFacts& facts)
{
    const DeviceNodes& devices = run.devices;
    // eglPlatforms and deviceNodes are null as a whole when nothing was found out about them. A
    // false "dri" or an empty node list inside deviceNodes is therefore an answer and not a gap in
    // knowledge.
    return QJsonObject{
        {QStringLiteral("container"), orNull(facts.container)},
        {QStringLiteral("wsl"), facts.wsl},
        {QStringLiteral("screenDepth"), orNull(facts.screenDepth)},
        {QStringLiteral("settingsSetAside"), orNull(run.settingsSetAside)},
        {QStringLiteral("eglPlatforms"),
         run.eglPlatforms ? QJsonValue(eglPlatformsJson(*run.eglPlatforms)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("deviceNodes"),
         devices.known ? QJsonValue(QJsonObject{
                             {QStringLiteral("root"), devices.root},
                             {QStringLiteral("dri"), devices.driDirectory},
                             {QStringLiteral("renderNodes"), QJsonArray::fromStringList(devices.renderNodes)},
                             {QStringLiteral("openableRenderNodes"),
                              QJsonArray::fromStringList(devices.openableRenderNodes)},
                             {QStringLiteral("dxg"), devices.dxg}})
                       : QJsonValue(QJsonValue::Null)},
    };
}

// The rows' counterpart of orNull() for strings: an empty value is shown as "(unset)", so the
// Session row never has a bare gap after a variable's name.
QString orUnset(const QString& value)
{
    return value.isEmpty() ? QStringLiteral("(unset)") : value;
}

} // namespace

QString formatReport(const CheckRun& run)
{
    QString text;
    QTextStream out(&text);
    // Every value is escaped as the list commands escape what they print: a renderer, a list
    // entry, an environment variable or a server's reason phrase may carry ESC, CR or LF, which
    // would rewrite the terminal or forge a row. Only the values that span lines by nature (the
    // log line with Boost's diagnostic text, an error) keep their line feeds, and their lines stay
    // under their column, so that none of them reads as a row.
    const QString indent(18, QLatin1Char(' '));
    // The first line follows the padded label and each later one follows 18 blanks: "a\nb" prints
    // "b" right under "a". Padding does not cut a longer label, so labels have to stay below 18
    // characters to keep a gap before the value; "Direct rendering", with 16, is the longest in
    // use.
    const auto rowOfLines = [&out, &indent](const char* label, const QString& value) {
        out << QString::fromLatin1(label).leftJustified(indent.size())
            << printableLines(value).replace(QLatin1Char('\n'), QLatin1Char('\n') + indent) << '\n';
    };
    // Prints its value as it is, so the caller must have escaped it. row() does that with
    // printable(); the matched entry comes here directly because it needs printableField() for the
    // part between its quotes.
    const auto escapedRow = [&out, &indent](const char* label, const QString& escapedValue) {
        out << QString::fromLatin1(label).leftJustified(indent.size()) << escapedValue << '\n';
    };
    const auto row = [&escapedRow](const char* label, const QString& value) {
        escapedRow(label, printable(value));
    };
    const SystemFacts& system = run.system;

    out << "OpenGL start-up check\n";
    row("Tool", QStringLiteral("opengl-check %1, OpenglSwitcherAPI %2, %3")
                    .arg(QStringLiteral(OPENGL_CHECK_VERSION), QStringLiteral(OPENGLSWITCHER_VERSION),
                         run.time.toString(Qt::ISODate)));
    row("Qt", QStringLiteral("%1 (built with %2)").arg(system.qtRuntimeVersion, system.qtBuildVersion));
    row("System", QStringLiteral("%1, %2, %3").arg(system.os, system.kernel, system.cpuArchitecture));
    // The arg() call with several strings fills all places in one pass, so a "%2" inside DISPLAY
    // is printed and not replaced by the next value. Separate arg() calls in a chain would not
    // give that protection.
    row("Session",
        QStringLiteral("%1, DISPLAY %2, WAYLAND_DISPLAY %3")
            .arg(orUnset(system.sessionType), orUnset(system.display), orUnset(system.waylandDisplay)));
    row("Qt platform",
        system.qtPlatformChosenByTool
            ? system.qtPlatform +
                  QStringLiteral(" (chosen by opengl-check: neither DISPLAY nor WAYLAND_DISPLAY is set)")
            : system.qtPlatform);
    // Either fact is enough for the row. When only the GLX answer is known, glIntegrationText()
    // writes "unknown" for the integration and adds the answer behind it.
    if (!run.glIntegration.integration.isEmpty() || run.glIntegration.xServerHasGlx)
        row("GL integration", glIntegrationText(run.glIntegration));
    if (run.eglPlatforms)
        row("EGL platforms", eglPlatformsText(*run.eglPlatforms));
    // The outer test asks whether the answer is known, the inner one what it is. An unset value
    // leaves the row out, while false prints "not Xwayland".
    if (run.xwayland)
        row("X server", *run.xwayland ? QStringLiteral("Xwayland (the session is Wayland)")
                                      : QStringLiteral("not Xwayland"));
    for (const auto& variable : system.openglEnvironment)
        row("Environment", variable.first + QLatin1Char('=') + variable.second);
    rowOfLines("GPUs", gpusText(run.gpus, run.sysfsRoot)); // one line for each GPU
    if (run.sysfsRootFromEnvironment)
        row("GPU facts",
            QStringLiteral("read from OPENGL_CHECK_SYSFS_ROOT (%1), not from this machine's /sys")
                .arg(run.sysfsRoot));
    row("Remote session", remoteSessionText(run.session));
    row("Sandbox", sandboxText(run.session));
    // The rows on version, renderer and device exist only for a probe that answered; otherwise one
    // Probe row carries the error. What follows this block does not depend on the probe's answer
    // being there.
    if (run.probe) {
        const Norvane::Ogl::OglInfo& probe = *run.probe;
        row("GL version", QStringLiteral("%1 (major %2, minor %3)")
                              .arg(utf8(probe.versionString()))
                              .arg(probe.majorVersion())
                              .arg(probe.minorVersion()));
        // The source tells how software rendering was recognised: "driver" means the driver said
        // so itself, any other source is worded as a judgement by the renderer's name.
        const SoftwareRasteriser software = softwareRasteriser(probe);
        QString rendererText = utf8(probe.renderer());
        if (software.software)
            rendererText += software.source == QLatin1String("driver")
                                ? QStringLiteral(" (software rasteriser, as the driver says)")
                                : QStringLiteral(" (software rasteriser, by its name)");
        row("Renderer", rendererText);
        row("Vendor", utf8(probe.vendor()));
        // An empty attempt means there are no context details to show. The fixed answer that
        // runCheckCommand() builds for --probe-version sets neither attempt nor profile nor
        // extension count, and this test keeps a count nobody took from being printed.
        if (!probe.attempt().empty())
            row("Context", QStringLiteral("%1 profile, %2 attempt, GLSL %3, %4 extensions")
                               .arg(utf8(probe.profile()), utf8(probe.attempt()), utf8(probe.glslVersion()))
                               .arg(probe.extensionCount()));
        // The result is dereferenced without a test, which relies on contextDeviceOf() having one
        // whenever run.probe is set. Outside this branch the row would need a test of its own;
        // toJson() hands the optional on as it is.
        row("Context device", contextDeviceText(*contextDeviceOf(run), run.gpus));
        row("Direct rendering", directRenderingText(probe.device().directRendering()));
    } else {
        rowOfLines("Probe", QStringLiteral("failed: ") + utf8(run.probeError));
    }
    if (!run.driverLoaderLines.isEmpty())
        rowOfLines("Driver loader", run.driverLoaderLines.join(QLatin1Char('\n')));
    // Only the text report ties the driver files to a GPU having been found. The JSON has
    // driverLibraries in every case, and the searched directories as well.
    if (!run.gpus.isEmpty())
        row("Driver files", driverLibrariesText(run.driverLibraries));
    row("Strategy", strategyName(run.options.strategy));
    row("Proxy setting", proxySettingText(run));
    row("Settings file", run.settingsFile);
    if (!run.settingsSetAside.isEmpty())
        row("Settings aside", QStringLiteral("unreadable, set aside as %1").arg(run.settingsSetAside));
    if (!run.options.readOnlyCopiesIn.isEmpty())
        row("Read-only", QStringLiteral("the check ran on copies in %1; the originals are unchanged")
                             .arg(run.options.readOnlyCopiesIn));
    if (!run.options.readOnlyCacheNotCopied.isEmpty())
        row("Read-only cache", run.options.readOnlyCacheNotCopied);
    // Without a block list report, all rows from the URL to the matched entry are left out, and
    // toJson() writes null for the whole object.
    if (run.blockList) {
        const BlockListReport& list = *run.blockList;
        row("Block list URL", list.url);
        row("Route", routeText(list));
        row("Download", downloadText(list));
        // The age is an optional, so a cache written in this very second, with an age of 0, still
        // shows its age; "(none)" needs the age to be absent.
        row("Cache", list.cacheAgeSeconds
                         ? QStringLiteral("%1, %2").arg(list.cachePath, ageText(*list.cacheAgeSeconds))
                         : QStringLiteral("%1 (none)").arg(list.cachePath));
        // Source, path, count and storeText() make one sentence. A source "download" without a
        // path, with 12 entries and cacheUpdated false, reads "download, 12 entries, just
        // downloaded, not stored (the cache could not be written)".
        row("Block list",
            list.source == QLatin1String("none")
                ? QStringLiteral("none (no readable cache, no fallback file)")
                : QStringLiteral("%1%2, %3 entries%4")
                      .arg(list.source, list.path.isEmpty() ? QString() : QLatin1Char(' ') + list.path)
                      .arg(list.entryCount)
                      .arg(storeText(list)));
        // The entry is a field of its own, quoted: its quotes cannot end it.
        escapedRow("Matched entry", list.matchedEntry ? QStringLiteral("'%1' (line %2)")
                                                            .arg(printableField(*list.matchedEntry))
                                                            .arg(list.matchedLine.value_or(0))
                                                      : QStringLiteral("none"));
    }
    row("Failure counter", QStringLiteral("before %1, after %2")
                               .arg(countText(run.failureCountBefore), countText(run.failureCountAfter)));
    if (!run.dialog.isEmpty())
        row("Dialog", run.dialog);
    if (run.noticeRequestWithdrawn)
        row("Notice request",
            QStringLiteral("stored by --request-notice, removed again (no notice was shown)"));
    // Success is asked first, then an error that kept the check from finishing, and what is left
    // is a failed check. toJson() picks its "outcome" in the same order, so a change here belongs
    // there too.
    if (run.passed) {
        row("Outcome", QStringLiteral("success"));
    } else if (!run.error.empty()) {
        row("Outcome", QStringLiteral("error: the check did not finish"));
        rowOfLines("Error", utf8(run.error));
    } else {
        row("Outcome", QStringLiteral("failed"));
        rowOfLines("Log line", utf8(run.logLine));
        // Only the first line of the exception fits a row; toJson() keeps the whole text.
        row("Exception", firstLine(run.exception));
    }
    // A run without trials and one whose trials gave no results look the same here, as neither
    // prints a row. The JSON tells them apart through trialsRun.
    for (const TrialResult& trial : run.trials)
        row("Tried", trialText(trial));
    // Worked out at printing time from the run as it now stands. That is why runCheckCommand()
    // calls tryCandidateSteps() before it prints: results added later would not reach the
    // conclusion.
    const Conclusion conclusion = conclude(conclusionFacts(run));
    row("Conclusion", conclusion.sentence);
    // Only NotTried earns the mark; in every other state the step is printed without a remark.
    row("Next step", conclusion.trial == NextStepTrial::NotTried
                         ? conclusion.nextStep + QStringLiteral(" (not tried)")
                         : conclusion.nextStep);
    return text;
}

// Leaves nothing out for privacy: paths, the environment and error texts go in as they are. With
// --share, runCheckCommand() passes the finished object through sharedReport(), so a new key that
// can carry a path or a name has to be considered there as well.
QJsonObject toJson(const CheckRun& run)
{
    // Computed once and used for both the conclusion and situationFacts, so that the facts in the
    // report are the ones its conclusion was drawn from.
    const ConclusionFacts facts = conclusionFacts(run);
    const SystemFacts& system = run.system;
    // Keyed by variable name: if a name came twice, the later value would replace the earlier one,
    // while the text report would print a row for each.
    QJsonObject environment;
    for (const auto& variable : system.openglEnvironment)
        environment[variable.first] = variable.second;
    QJsonObject systemJson{
        {QStringLiteral("qtRuntimeVersion"), system.qtRuntimeVersion},
        {QStringLiteral("qtBuildVersion"), system.qtBuildVersion},
        {QStringLiteral("os"), system.os},
        {QStringLiteral("kernel"), system.kernel},
        {QStringLiteral("cpuArchitecture"), system.cpuArchitecture},
        {QStringLiteral("qtPlatform"), orNull(system.qtPlatform)},
        {QStringLiteral("sessionType"), orNull(system.sessionType)},
        {QStringLiteral("display"), orNull(system.display)},
        {QStringLiteral("waylandDisplay"), orNull(system.waylandDisplay)},
        {QStringLiteral("openglEnvironment"), environment},
        {QStringLiteral("qtPlatformChosenByTool"), system.qtPlatformChosenByTool},
    };

    // The object has the same keys whether or not the probe answered. "ok" tells which it was, and
    // without an answer every key but "ok" and "error" is null.
    QJsonObject probe{{QStringLiteral("ok"), run.probe.has_value()}};
    const std::optional<Norvane::Ogl::OglInfo>& info = run.probe;
    // Takes a getter of OglInfo as a member pointer, so that the null test for a missing probe is
    // written once. A getter that returns an empty string also gives null, because the result goes
    // through orNull().
    const auto text = [&info](std::string (Norvane::Ogl::OglInfo::*field)() const) {
        return info ? orNull(utf8(((*info).*field)())) : QJsonValue(QJsonValue::Null);
    };
    // A failed probe always gives a string here, even an empty one, since the value does not go
    // through orNull(); null is kept for a probe that answered.
    probe[QStringLiteral("error")] = info ? QJsonValue(QJsonValue::Null) : QJsonValue(utf8(run.probeError));
    probe[QStringLiteral("majorVersion")] =
        info ? QJsonValue(info->majorVersion()) : QJsonValue(QJsonValue::Null);
    probe[QStringLiteral("minorVersion")] =
        info ? QJsonValue(info->minorVersion()) : QJsonValue(QJsonValue::Null);
    probe[QStringLiteral("version")] = text(&Norvane::Ogl::OglInfo::versionString);
    probe[QStringLiteral("renderer")] = text(&Norvane::Ogl::OglInfo::renderer);
    probe[QStringLiteral("vendor")] = text(&Norvane::Ogl::OglInfo::vendor);
    probe[QStringLiteral("profile")] = text(&Norvane::Ogl::OglInfo::profile);
    probe[QStringLiteral("attempt")] = text(&Norvane::Ogl::OglInfo::attempt);
    probe[QStringLiteral("glslVersion")] = text(&Norvane::Ogl::OglInfo::glslVersion);
    // Null without an attempt, for the same reason that formatReport() leaves out its Context row:
    // a plain 0 would read as a context without extensions.
    probe[QStringLiteral("extensionCount")] =
        info && !info->attempt().empty() ? QJsonValue(info->extensionCount()) : QJsonValue(QJsonValue::Null);
    // Keeps "not known" apart from "not software": the two keys below are null without a probe
    // answer, and otherwise hold the verdict and its source. One arm must be an optional by type,
    // since a plain SoftwareRasteriser and nullopt have no common type.
    const std::optional<SoftwareRasteriser> software =
        info ? std::optional<SoftwareRasteriser>(softwareRasteriser(*info)) : std::nullopt;
    probe[QStringLiteral("softwareRasterizer")] =
        software ? QJsonValue(software->software) : QJsonValue(QJsonValue::Null);
    probe[QStringLiteral("softwareRasterizerSource")] =
        software ? QJsonValue(software->source) : QJsonValue(QJsonValue::Null);

    QJsonValue blockList(QJsonValue::Null);
    if (run.blockList) {
        const BlockListReport& list = *run.blockList;
        blockList = QJsonObject{
            {QStringLiteral("url"), list.url},
            {QStringLiteral("source"), list.source},
            {QStringLiteral("path"), orNull(list.path)},
            {QStringLiteral("entries"), list.entryCount},
            {QStringLiteral("matchedEntry"), orNull(list.matchedEntry)},
            {QStringLiteral("matchedLine"), orNull(list.matchedLine)},
            {QStringLiteral("cacheUpdated"), list.cacheUpdated},
            {QStringLiteral("cachePath"), orNull(list.cachePath)},
            {QStringLiteral("cacheAgeSeconds"),
             list.cacheAgeSeconds ? QJsonValue(double(*list.cacheAgeSeconds)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("download"),
             QJsonObject{{QStringLiteral("verdict"), list.verdict},
                         {QStringLiteral("verdictText"), list.verdictText},
                         {QStringLiteral("httpStatus"), orNull(list.httpStatus)},
                         {QStringLiteral("reasonPhrase"), orNull(list.httpReason)},
                         {QStringLiteral("bytesReceived"), double(list.bytesReceived)},
                         {QStringLiteral("error"), orNull(list.networkError)},
                         {QStringLiteral("route"), list.route},
                         {QStringLiteral("proxy"), orNull(list.proxy)},
                         {QStringLiteral("tls"), list.tls}}},
        };
    }

    // Each key is present in every report, with null for what is unknown, so a reader need not
    // test for missing keys. A QJsonObject keeps its keys sorted, so the order written here does
    // not show in the output. remoteSession is derived from the same string as remoteSessionKind,
    // so the two cannot disagree, and fleetJson() gets a renderer only from a probe that answered.
    return QJsonObject{
        {QStringLiteral("schemaVersion"), reportSchemaVersion},
        {QStringLiteral("tool"),
         QJsonObject{{QStringLiteral("name"), QStringLiteral("opengl-check")},
                     {QStringLiteral("version"), QStringLiteral(OPENGL_CHECK_VERSION)},
                     {QStringLiteral("libraryVersion"), QStringLiteral(OPENGLSWITCHER_VERSION)}}},
        {QStringLiteral("time"), run.time.toString(Qt::ISODate)},
        {QStringLiteral("system"), systemJson},
        {QStringLiteral("strategy"), strategyName(run.options.strategy)},
        {QStringLiteral("proxySetting"), run.options.proxySetting},
        {QStringLiteral("server"), run.serverBase},
        {QStringLiteral("settingsFile"), orNull(run.settingsFile)},
        {QStringLiteral("sysfsRoot"), run.sysfsRoot},
        {QStringLiteral("sysfsRootFromEnvironment"), run.sysfsRootFromEnvironment},
        {QStringLiteral("readOnlyCopies"), orNull(run.options.readOnlyCopiesIn)},
        {QStringLiteral("readOnlyCacheNotCopied"), orNull(run.options.readOnlyCacheNotCopied)},
        {QStringLiteral("probe"), probe},
        {QStringLiteral("gpus"), gpusJson(run.gpus)},
        {QStringLiteral("contextDevice"), contextDeviceJson(contextDeviceOf(run), run.gpus)},
        {QStringLiteral("directRendering"), info && info->device().directRendering()
                                                ? QJsonValue(*info->device().directRendering())
                                                : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("glIntegration"), orNull(run.glIntegration.integration)},
        {QStringLiteral("xServerHasGlx"), run.glIntegration.xServerHasGlx
                                              ? QJsonValue(*run.glIntegration.xServerHasGlx)
                                              : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("xwayland"), run.xwayland ? QJsonValue(*run.xwayland) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("driverLoaderMessages"), QJsonArray::fromStringList(run.driverLoaderLines)},
        {QStringLiteral("driverLibraries"),
         QJsonObject{
             {QStringLiteral("glxVendors"), QJsonArray::fromStringList(run.driverLibraries.glxVendors)},
             {QStringLiteral("mesaDrivers"), QJsonArray::fromStringList(run.driverLibraries.mesaDrivers)},
             {QStringLiteral("missingMesaDrivers"),
              QJsonArray::fromStringList(run.driverLibraries.missingMesa)},
             {QStringLiteral("searchedDirectories"),
              QJsonArray::fromStringList(run.driverLibraries.searchedDirs)}}},
        {QStringLiteral("remoteSession"), !run.session.remoteSession.isEmpty()},
        {QStringLiteral("remoteSessionKind"), orNull(run.session.remoteSession)},
        {QStringLiteral("sandbox"), orNull(run.session.sandbox)},
        {QStringLiteral("sandboxApp"), orNull(run.session.sandboxApp)},
        {QStringLiteral("conclusion"), conclusionJson(conclude(facts))},
        {QStringLiteral("situationFacts"), situationFactsJson(run, facts)},
        {QStringLiteral("trials"),
         run.trialsRun ? QJsonValue(trialsJson(run.trials)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("blockList"), blockList},
        {QStringLiteral("failureCount"),
         QJsonObject{{QStringLiteral("before"), orNull(run.failureCountBefore)},
                     {QStringLiteral("after"), orNull(run.failureCountAfter)}}},
        {QStringLiteral("noticeRequestWithdrawn"), run.noticeRequestWithdrawn},
        {QStringLiteral("dialog"), orNull(run.dialog)},
        {QStringLiteral("cause"), orNull(run.cause)},
        {QStringLiteral("outcome"), run.passed          ? QStringLiteral("success")
                                    : run.error.empty() ? QStringLiteral("failed")
                                                        : QStringLiteral("error")},
        {QStringLiteral("logLine"), orNull(utf8(run.logLine))},
        {QStringLiteral("exception"), orNull(utf8(run.exception))},
        {QStringLiteral("error"), orNull(utf8(run.error))},
        {QStringLiteral("fleet"),
         fleetJson(run.fleet, info ? std::optional<std::string>(info->renderer()) : std::nullopt)},
    };
}

} // namespace OpenglCheck
