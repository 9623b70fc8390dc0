// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListCurlGet_p.h"

#include "BlockListCurlLibrary_p.h"
#include "BlockListHostNameLookup_p.h"
#include "BlockListHttpHead_p.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace Norvane::BlockList {
namespace {

// CURLE_TOO_LARGE, which the libcurl loaded at run time may give (8.6 and later) though the headers
// this builds with (7.88 on Debian 12) do not name it.
constexpr CURLcode curlTooLarge = CURLcode(100);

using Clock = std::chrono::steady_clock;

// How long an address may try to connect before the next one is tried beside it (the connection
// attempt delay of RFC 8305). curl races IPv6 against IPv4, but within one family a dead address
// must not use up the download's bound (see Get::lookUp).
constexpr auto connectionAttemptDelay = std::chrono::milliseconds(250);

// The words Qt's network layer uses for the same failures, where it has them.
QString socketErrorText(long error)
{
    switch (error) {
    case ECONNREFUSED:
        return QStringLiteral("Connection refused");
    case ETIMEDOUT:
        return QStringLiteral("Connection timed out");
    case ENETUNREACH:
        return QStringLiteral("Network unreachable");
    case EHOSTUNREACH:
        return QStringLiteral("Host unreachable");
    case ECONNRESET:
    case EPIPE:
        return QStringLiteral("Connection closed");
    default:
        return QString::fromLocal8Bit(std::strerror(int(error)));
    }
}

struct SlistFree
{
    void operator()(curl_slist* list) const { curlLibrary()->slistFreeAll(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistFree>;

// Only once curlLibrary() has loaded.
Slist slistOf(std::initializer_list<const char*> items)
{
    const CurlLibrary& curl = *curlLibrary();
    curl_slist* list = nullptr;
    for (const char* item : items) {
        curl_slist* longer = curl.slistAppend(list, item);
        if (!longer) {
            curl.slistFreeAll(list);
            return nullptr;
        }
        list = longer;
    }
    return Slist(list);
}

// An address as CURLOPT_CONNECT_TO takes it; empty for one with a scope (link-local IPv6), which
// only curl's own lookup of the URL's name connects to as it should.
QByteArray literalOf(const ResolvedAddress& resolved)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (resolved.address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&resolved.address);
        if (::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text))
            return QByteArray(text);
    } else if (resolved.address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&resolved.address);
        if (v6->sin6_scope_id == 0 && ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text))
            return '[' + QByteArray(text) + ']';
    }
    return QByteArray();
}

class Get;

// One easy handle: one connection attempt with its GET.
struct Attempt
{
    Get* get = nullptr;
    CURL* easy = nullptr;
    Slist connectTo;
    bool attached = false;
    bool done = false;
    CURLcode code = CURLE_OK;
    long osError = 0;
    char errorText[CURL_ERROR_SIZE] = {};
};

class Get
{
public:
    Get(const HttpGetTarget& target, const ProxyRoute& proxy, qint64 maxBytes, Clock::time_point deadline,
        DownloadStop& stop)
        : m_target(target), m_proxy(proxy), m_maxBytes(maxBytes), m_deadline(deadline), m_stop(stop)
    {
        m_result.route = proxy.route;
        m_result.tls = target.tls;
    }

    ~Get()
    {
        m_stop.detach();
        for (const std::unique_ptr<Attempt>& attempt : m_attempts)
            release(*attempt);
        if (m_multi)
            m_curl.multiCleanup(m_multi);
    }

    Get(const Get&) = delete;
    Get& operator=(const Get&) = delete;

    DevicesListDownload run()
    {
        if (!(m_multi = m_curl.multiInit())) {
            fail(AnswerVerdict::NetworkError, QStringLiteral("libcurl could not start the download"));
            return std::move(m_result);
        }
        m_stop.attach(m_multi);
        if (!m_target.hostIsName || m_proxy.route.kind != DownloadRoute::Kind::Direct || lookUp(m_addresses))
            race();
        return std::move(m_result);
    }

    // curl's callbacks.
    static int connected(void* data, char*, char*, int, int);
    static size_t headerLine(char* bytes, size_t size, size_t count, void* data);
    static size_t bodyBytes(char* bytes, size_t size, size_t count, void* data);

private:
    void fail(AnswerVerdict verdict, const QString& text = QString())
    {
        m_result.verdict = verdict;
        m_result.errorString = text;
    }

