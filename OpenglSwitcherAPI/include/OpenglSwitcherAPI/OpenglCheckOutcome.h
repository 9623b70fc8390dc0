// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <OpenglSwitcherAPI/OpenglTypes.h>
#include <OpenglSwitcherAPI/openglswitcherapi_export.h>

#include <QString>

#include <boost/exception/info.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Norvane::App {

/// @cond internal
namespace detail {
struct OpenglCheckOutcomeData;
struct OpenglCheckOutcomeAccess;
} // namespace detail
/// @endcond

/// What one start-up check found: how the version probe answered, and under Strict what the
/// renderer block list said, with the cause of failure that the error dialog should explain.
///
/// A host gets it from the exception of a failed check,
/// `boost::get_error_info<OpenglCheckOutcomeInfo>(e)`, or after any check from the overload of
/// InitializeOpengl() that fills one in.
///
/// A value type. Copies are cheap and share one record that never changes after the check has
/// made it. Its only member is a pointer to that record, which lives inside the library, so a
/// later version can learn more about a check without changing the size or the layout that a
/// host was compiled against. A default-constructed outcome describes no check (isNull()).
/// @since 1.1
class OpenglCheckOutcome
{
public:
    /// How the probe answered the check's version query.
    enum class Probe : std::int32_t {
        Supported = 0,          ///< OpenGL 3 or later: the version test passed.
        UnsupportedVersion = 1, ///< a version of 2 or less (zero and negative values included)
        ThrewStdException = 2,  ///< the query threw a std::exception
        ThrewOther = 3,         ///< the query threw something that is not a std::exception
    };

    /// What became of the block-list download. A later version may add values: give a switch
    /// over it a default branch.
    enum class DownloadVerdict : std::int32_t {
        Taken = 0,          ///< a whole list (200 OK, identity coding, exactly its Content-Length)
        Empty = 1,          ///< a whole answer without a body: nothing to store
        NotOk = 2,          ///< any status but 200 OK
        Coded = 3,          ///< a Content-Encoding other than identity
        NoLength = 4,       ///< no Content-Length, so nothing told a cut body from a whole one
        TooLarge = 5,       ///< announced or sent more than the library reads
        Incomplete = 6,     ///< ended shorter or longer than its Content-Length
        NetworkError = 7,   ///< the connection failed (see downloadError())
        TimedOut = 8,       ///< no whole answer within the 2000 ms the check waits
        TransferCoded = 9,  ///< a Transfer-Encoding: the body was not framed by its Content-Length alone
        HeadTooLarge = 10,  ///< the status line and headers did not end within their bound
        Malformed = 11,     ///< not an HTTP/1.x answer, or headers that contradict themselves
        InvalidServer = 12, ///< the server address is unusable, so no request was made
        Untrusted = 13,     ///< an https:// server whose certificate is not trusted or not its name's (2.0)
    };

    /// How the download reached its server: the proxy the host's Qt network access would use.
    /// @since 2.0
    enum class DownloadRoute : std::int32_t {
        Direct = 0,      ///< no proxy
        HttpProxy = 1,   ///< an HTTP proxy (a CONNECT tunnel for https://)
        Socks5Proxy = 2, ///< a SOCKS5 proxy, which also looked the server's name up
    };

    /// The file whose entries the renderer was matched against.
    ///
    /// NoList was called None before 2.0.0, a name that X11's <X11/X.h> defines as a macro, so a
    /// host that included X11 first could not compile this header. The value (0) is unchanged:
    /// binaries built against 1.x read it as before; only sources that name it change.
    enum class ListSource : std::int32_t {
        NoList = 0,   ///< neither file could be read: the list was empty
        Cache = 1,    ///< the cache in the application's writable data directory
        Fallback = 2, ///< "DevicesList" in the current directory
        Download = 3, ///< the downloaded list itself, held in memory: it was whole but could not be
                      ///< stored, and no older cache could be read
    };

    /// An outcome that describes no check.
    OPENGLSWITCHERAPI_EXPORT OpenglCheckOutcome();
    /// Copies share the record, which never changes; a moved-from outcome describes no check.
    ///@{
    OPENGLSWITCHERAPI_EXPORT OpenglCheckOutcome(const OpenglCheckOutcome& other);
    OPENGLSWITCHERAPI_EXPORT OpenglCheckOutcome(OpenglCheckOutcome&& other) noexcept;
    OPENGLSWITCHERAPI_EXPORT OpenglCheckOutcome& operator=(const OpenglCheckOutcome& other);
    OPENGLSWITCHERAPI_EXPORT OpenglCheckOutcome& operator=(OpenglCheckOutcome&& other) noexcept;
    ///@}
    OPENGLSWITCHERAPI_EXPORT ~OpenglCheckOutcome();

    /// True for a default-constructed outcome, which no check has filled in. Every other query
    /// then gives its default: not passed, no cause, Tolerant, no block list.
    OPENGLSWITCHERAPI_EXPORT bool isNull() const;

    /// Whether the check passed (and returned Success).
    OPENGLSWITCHERAPI_EXPORT bool passed() const;

    /// The cause the error dialog should explain; empty when the check passed.
    /// UnsupportedOpenglVersion for a version below 3, UnknownOpenglError for a probe that threw,
    /// ProblematicDriver for a renderer on the block list after a passed probe. When the probe
    /// failed, its cause wins, whatever the block list says.
    OPENGLSWITCHERAPI_EXPORT std::optional<CauseOfFailure> causeOfFailure() const;

