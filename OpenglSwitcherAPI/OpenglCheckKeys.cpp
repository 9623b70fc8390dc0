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
using detail::AnswerVerdict;

// Ties an internal verdict to its public counterpart and its key, so that publicVerdict() and
// machineKey() read the same row. A verdict without a row drops to the default return of either
// lookup.
struct VerdictRow
{
    AnswerVerdict answer;
    Verdict verdict;
    const char* key;
};

// A finished download is never pending; should one be, it reads as the network error it would
// have ended in.
constexpr VerdictRow verdicts[] = {
    {AnswerVerdict::Taken, Verdict::Taken, "taken"},
    {AnswerVerdict::Empty, Verdict::Empty, "empty"},
    {AnswerVerdict::NotOk, Verdict::NotOk, "not-ok"},
    {AnswerVerdict::Coded, Verdict::Coded, "coded"},
    {AnswerVerdict::NoLength, Verdict::NoLength, "no-length"},
    {AnswerVerdict::TooLarge, Verdict::TooLarge, "too-large"},
    {AnswerVerdict::Incomplete, Verdict::Incomplete, "incomplete"},
    {AnswerVerdict::NetworkError, Verdict::NetworkError, "network-error"},
    {AnswerVerdict::TimedOut, Verdict::TimedOut, "timed-out"},
    {AnswerVerdict::TransferCoded, Verdict::TransferCoded, "transfer-coded"},
    {AnswerVerdict::HeadTooLarge, Verdict::HeadTooLarge, "head-too-large"},
    {AnswerVerdict::Malformed, Verdict::Malformed, "malformed"},
    {AnswerVerdict::InvalidServer, Verdict::InvalidServer, "invalid-server"},
    {AnswerVerdict::Untrusted, Verdict::Untrusted, "untrusted"},
};

struct SourceRow
{
    detail::BlockListOutcome::Source step;
    Source source;
    const char* key;
};

// The step's None is public as NoList but keeps the key "none".
constexpr SourceRow sources[] = {
    {detail::BlockListOutcome::Source::None, Source::NoList, "none"},
    {detail::BlockListOutcome::Source::Cache, Source::Cache, "cache"},
    {detail::BlockListOutcome::Source::Fallback, Source::Fallback, "fallback"},
    {detail::BlockListOutcome::Source::Download, Source::Download, "download"},
};

struct RouteRow
{
    detail::DownloadRoute::Kind kind;
    Route route;
    const char* key;
};

// The proxy kinds have keys shorter than their enumerators, "http" and "socks5"; whatever reads
// the keys outside the library depends on this spelling.
constexpr RouteRow routes[] = {
    {detail::DownloadRoute::Kind::Direct, Route::Direct, "direct"},
    {detail::DownloadRoute::Kind::HttpProxy, Route::HttpProxy, "http"},
    {detail::DownloadRoute::Kind::Socks5Proxy, Route::Socks5Proxy, "socks5"},
};

// Causes have no internal twin here, so a row pairs only the public value with its key.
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

// Walks the rows from the top and returns the public value of the first match:
// AnswerVerdict::TimedOut, for instance, is found in the ninth row.
OpenglCheckOutcome::DownloadVerdict publicVerdict(AnswerVerdict verdict)
{
    for (const VerdictRow& row : verdicts)
        if (row.answer == verdict)
            return row.verdict;
    return Verdict::NetworkError;
}

OpenglCheckOutcome::ListSource publicSource(BlockListOutcome::Source source)
{
    for (const SourceRow& row : sources)
        if (row.step == source)
            return row.source;
    // A source without a row reads as if no list had been used.
    return Source::NoList;
}

OpenglCheckOutcome::DownloadRoute publicRoute(DownloadRoute::Kind kind)
{
    for (const RouteRow& row : routes)
        if (row.kind == kind)
            return row.route;
    // A kind without a row reads as a direct connection, so a new proxy kind needs its row before
    // it can be reported correctly.
    return Route::Direct;
}

} // namespace detail

// The result points to a string literal: it stays valid for the whole run and is not the caller's
// to free. A value without a row gives nullptr, here and in the overloads below.
const char* machineKey(CauseOfFailure cause)
{
    for (const CauseRow& row : causes)
        if (row.cause == cause)
            return row.key;
    return nullptr;
}

// Searches the public column of the table that publicVerdict() searches by its internal one, so a
// verdict from there finds its key.
const char* machineKey(OpenglCheckOutcome::DownloadVerdict verdict)
{
    for (const VerdictRow& row : verdicts)
        if (row.verdict == verdict)
            return row.key;
    return nullptr;
}

// to_string() appends this result without a null check. That holds because publicSource() returns
// only values that have a row, its default NoList included.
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