    // Looks the server's name up on a thread that is never waited for past the deadline, and
    // gives its addresses in the resolver's order. curl's resolver would do as well, but curl
    // walks the addresses of one family one after the other, each but the last with half the
    // time left, and curl 7.88 (Debian 12) does not always try the last one once the one before
    // it failed or timed out, not even with CURLOPT_OPENSOCKETFUNCTION refusing each at once: a
    // dead first address of two IPv4 ones used up the bound. So the addresses are raced here.
    bool lookUp(std::vector<QByteArray>& addresses)
    {
        const std::shared_ptr<HostNameLookup> lookup =
            HostNameLookup::start(m_target.lookupName.toStdString());
        if (!lookup) {
            fail(AnswerVerdict::NetworkError,
                 QStringLiteral("Host %1 not found (no lookup could be started)").arg(m_target.host));
            return false;
        }
        curl_waitfd ready{lookup->readyDescriptor(), CURL_WAIT_POLLIN, 0};
        while (!lookup->answered()) {
            if (m_stop.requested() || Clock::now() >= m_deadline) {
                fail(AnswerVerdict::TimedOut,
                     QStringLiteral("Host lookup of %1 did not answer in time").arg(m_target.host));
                return false;
            }
            m_curl.multiPoll(m_multi, &ready, 1, millisecondsUntil(m_deadline), nullptr);
        }
        const std::vector<ResolvedAddress> resolved = lookup->addresses();
        if (resolved.empty()) {
            fail(AnswerVerdict::NetworkError, QStringLiteral("Host %1 not found").arg(m_target.host));
            return false;
        }
        for (const ResolvedAddress& address : resolved) {
            const QByteArray literal = literalOf(address);
            if (literal.isEmpty()) {
                addresses.clear(); // curl's own connect, to every address, for a scoped one
                return true;
            }
            if (std::find(addresses.begin(), addresses.end(), literal) == addresses.end())
                addresses.push_back(literal);
        }
        return true;
    }

    // One attempt per address, each next one started once the one before it failed or has not
    // connected for connectionAttemptDelay; the first to connect sends the GET, and the others
    // are dropped. Without addresses (an address literal, a proxy), one attempt that curl routes.
    void race()
    {
        std::size_t next = 0;
        Clock::time_point lastStart;
        const auto startNext = [&] {
            lastStart = Clock::now();
            const QByteArray address = m_addresses.empty() ? QByteArray() : m_addresses[next];
            ++next;
            return start(address) != nullptr;
        };
        if (!startNext())
            return;
        const std::size_t total = std::max<std::size_t>(m_addresses.size(), 1);
        for (;;) {
            if (m_winner) {
                for (const std::unique_ptr<Attempt>& attempt : m_attempts)
                    if (attempt.get() != m_winner)
                        release(*attempt);
                if (m_winner->done)
                    return finish(*m_winner);
            } else {
                const bool allFailed = std::all_of(m_attempts.begin(), m_attempts.end(),
                                                   [](const std::unique_ptr<Attempt>& a) { return a->done; });
                if (allFailed && next == total)
                    return finish(*m_attempts.back());
                if (next < total && (allFailed || Clock::now() >= lastStart + connectionAttemptDelay)) {
                    if (!startNext())
                        return;
                    continue;
                }
            }
            const Clock::time_point wake = !m_winner && next < total
                                               ? std::min(m_deadline, lastStart + connectionAttemptDelay)
                                               : m_deadline;
            if (!pump(wake)) {
                fail(AnswerVerdict::TimedOut);
                return;
            }
        }
    }

    Attempt* start(const QByteArray& address)
    {
        auto attempt = std::make_unique<Attempt>();
        attempt->get = this;
        attempt->easy = m_curl.easyInit();
        if (!attempt->easy || !configure(*attempt, address) ||
            m_curl.multiAddHandle(m_multi, attempt->easy) != CURLM_OK) {
            release(*attempt);
            fail(AnswerVerdict::NetworkError, QStringLiteral("libcurl could not start the download"));
            return nullptr;
        }
        attempt->attached = true;
        m_attempts.push_back(std::move(attempt));
        return m_attempts.back().get();
    }