    /// The strategy the check ran under: Strict, or Tolerant for every other value.
    OPENGLSWITCHERAPI_EXPORT InitializationStrategy strategy() const;

    /// The reason of the check's log line, byte for byte: empty when the check passed and when
    /// only the block list failed it.
    OPENGLSWITCHERAPI_EXPORT std::string failureReason() const;

    /// The counter value the check prepared: the one in the log line of a failed check (the
    /// stored counter after a failed probe, 0 or 1 after a passed one), or the one it stored
    /// after a passed check.
    OPENGLSWITCHERAPI_EXPORT int failureCount() const;

    /// How the probe answered the version query.
    OPENGLSWITCHERAPI_EXPORT Probe probe() const;

    /// The major OpenGL version the probe reported; empty when the query threw.
    OPENGLSWITCHERAPI_EXPORT std::optional<int> openglVersion() const;

    /// The renderer string that the block list was matched against (UTF-8). Empty when the
    /// block list was not consulted: a Tolerant check does not ask the probe for its renderer.
    OPENGLSWITCHERAPI_EXPORT std::optional<std::string> renderer() const;

    /// Whether the check showed the one-shot driver-update notice.
    OPENGLSWITCHERAPI_EXPORT bool noticeShown() const;

    /// Whether the check consulted the renderer block list, which it does under Strict only.
    /// The queries below describe that step; without it they give their defaults.
    OPENGLSWITCHERAPI_EXPORT bool blockListConsulted() const;

    /// What became of the download.
    OPENGLSWITCHERAPI_EXPORT DownloadVerdict downloadVerdict() const;

    /// The same in a few English words ("taken", "timed out", ...), for logs and reports.
    OPENGLSWITCHERAPI_EXPORT std::string downloadVerdictText() const;

    /// How the download went: directly, or through which kind of proxy.
    /// @since 2.0
    OPENGLSWITCHERAPI_EXPORT DownloadRoute downloadRoute() const;

    /// The proxy's host and port ("proxy.example:3128", "[::1]:1080"), without its credentials;
    /// empty for a direct download.
    /// @since 2.0
    OPENGLSWITCHERAPI_EXPORT QString downloadProxy() const;

    /// Whether the download was asked for over TLS (an https:// server).
    /// @since 2.0
    OPENGLSWITCHERAPI_EXPORT bool downloadOverTls() const;

    /// The server's HTTP status; empty when no status line arrived.
    OPENGLSWITCHERAPI_EXPORT std::optional<int> httpStatus() const;

    /// The words after the HTTP status on the server's status line ("Not Found"), as it sent them;
    /// empty when no status line arrived. They come from the server: escape them before printing.
    OPENGLSWITCHERAPI_EXPORT QString httpReasonPhrase() const;

    /// The body bytes that arrived before the download ended.
    OPENGLSWITCHERAPI_EXPORT std::int64_t downloadBytesReceived() const;

    /// The network's error text, e.g. "Connection refused"; empty when there was none.
    OPENGLSWITCHERAPI_EXPORT QString downloadError() const;

    /// Whether the downloaded list replaced the cache file.
    OPENGLSWITCHERAPI_EXPORT bool cacheUpdated() const;

    /// The file whose entries the renderer was matched against.
    OPENGLSWITCHERAPI_EXPORT ListSource listSource() const;

    /// That file's path (the fallback's is the relative "DevicesList"); empty for ListSource::NoList.
    OPENGLSWITCHERAPI_EXPORT QString listPath() const;

    /// How many entries that file gave (blank lines do not count).
    OPENGLSWITCHERAPI_EXPORT int listEntryCount() const;

    /// Whether an entry of the list occurs in the renderer string.
    OPENGLSWITCHERAPI_EXPORT bool rendererBlocked() const;

    /// The first entry that occurs in the renderer string, as the check read it; empty when
    /// none does.
    OPENGLSWITCHERAPI_EXPORT std::optional<QString> matchedEntry() const;

    /// That entry's line in listPath(), counting from 1; empty when no entry matched.
    OPENGLSWITCHERAPI_EXPORT std::optional<int> matchedLine() const;

private:
    friend struct detail::OpenglCheckOutcomeAccess;
    explicit OpenglCheckOutcome(std::shared_ptr<const detail::OpenglCheckOutcomeData> data);

    std::shared_ptr<const detail::OpenglCheckOutcomeData> d;
};

/// The outcome that the exception of a failed check carries:
/// @code
/// catch (const std::logic_error& e) {
///     if (const auto* outcome = boost::get_error_info<Norvane::App::OpenglCheckOutcomeInfo>(e))
///         cause = outcome->causeOfFailure().value();
/// }
/// @endcode
/// An exception without it did not come from the check's own failure report (a misuse of the
/// check, or a host service's exception).
/// @since 1.1
using OpenglCheckOutcomeInfo = boost::error_info<struct OpenglCheckOutcomeTag, OpenglCheckOutcome>;

/// A one-line summary of the outcome, which boost::diagnostic_information() shows for the
/// exception of a failed check.
/// @since 1.1
OPENGLSWITCHERAPI_EXPORT std::string to_string(const OpenglCheckOutcome& outcome);

} // namespace Norvane::App
