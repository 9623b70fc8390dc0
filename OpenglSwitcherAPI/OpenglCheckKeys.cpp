// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The one table of the outcome's names: every form a verdict, a list source, a route or a cause
// takes outside the library (the outcome's summary, opengl-check's text and JSON, the report's
// schema) is looked up here, so none of them can drift from another.

#include <OpenglSwitcherAPI/OpenglCheckKeys.h>

#include "OpenglCheckKeys_p.h"

#include <iterator>

namespace Norvane::App {
namespace {

using Verdict = OpenglCheckOutcome::DownloadVerdict;
using Source = OpenglCheckOutcome::ListSource;
using Route = OpenglCheckOutcome::DownloadRoute;
using BlockList::AnswerVerdict;

// One verdict in its three forms. publicVerdict() searches by answer and machineKey() by verdict,
// so one row serves both directions and neither column may hold the same value twice: both scans
// stop at the first match.
struct VerdictRow
{
    BlockList::AnswerVerdict answer;
    Verdict verdict;
    const char* key;
};

// A finished download is never pending; should one be, it reads as the network error it would
// have ended in.
constexpr VerdictRow verdicts[] = {
    {BlockList::AnswerVerdict::Taken, Verdict::Taken, "taken"},
    {BlockList::AnswerVerdict::Empty, Verdict::Empty, "empty"},
    {BlockList::AnswerVerdict::NotOk, Verdict::NotOk, "not-ok"},
    {BlockList::AnswerVerdict::Coded, Verdict::Coded, "coded"},
    {BlockList::AnswerVerdict::NoLength, Verdict::NoLength, "no-length"},
    {BlockList::AnswerVerdict::TooLarge, Verdict::TooLarge, "too-large"},
    {BlockList::AnswerVerdict::Incomplete, Verdict::Incomplete, "incomplete"},
    {BlockList::AnswerVerdict::NetworkError, Verdict::NetworkError, "network-error"},
    {BlockList::AnswerVerdict::TimedOut, Verdict::TimedOut, "timed-out"},
    {BlockList::AnswerVerdict::TransferCoded, Verdict::TransferCoded, "transfer-coded"},
    {BlockList::AnswerVerdict::HeadTooLarge, Verdict::HeadTooLarge, "head-too-large"},
    {BlockList::AnswerVerdict::Malformed, Verdict::Malformed, "malformed"},
    {BlockList::AnswerVerdict::InvalidServer, Verdict::InvalidServer, "invalid-server"},
    {BlockList::AnswerVerdict::Untrusted, Verdict::Untrusted, "untrusted"},
};

struct SourceRow
{
    BlockList::BlockListOutcome::Source step;
    Source source;
    const char* key;
};

// The library's None becomes the public NoList, while its key stays "none": the key follows the
// table, not the spelling of the enumerator.
constexpr SourceRow sources[] = {
    {BlockList::BlockListOutcome::Source::None, Source::NoList, "none"},
    {BlockList::BlockListOutcome::Source::Cache, Source::Cache, "cache"},
    {BlockList::BlockListOutcome::Source::Fallback, Source::Fallback, "fallback"},
    {BlockList::BlockListOutcome::Source::Download, Source::Download, "download"},
};

struct RouteRow
{
    BlockList::DownloadRoute::Kind kind;
    Route route;
    const char* key;
};

// The keys of the proxy routes name only the protocol: HttpProxy gives "http", Socks5Proxy gives
// "socks5".
constexpr RouteRow routes[] = {
    {BlockList::DownloadRoute::Kind::Direct, Route::Direct, "direct"},
    {BlockList::DownloadRoute::Kind::HttpProxy, Route::HttpProxy, "http"},
    {BlockList::DownloadRoute::Kind::Socks5Proxy, Route::Socks5Proxy, "socks5"},
};

// Two columns are enough here: causeOfFailure() already yields the public CauseOfFailure, so there
// is no internal value to translate.
struct CauseRow
{
    CauseOfFailure cause;
    const char* key;
};

constexpr CauseRow causes[] = {
    {ObsoleteDriver, "obsolete-driver"},          {UnsupportedOpenglVersion, "unsupported-opengl-version"},
    {DamagedRenderer, "damaged-renderer"},        {ProblematicDriver, "problematic-driver"},
    {UnknownOpenglError, "unknown-opengl-error"},
};

} // namespace

namespace detail {

OpenglCheckOutcome::DownloadVerdict publicVerdict(BlockList::AnswerVerdict verdict)
{
    for (const VerdictRow& row : verdicts)
        if (row.answer == verdict)
            return row.verdict;
    // An AnswerVerdict without a row also ends here, without any error, so a new enumerator needs
    // its row in the same change.
    return Verdict::NetworkError;
}

OpenglCheckOutcome::ListSource publicSource(BlockList::BlockListOutcome::Source source)
{
    for (const SourceRow& row : sources)
        if (row.step == source)
            return row.source;
    // NoList also makes to_string() leave out the list's path.
    return Source::NoList;
}

OpenglCheckOutcome::DownloadRoute publicRoute(BlockList::DownloadRoute::Kind kind)
{
    for (const RouteRow& row : routes)
        if (row.kind == kind)
            return row.route;
    // Only the public route falls back here. downloadProxy() tests the internal kind itself, so a
    // kind without a row would read as Direct and still give a proxy address.
    return Route::Direct;
}

} // namespace detail

// The overloads return pointers to string literals: they stay valid for the whole run and the
// caller must not free them.
const char* machineKey(CauseOfFailure cause)
{
    for (const CauseRow& row : causes)
        if (row.cause == cause)
            return row.key;
    // Null marks a value outside the table; a caller that may hold one has to test for it before
    // building a string from the result.
    return nullptr;
}

const char* machineKey(OpenglCheckOutcome::DownloadVerdict verdict)
{
    for (const VerdictRow& row : verdicts)
        if (row.verdict == verdict)
            return row.key;
    return nullptr;
}

// to_string() appends this result without a null test. That holds because listSource() yields
// either a source from a row or NoList, and NoList has a row too; removing a row would break it.
const char* machineKey(OpenglCheckOutcome::ListSource source)
{
    for (const SourceRow& row : sources)
        if (row.source == source)
            return row.key;
    return nullptr;
}

const char* machineKey(OpenglCheckOutcome::DownloadRoute route)
{
    for (const RouteRow& row : routes)
        if (row.route == route)
            return row.key;
    return nullptr;
}

} // namespace Norvane::App