    bool configure(Attempt& attempt, const QByteArray& address)
    {
        CURL* const easy = attempt.easy;
        const long left = std::max(1, millisecondsUntil(m_deadline));
        bool ok = true;
        const auto set = [this, &ok, easy](CURLoption option, auto value) {
            ok = ok && m_curl.easySetopt(easy, option, value) == CURLE_OK;
        };
        set(CURLOPT_URL, m_target.url.constData());
        set(CURLOPT_PRIVATE, static_cast<void*>(&attempt));
        set(CURLOPT_ERRORBUFFER, attempt.errorText);
        // Threads of their own, no signals; a lookup still hanging at the end is left behind,
        // not waited for, by the handle's cleanup and by the process's exit.
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_QUICK_EXIT, 1L);
        set(CURLOPT_TIMEOUT_MS, left);
        set(CURLOPT_CONNECTTIMEOUT_MS, left);
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_FOLLOWLOCATION, 0L);
        // HTTP/1.1 only: the answer is judged as an HTTP/1.x head, also over TLS (no ALPN h2).
        set(CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
        set(CURLOPT_HTTP_CONTENT_DECODING, 0L);
        set(CURLOPT_HTTP_TRANSFER_DECODING, 0L);
        set(CURLOPT_FRESH_CONNECT, 1L);
        set(CURLOPT_FORBID_REUSE, 1L);
        set(CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_maxBytes));
        set(CURLOPT_HTTPHEADER, m_requestHeaders.get());
        set(CURLOPT_HEADEROPT, long(CURLHEADER_SEPARATE));
        set(CURLOPT_PROXYHEADER, m_proxyHeaders.get());
        set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        // The proxy Qt would use, and no other: curl's own reading of http_proxy and no_proxy
        // would route the download where the host's network access does not go.
        set(CURLOPT_PROXY, m_proxyUrl.constData());
        set(CURLOPT_NOPROXY, "");
        if (m_proxy.tunnel)
            set(CURLOPT_HTTPPROXYTUNNEL, 1L);
        if (!m_proxy.user.isEmpty()) {
            set(CURLOPT_PROXYUSERNAME, m_proxy.user.constData());
            set(CURLOPT_PROXYPASSWORD, m_proxy.password.constData());
            set(CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
        }
        if (m_target.tls && !m_target.user.isEmpty()) {
            set(CURLOPT_USERNAME, m_target.user.constData());
            set(CURLOPT_PASSWORD, m_target.password.constData());
            set(CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        }
        set(CURLOPT_PREREQFUNCTION, &Get::connected);
        set(CURLOPT_PREREQDATA, static_cast<void*>(&attempt));
        set(CURLOPT_HEADERFUNCTION, &Get::headerLine);
        set(CURLOPT_HEADERDATA, static_cast<void*>(this));
        set(CURLOPT_WRITEFUNCTION, &Get::bodyBytes);
        set(CURLOPT_WRITEDATA, static_cast<void*>(this));
        if (!address.isEmpty()) {
            // Only where it connects: the Host header, TLS's server name and the certificate's
            // check all keep the URL's host.
            const QByteArray rule = "::" + address + ':';
            attempt.connectTo = slistOf({rule.constData()});
            ok = ok && attempt.connectTo;
            set(CURLOPT_CONNECT_TO, attempt.connectTo.get());
        }
        return ok && m_requestHeaders && m_proxyHeaders;
    }

    void release(Attempt& attempt)
    {
        if (!attempt.easy)
            return;
        if (attempt.attached)
            m_curl.multiRemoveHandle(m_multi, attempt.easy);
        m_curl.easyCleanup(attempt.easy);
        attempt.easy = nullptr;
        attempt.attached = false;
        attempt.done = true;
    }

    // Waits for curl's sockets, its resolver's included, until the moment, then lets curl work.
    // False once the deadline has passed or a stop came.
    bool pump(Clock::time_point until)
    {
        if (m_stop.requested() || Clock::now() >= m_deadline)
            return false;
        m_curl.multiPoll(m_multi, nullptr, 0, millisecondsUntil(std::min(until, m_deadline)), nullptr);
        if (m_stop.requested())
            return false;
        int running = 0;
        m_curl.multiPerform(m_multi, &running);
        int queued = 0;
        while (CURLMsg* message = m_curl.multiInfoRead(m_multi, &queued)) {
            Attempt* attempt = nullptr;
            if (message->msg != CURLMSG_DONE ||
                m_curl.easyGetinfo(message->easy_handle, CURLINFO_PRIVATE, &attempt) != CURLE_OK || !attempt)
                continue;
            attempt->done = true;
            attempt->code = message->data.result;
            m_curl.easyGetinfo(message->easy_handle, CURLINFO_OS_ERRNO, &attempt->osError);
        }
        return true;
    }

    void finish(const Attempt& attempt)
    {
        if (m_verdict) {
            m_result.verdict = *m_verdict;
        } else if (attempt.code == CURLE_OK && !m_headDone) {
            // Closed before the head ended: curl takes that for an answer without headers.
            fail(AnswerVerdict::NetworkError, QStringLiteral("Connection closed"));
        } else if (m_headDone && attempt.code != CURLE_OPERATION_TIMEDOUT) {
            // Whole, or the body ended early (a reset, a close): judged as what arrived.
            m_answer.complete = true;
            m_result.verdict = judgeDevicesListAnswer(m_answer, m_maxBytes);
        } else {
            failWith(attempt);
        }
        if (m_result.verdict == AnswerVerdict::Taken)
            m_result.payload = std::move(m_body);
    }

    void failWith(const Attempt& attempt)
    {
        const QString curlText = QString::fromUtf8(attempt.errorText).trimmed();
        const QString text =
            curlText.isEmpty() ? QString::fromUtf8(m_curl.easyStrerror(attempt.code)) : curlText;
        const QString proxy =
            QStringLiteral("%1:%2").arg(m_proxy.route.proxyHost).arg(m_proxy.route.proxyPort);
        switch (attempt.code) {
        case CURLE_OPERATION_TIMEDOUT:
            fail(AnswerVerdict::TimedOut);
            break;
        case CURLE_FILESIZE_EXCEEDED:
            fail(AnswerVerdict::TooLarge);
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
            fail(AnswerVerdict::Untrusted, text);
            break;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_WEIRD_SERVER_REPLY:
            fail(AnswerVerdict::Malformed, text);
            break;
        case CURLE_OUT_OF_MEMORY:
        case curlTooLarge:
            // Before the head has ended, this is curl's own bound on one header line (100 KiB),
            // the status line included: curl refuses such a line before it hands it on, so the
            // head's own, smaller bounds never see it. Before curl 8.6 it says out of memory,
            // from 8.6 on CURLE_TOO_LARGE.
            if (!m_headDone)
                fail(AnswerVerdict::HeadTooLarge,
                     QStringLiteral("a header line is longer than libcurl's limit of 100 KiB"));
            else
                fail(AnswerVerdict::NetworkError, text);
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
            fail(AnswerVerdict::NetworkError, QStringLiteral("Host %1 not found").arg(m_target.host));
            break;
        case CURLE_COULDNT_RESOLVE_PROXY:
            fail(AnswerVerdict::NetworkError,
                 QStringLiteral("Proxy %1 not found").arg(m_proxy.route.proxyHost));
            break;
        case CURLE_COULDNT_CONNECT:
            fail(AnswerVerdict::NetworkError,
                 m_proxy.route.kind == DownloadRoute::Kind::Direct
                     ? socketErrorText(attempt.osError)
                     : QStringLiteral("Proxy %1: %2").arg(proxy, socketErrorText(attempt.osError)));
            break;
        case CURLE_GOT_NOTHING:
            fail(AnswerVerdict::NetworkError, QStringLiteral("Connection closed"));
            break;
        default:
            fail(AnswerVerdict::NetworkError, text);
            break;
        }
    }

    // Every value of one header of the answer, as curl read it, in the order they came.
    QList<QByteArray> headerValues(const char* name) const
    {
        QList<QByteArray> values;
        curl_header* header = nullptr;
        for (std::size_t index = 0;
             m_curl.easyHeader(m_winner->easy, name, index, CURLH_HEADER, -1, &header) == CURLHE_OK;
             ++index) {
            values.append(QByteArray(header->value));
            if (index + 1 >= header->amount)
                break;
        }
        return values;
    }

    bool takeHeadLine(const char* bytes, std::size_t size);
    bool takeHead();

    const CurlLibrary& m_curl = *curlLibrary();
    const HttpGetTarget& m_target;
    const ProxyRoute& m_proxy;
    const qint64 m_maxBytes;
    const Clock::time_point m_deadline;
    DownloadStop& m_stop;

    const Slist m_requestHeaders = slistOf({"Accept:", "Accept-Encoding: identity", "Connection: close"});
    const Slist m_proxyHeaders = slistOf({"Proxy-Connection:"});
    const QByteArray m_proxyUrl = proxyUrlOf(m_proxy);

    CURLM* m_multi = nullptr;
    std::vector<std::unique_ptr<Attempt>> m_attempts;
    Attempt* m_winner = nullptr;
    std::vector<QByteArray> m_addresses; // to race, as CURLOPT_CONNECT_TO takes them

    qint64 m_headBytes = 0;             // every head line so far, interim answers included
    QByteArray m_statusLine;            // the current answer's; empty before it has come
    bool m_emptyTransferCoding = false; // the current answer's head has "Transfer-Encoding:"
    bool m_headDone = false;
    std::optional<AnswerVerdict> m_verdict; // set where a callback stopped the transfer
    QByteArray m_body;
    DevicesListAnswer m_answer;
    DevicesListDownload m_result;

    static QByteArray proxyUrlOf(const ProxyRoute& proxy)
    {
        const DownloadRoute& route = proxy.route;
        if (route.kind == DownloadRoute::Kind::Direct)
            return QByteArray("");
        const QByteArray host = route.proxyHost.contains(QLatin1Char(':'))
                                    ? '[' + route.proxyHost.toUtf8() + ']'
                                    : route.proxyHost.toUtf8();
        // socks5h: the proxy looks the server's name up, as Qt's SOCKS5 proxy does unless told
        // it cannot.
        const QByteArray scheme = route.kind != DownloadRoute::Kind::Socks5Proxy ? "http://"
                                  : proxy.proxyLooksUp                           ? "socks5h://"
                                                                                 : "socks5://";
        return scheme + host + ':' + QByteArray::number(route.proxyPort);
    }
};

