// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include <OpenglSwitcherAPI/EscapedText.h>
#include <OpenglSwitcherAPI/OpenglCheckKeys.h>
#include <OpenglSwitcherAPI/OpenglCheckOutcome.h>

#include "OpenglCheckKeys_p.h"
#include "OpenglCheckOutcome_p.h"

#include <string>

namespace Norvane::App {
namespace detail {

// Derives the cause from the record instead of storing it, so the two cannot disagree. The order
// matters: passed is tested first, then the probe, and the block list is blamed only when the
// probe leaves no other explanation.
std::optional<CauseOfFailure> causeOfFailure(const OpenglCheckOutcomeData& data)
{
    if (data.passed)
        return std::nullopt;
    switch (data.probe) {
    case OpenglCheckOutcome::Probe::UnsupportedVersion:
        return UnsupportedOpenglVersion;
    case OpenglCheckOutcome::Probe::ThrewStdException:
    case OpenglCheckOutcome::Probe::ThrewOther:
        return UnknownOpenglError;
    // Leaves the switch for the block-list case below. With no default label, a compiler that
    // warns about unhandled enumerators can point here when Probe grows.
    case OpenglCheckOutcome::Probe::Supported:
        break;
    }
    // A passed probe fails the check only through the block list.
    return ProblematicDriver;
}

// Moves the finished record into shared, const storage. From here on nobody changes it, so copies
// of the outcome can share one record without locking.
OpenglCheckOutcome OpenglCheckOutcomeAccess::make(OpenglCheckOutcomeData data)
{
    return OpenglCheckOutcome(std::make_shared<const OpenglCheckOutcomeData>(std::move(data)));
}

} // namespace detail

namespace {

using BlockList::BlockListOutcome;

// A default or moved-from outcome has no record; its queries read an empty one.
const detail::OpenglCheckOutcomeData& recordOf(const std::shared_ptr<const detail::OpenglCheckOutcomeData>& d)
{
    // Created once, on first use, and kept until the program ends, so the returned reference stays
    // valid. For a real record the reference lasts only as long as some outcome holds it.
    static const detail::OpenglCheckOutcomeData noCheck{};
    return d ? *d : noCheck;
}

// The list's bytes come from the network and the renderer from the driver: a summary that ends up
// in a log or on a terminal carries none of their controls, and a quote of theirs cannot end
// their field to forge the ones after it. The tool prints them with the same escaper.
std::string printable(const QString& text, QChar quote = QChar())
{
    // The default quote is the null character, which the escaper turns into \x00 anyway, so it
    // adds nothing. With a single quote given, the text a'b comes out as a\x27b.
    return EscapedText::escaped(text, quote).toStdString();
}

// Gives the enumerator's C++ spelling for the summary, such as ProblematicDriver, where
// machineKey() gives "problematic-driver".
const char* causeName(CauseOfFailure cause)
{
    switch (cause) {
    case ObsoleteDriver:
        return "ObsoleteDriver";
    case UnsupportedOpenglVersion:
        return "UnsupportedOpenglVersion";
    case DamagedRenderer:
        return "DamagedRenderer";
    case ProblematicDriver:
        return "ProblematicDriver";
    case UnknownOpenglError:
        return "UnknownOpenglError";
    }
    // Reached only by a value outside the enumeration; a real string keeps the concatenation in
    // to_string() defined, which a null pointer would not.
    return "?";
}

const char* probeName(OpenglCheckOutcome::Probe probe)
{
    switch (probe) {
    case OpenglCheckOutcome::Probe::Supported:
        return "supported version";
    case OpenglCheckOutcome::Probe::UnsupportedVersion:
        return "unsupported version";
    case OpenglCheckOutcome::Probe::ThrewStdException:
        return "threw a std::exception";
    case OpenglCheckOutcome::Probe::ThrewOther:
        return "threw an exception that is not a std::exception";
    }
    return "?";
}

} // namespace

OpenglCheckOutcome::OpenglCheckOutcome() = default;
OpenglCheckOutcome::OpenglCheckOutcome(const OpenglCheckOutcome& other) = default;
// Moving a shared_ptr leaves the source empty, so a moved-from outcome answers isNull() with true
// and can still be queried.
OpenglCheckOutcome::OpenglCheckOutcome(OpenglCheckOutcome&& other) noexcept = default;
OpenglCheckOutcome& OpenglCheckOutcome::operator=(const OpenglCheckOutcome& other) = default;
OpenglCheckOutcome& OpenglCheckOutcome::operator=(OpenglCheckOutcome&& other) noexcept = default;
OpenglCheckOutcome::~OpenglCheckOutcome() = default;

OpenglCheckOutcome::OpenglCheckOutcome(std::shared_ptr<const detail::OpenglCheckOutcomeData> data)
    : d(std::move(data))
{}

bool OpenglCheckOutcome::isNull() const
{
    return !d;
}

bool OpenglCheckOutcome::passed() const
{
    return recordOf(d).passed;
}

std::optional<CauseOfFailure> OpenglCheckOutcome::causeOfFailure() const
{
    // Tests d itself instead of using recordOf(): the empty record would run through the probe
    // switch, which could name a cause for a check that never took place.
    return d ? detail::causeOfFailure(*d) : std::nullopt;
}

InitializationStrategy OpenglCheckOutcome::strategy() const
{
    return recordOf(d).strategy;
}

std::string OpenglCheckOutcome::failureReason() const
{
    return recordOf(d).failureReason;
}

int OpenglCheckOutcome::failureCount() const
{
    return recordOf(d).failureCount;
}

OpenglCheckOutcome::Probe OpenglCheckOutcome::probe() const
{
    return recordOf(d).probe;
}

std::optional<int> OpenglCheckOutcome::openglVersion() const
{
    return recordOf(d).openglVersion;
}

std::optional<std::string> OpenglCheckOutcome::renderer() const
{
    const auto& blockList = recordOf(d).blockList;
    // An empty optional means that no list was consulted; a renderer string that is itself empty
    // still comes back as a value.
    return blockList ? std::optional<std::string>(blockList->renderer) : std::nullopt;
}

bool OpenglCheckOutcome::noticeShown() const
{
    return recordOf(d).noticeShown;
}

bool OpenglCheckOutcome::blockListConsulted() const
{
    // The presence of this part of the record decides what the download and list queries below
    // return: without it each gives a fixed default.
    return recordOf(d).blockList.has_value();
}

OpenglCheckOutcome::DownloadVerdict OpenglCheckOutcome::downloadVerdict() const
{
    const auto& blockList = recordOf(d).blockList;
    // NetworkError is also the answer when no list was consulted. Ask blockListConsulted() first
    // to tell that from a download that failed.
    return blockList ? detail::publicVerdict(blockList->download.verdict) : DownloadVerdict::NetworkError;
}

std::string OpenglCheckOutcome::downloadVerdictText() const
{
    const auto& blockList = recordOf(d).blockList;
    return blockList ? BlockList::answerVerdictName(blockList->download.verdict) : std::string();
}

OpenglCheckOutcome::DownloadRoute OpenglCheckOutcome::downloadRoute() const
{
    const auto& blockList = recordOf(d).blockList;
    if (!blockList)
        return DownloadRoute::Direct;
    return detail::publicRoute(blockList->download.route.kind);
}

// Gives host:port, or an empty string for a direct route and when no list was consulted.
QString OpenglCheckOutcome::downloadProxy() const
{
    const auto& blockList = recordOf(d).blockList;
    if (!blockList || blockList->download.route.kind == BlockList::DownloadRoute::Kind::Direct)
        return QString();
    const BlockList::DownloadRoute& route = blockList->download.route;
    // A colon in the host means an IPv6 literal, which needs brackets to keep its colons apart
    // from the port's: ::1 with port 1080 gives [::1]:1080, while proxy.local with port 3128 gives
    // proxy.local:3128.
    const QString host = route.proxyHost.contains(QLatin1Char(':'))
                             ? QLatin1Char('[') + route.proxyHost + QLatin1Char(']')
                             : route.proxyHost;
    return host + QLatin1Char(':') + QString::number(route.proxyPort);
}

bool OpenglCheckOutcome::downloadOverTls() const
{
    const auto& blockList = recordOf(d).blockList;
    return blockList && blockList->download.tls;
}

std::optional<int> OpenglCheckOutcome::httpStatus() const
{
    const auto& blockList = recordOf(d).blockList;
    // A stored status of 0 means that no HTTP status is known, so it is never handed out as a
    // number.
    if (!blockList || blockList->download.status == 0)
        return std::nullopt;
    return blockList->download.status;
}

// Handed out as stored, like downloadError(), listPath() and matchedEntry(): only to_string()
// escapes, so code that prints these has to do it itself.
QString OpenglCheckOutcome::httpReasonPhrase() const
{
    const auto& blockList = recordOf(d).blockList;
    return blockList ? blockList->download.reasonPhrase : QString();
}

std::int64_t OpenglCheckOutcome::downloadBytesReceived() const
{
    const auto& blockList = recordOf(d).blockList;
    return blockList ? blockList->download.bytesReceived : 0;
}

QString OpenglCheckOutcome::downloadError() const
{
    const auto& blockList = recordOf(d).blockList;
    return blockList ? blockList->download.errorString : QString();
}

bool OpenglCheckOutcome::cacheUpdated() const
{
    const auto& blockList = recordOf(d).blockList;
    return blockList && blockList->cacheUpdated;
}

OpenglCheckOutcome::ListSource OpenglCheckOutcome::listSource() const
{
    const auto& blockList = recordOf(d).blockList;
    return blockList ? detail::publicSource(blockList->source) : ListSource::NoList;
}

QString OpenglCheckOutcome::listPath() const
{
    const auto& blockList = recordOf(d).blockList;
    return blockList ? blockList->path : QString();
}

int OpenglCheckOutcome::listEntryCount() const
{
    const auto& blockList = recordOf(d).blockList;
    return blockList ? blockList->match.entryCount : 0;
}

bool OpenglCheckOutcome::rendererBlocked() const
{
    const auto& blockList = recordOf(d).blockList;
    return blockList && blockList->blocked();
}

std::optional<QString> OpenglCheckOutcome::matchedEntry() const
{
    if (!rendererBlocked())
        return std::nullopt;
    // A blocked renderer implies a record with a block-list part, so neither d nor the optional
    // needs another test.
    return d->blockList->match.matchedText;
}

std::optional<int> OpenglCheckOutcome::matchedLine() const
{
    if (!rendererBlocked())
        return std::nullopt;
    // Guarded by the same condition as matchedEntry(), so both have a value or neither has;
    // to_string() relies on that when it dereferences the line.
    return d->blockList->match.matchedLine;
}

// Builds one line from the public queries. A check that failed on the version, with no version
// number recorded and a failure count of 2, reads "failed, cause UnsupportedOpenglVersion, probe
// unsupported version, failure count 2".
std::string to_string(const OpenglCheckOutcome& outcome)
{
    if (outcome.isNull())
        return "no OpenGL check";
    std::string text = outcome.passed() ? "passed" : "failed";
    if (const std::optional<CauseOfFailure> cause = outcome.causeOfFailure())
        text += std::string(", cause ") + causeName(*cause);
    text += std::string(", probe ") + probeName(outcome.probe());
    if (const std::optional<int> version = outcome.openglVersion())
        text += " (" + std::to_string(*version) + ")";
    text += ", failure count " + std::to_string(outcome.failureCount());
    // Also protects the dereference of renderer(), which has a value exactly when the list was
    // consulted.
    if (outcome.blockListConsulted()) {
        text +=
            ", renderer '" + printable(QString::fromStdString(*outcome.renderer()), QLatin1Char('\'')) + "'";
        text += ", download " + outcome.downloadVerdictText() + ", list " + machineKey(outcome.listSource());
        // With no list the text stops at "list none". A path is printed without quotes, so only
        // control and look-alike characters and backslashes in it are escaped.
        if (outcome.listSource() != OpenglCheckOutcome::ListSource::NoList)
            text += " " + printable(outcome.listPath());
        text += ", " + std::to_string(outcome.listEntryCount()) + " entries";
        if (const std::optional<QString> entry = outcome.matchedEntry())
            text += ", matched '" + printable(*entry, QLatin1Char('\'')) + "' (line " +
                    std::to_string(*outcome.matchedLine()) + ")";
    }
    return text;
}

} // namespace Norvane::App