int Get::connected(void* data, char*, char*, int, int)
{
    auto* attempt = static_cast<Attempt*>(data);
    Get* get = attempt->get;
    if (get->m_winner && get->m_winner != attempt)
        return CURL_PREREQFUNC_ABORT;
    get->m_winner = attempt;
    return CURL_PREREQFUNC_OK;
}

bool Get::takeHeadLine(const char* bytes, std::size_t size)
{
    m_headBytes += qint64(size);
    if (m_headBytes > httpResponseHeadMaxBytes) {
        m_verdict = AnswerVerdict::HeadTooLarge;
        return false;
    }
    const bool blank = (size == 2 && bytes[0] == '\r' && bytes[1] == '\n') || (size == 1 && bytes[0] == '\n');
    if (blank)
        return takeHead();
    const HeadLineFault fault = headLineFault(bytes, size, m_statusLine.isEmpty());
    if (fault != HeadLineFault::None) {
        m_verdict = fault == HeadLineFault::TooLong ? AnswerVerdict::HeadTooLarge : AnswerVerdict::Malformed;
        return false;
    }
    const QByteArray line = QByteArray(bytes, int(size)).trimmed();
    if (m_statusLine.isEmpty()) {
        m_statusLine = line;
    } else if (line.endsWith(':')) {
        // curl 7.88 leaves a header with an empty value out of curl_easy_header(). An empty
        // Transfer-Encoding still says the body is framed some other way than by its length, and
        // an empty Content-Length gives no length at all.
        const QByteArray name = line.chopped(1).toLower();
        m_emptyTransferCoding = m_emptyTransferCoding || name == "transfer-encoding";
        if (name == "content-length") {
            m_verdict = AnswerVerdict::Malformed;
            return false;
        }
    }
    return true;
}

// The blank line that ends an answer's head: curl has read its status and headers.
bool Get::takeHead()
{
    long status = 0;
    m_curl.easyGetinfo(m_winner->easy, CURLINFO_RESPONSE_CODE, &status);
    // A 100 Continue or 103 Early Hints precedes the answer and has no body; 101 switches to a
    // protocol nobody asked for, and is an answer that is not a list.
    if (status < 200 && status != 101) {
        m_statusLine.clear();
        m_emptyTransferCoding = false;
        return true;
    }
    // Lengths that disagree make the head malformed, and a malformed head reports no status.
    const QList<QByteArray> lengths = headerValues("Content-Length");
    if (!contentLengthsAgree(lengths)) {
        m_verdict = AnswerVerdict::Malformed;
        return false;
    }
    m_result.status = int(status);
    m_result.reasonPhrase = QString::fromLatin1(m_statusLine.mid(13));
    m_answer.status = int(status);
    const auto joined = [this](const char* name) {
        QByteArray all;
        for (const QByteArray& value : headerValues(name))
            all += (all.isEmpty() ? "" : ", ") + value;
        return all;
    };
    m_answer.contentEncoding = joined("Content-Encoding");
    m_answer.transferEncoding = joined("Transfer-Encoding");
    if (m_emptyTransferCoding)
        m_answer.transferEncoding += m_answer.transferEncoding.isEmpty() ? "(empty)" : ", (empty)";
    if (const qint64 length = agreedContentLength(lengths); length >= 0)
        m_answer.contentLength = length;
    const AnswerVerdict verdict = judgeDevicesListAnswer(m_answer, m_maxBytes);
    if (verdict != AnswerVerdict::Pending || !m_answer.contentLength) {
        m_verdict = verdict == AnswerVerdict::Pending ? AnswerVerdict::Malformed : verdict;
        return false;
    }
    // Judged Pending, the answer has a Content-Length within the bound.
    m_body.reserve(int(*m_answer.contentLength));
    m_headDone = true;
    return true;
}

size_t Get::headerLine(char* bytes, size_t size, size_t count, void* data)
{
    auto* get = static_cast<Get*>(data);
    const std::size_t length = size * count;
    if (get->m_headDone) // nothing follows a body framed by its length alone
        return length;
    return get->takeHeadLine(bytes, length) ? length : 0;
}

size_t Get::bodyBytes(char* bytes, size_t size, size_t count, void* data)
{
    auto* get = static_cast<Get*>(data);
    const std::size_t length = size * count;
    DevicesListAnswer& answer = get->m_answer;
    if (!get->m_headDone || answer.bodyBytes + qint64(length) > *answer.contentLength) {
        get->m_verdict = get->m_headDone ? AnswerVerdict::Incomplete : AnswerVerdict::Malformed;
        return 0;
    }
    get->m_body.append(bytes, int(length));
    answer.bodyBytes += qint64(length);
    get->m_result.bytesReceived = answer.bodyBytes;
    return length;
}

} // namespace

int millisecondsUntil(Clock::time_point moment)
{
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(moment - Clock::now()).count();
    return left <= 0 ? 0 : int((left + 999) / 1000);
}

void DownloadStop::request()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requested = true;
    if (m_multi)
        curlLibrary()->multiWakeup(static_cast<CURLM*>(m_multi));
}

bool DownloadStop::requested() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requested;
}

void DownloadStop::attach(void* multi)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_multi = multi;
}

void DownloadStop::detach()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_multi = nullptr;
}

DevicesListDownload curlGetDevicesList(const HttpGetTarget& target, const ProxyRoute& proxy, qint64 maxBytes,
                                       Clock::time_point deadline, DownloadStop& stop)
{
    if (!proxy.usable || !curlLibrary()) {
        DevicesListDownload none;
        none.route = proxy.route;
        none.tls = target.tls;
        none.errorString =
            !proxy.usable ? QStringLiteral("No suitable proxy found")
                          : QStringLiteral("libcurl (libcurl.so.4, 7.87 or later) could not be loaded: %1")
                                .arg(QString::fromStdString(curlLibraryRefusal()));
        return none;
    }
    return Get(target, proxy, maxBytes, deadline, stop).run();
}

} // namespace Norvane::BlockList
