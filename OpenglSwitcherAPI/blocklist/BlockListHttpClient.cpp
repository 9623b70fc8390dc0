// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListHttpClient_p.h"

#include "BlockListHostNameLookup_p.h"
#include "BlockListHttpHead_p.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Norvane::App::detail {
namespace {

using Clock = std::chrono::steady_clock;

// Stopped covers both a passed deadline and a wake-up. Error leaves errno as ppoll() set it, and
// callers build their error text from it.
enum class Wait { Ready, Stopped, Error };

// Waits until the descriptor is ready for the events, the deadline passes or the wake-up
// descriptor becomes readable. A passed deadline and a wake-up both mean: stop now.
Wait waitFor(int descriptor, short events, Clock::time_point deadline, int wake)
{
    for (;;) {
        // Worked out anew on each round, so a signal that interrupts the wait cannot push the
        // deadline back. A ppoll() that times out leaves both revents at 0 and comes back here,
        // where nothing is left and the wait ends as Stopped.
        const Clock::duration left = deadline - Clock::now();
        if (left <= Clock::duration::zero())
            return Wait::Stopped;
        // ppoll() refuses a nanosecond part of a full second or more, so the time is split: 2.5 s
        // left becomes 2 s and 500000000 ns.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        const timespec timeout{
            static_cast<time_t>(seconds.count()),
            static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count())};
        // poll ignores a negative descriptor, so a wake of -1 leaves only the deadline to stop the
        // wait.
        pollfd descriptors[2] = {{descriptor, events, 0}, {wake, POLLIN, 0}};
        const int ready = ::ppoll(descriptors, 2, &timeout, nullptr);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return Wait::Error;
        }
        // Looked at first: when both descriptors are ready, the request to stop wins over more
        // data.
        if (descriptors[1].revents != 0)
            return Wait::Stopped;
        // Errors and hang-ups set revents too, so Ready only means that the next call on the
        // descriptor will not block; that call, or SO_ERROR after a connect, tells how it went.
        if (descriptors[0].revents != 0)
            return Wait::Ready;
    }
}

// Closes its socket when it goes, on every way out.
class Socket
{
public:
    explicit Socket(int descriptor = -1) : m_descriptor(descriptor) {}
    ~Socket() { reset(); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    int get() const { return m_descriptor; }
    // Takes ownership of the new descriptor and closes the one held before. It must not be given
    // the descriptor it already holds, which would be closed and kept.
    void reset(int descriptor = -1)
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = descriptor;
    }

private:
    int m_descriptor;
};

// The words Qt's network layer uses for the same failures, where it has them.
QString socketErrorText(int error)
{
    // A reset connection and a write to a closed one share the text that receiveHead() gives when
    // the stream ends inside the head.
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
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// Tries the host as an IPv4 and then as an IPv6 literal, both written into the same storage. The
// port stays 0 until connectToAny() sets it. An empty result with isLiteral false means that the
// host is a name to look up.
std::vector<ResolvedAddress> literalAddress(const std::string& host, bool& isLiteral)
{
    ResolvedAddress address;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address.address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address.address);
    isLiteral = true;
    if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        address.length = sizeof(sockaddr_in);
        return {address};
    }
    if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        address.length = sizeof(sockaddr_in6);
        return {address};
    }
    isLiteral = false;
    return {};
}

// One GET, used once: run() takes it through lookup, connection, request, head and body, and moves
// the result out at the end. Every step waits through waitFor() with the same deadline and wake-up
// descriptor, so the bound holds for the whole download and not for each step.
class Get
{
public:
    Get(const HttpGetTarget& target, qint64 maxBytes, Clock::time_point deadline, int wake)
        : m_target(target), m_maxBytes(maxBytes), m_deadline(deadline), m_wake(wake)
    {}

    DevicesListDownload run()
    {
        std::vector<ResolvedAddress> addresses;
        // The first step that returns false ends the chain and has already put its verdict into
        // m_result. receiveBody() returns nothing because it sets the final verdict itself.
        if (resolve(addresses) && connectToAny(addresses) && sendRequest() && receiveHead())
            receiveBody();
        m_socket.reset();
        return std::move(m_result);
    }

private:
    // Returns false so that a step can record its verdict and leave in one statement. Status,
    // reason phrase and byte count stay as they are, so an answer refused after its head still
    // reports them.
    bool fail(AnswerVerdict verdict, const QString& text = QString())
    {
        m_result.verdict = verdict;
        m_result.errorString = text;
        return false;
    }

    bool resolve(std::vector<ResolvedAddress>& addresses)
    {
        bool isLiteral = false;
        addresses = literalAddress(m_target.host, isLiteral);
        if (isLiteral)
            return true;
        const QString host = QString::fromStdString(m_target.host);
        // Null when the descriptor or the thread cannot be had, or when the limit of pending
        // lookups is reached. Leaving early only drops this share; the lookup's thread keeps its
        // own and ends by itself.
        const std::shared_ptr<HostNameLookup> lookup = HostNameLookup::start(m_target.host);
        if (!lookup)
            return fail(AnswerVerdict::NetworkError,
                        QStringLiteral("Host %1 not found (no lookup could be started)").arg(host));
        if (!lookup->answered()) {
            const Wait wait = waitFor(lookup->readyDescriptor(), POLLIN, m_deadline, m_wake);
            // The flag decides, since the descriptor may also report an error as Ready. A failed
            // wait is reported as a timeout here as well.
            if (wait != Wait::Ready || !lookup->answered())
                return fail(AnswerVerdict::TimedOut,
                            QStringLiteral("Host lookup of %1 did not answer in time").arg(host));
        }
        addresses = lookup->addresses();
        if (addresses.empty())
            return fail(AnswerVerdict::NetworkError, QStringLiteral("Host %1 not found").arg(host));
        return true;
    }

    bool connectToAny(std::vector<ResolvedAddress>& addresses)
    {
        // Only a starting value: resolve() never succeeds with an empty list, and each failed
        // attempt replaces it, so the error reported is that of the last address.
        int lastError = ECONNREFUSED;
        for (ResolvedAddress& address : addresses) {
            // Both sources of addresses give only AF_INET and AF_INET6, so whatever is not the
            // first is the second.
            const int family = address.address.ss_family;
            if (family == AF_INET)
                reinterpret_cast<sockaddr_in*>(&address.address)->sin_port = htons(m_target.port);
            else
                reinterpret_cast<sockaddr_in6*>(&address.address)->sin6_port = htons(m_target.port);
            // Also closes the socket of the address that failed before.
            m_socket.reset(::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
            if (m_socket.get() < 0) {
                lastError = errno;
                continue;
            }
            if (::connect(m_socket.get(), reinterpret_cast<const sockaddr*>(&address.address),
                          address.length) == 0)
                return true;
            // A non-blocking connect normally reports EINPROGRESS and goes on in the background;
            // any other error settles this address at once.
            if (errno != EINPROGRESS) {
                lastError = errno;
                continue;
            }
            const Wait wait = waitFor(m_socket.get(), POLLOUT, m_deadline, m_wake);
            // The deadline is shared by all addresses, so once it passes, or a wake-up comes, the
            // remaining ones are not tried.
            if (wait == Wait::Stopped)
                return fail(AnswerVerdict::TimedOut);
            // A socket becomes writable when its connect fails as well as when it succeeds.
            // SO_ERROR holds the outcome, 0 for a connection made. After a failed wait
            // getsockopt() is not called, so errno is still that of ppoll().
            int error = 0;
            socklen_t length = sizeof error;
            if (wait == Wait::Error ||
                ::getsockopt(m_socket.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = errno;
            if (error == 0)
                return true;
            lastError = error;
        }
        m_socket.reset();
        return fail(AnswerVerdict::NetworkError, socketErrorText(lastError));
    }

    bool sendRequest()
    {
        // Path and host header go in unchanged, so the target must hold them in the form the
        // request needs. Asking for identity keeps the body uncompressed, so its bytes can be
        // stored as they arrive.
        const QByteArray request = "GET " + m_target.path + " HTTP/1.1\r\nHost: " + m_target.hostHeader +
                                   "\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n";
        int sent = 0;
        while (sent < request.size()) {
            // MSG_NOSIGNAL turns a write to a closed connection into EPIPE; without it SIGPIPE
            // would by default end the host process. A send may take only part of the request, and
            // the loop goes on from sent.
            const ssize_t n = ::send(m_socket.get(), request.constData() + sent,
                                     std::size_t(request.size() - sent), MSG_NOSIGNAL);
            if (n > 0) {
                sent += int(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                return fail(AnswerVerdict::NetworkError, socketErrorText(errno));
            const Wait wait = waitFor(m_socket.get(), POLLOUT, m_deadline, m_wake);
            if (wait == Wait::Stopped)
                return fail(AnswerVerdict::TimedOut);
            if (wait == Wait::Error)
                return fail(AnswerVerdict::NetworkError, socketErrorText(errno));
        }
        return true;
    }

    // Reads into buffer[offset, offset + room). Returns the bytes read, 0 at the end of the
    // stream, -1 when the download is over (the verdict says why).
    ssize_t receive(char* buffer, std::size_t room)
    {
        // Reads first and waits only when nothing is there. The room must not be 0, because recv()
        // would then return 0 and look like the end of the stream; both callers make sure of that.
        for (;;) {
            const ssize_t n = ::recv(m_socket.get(), buffer, room, 0);
            if (n >= 0)
                return n;
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                fail(AnswerVerdict::NetworkError, socketErrorText(errno));
                return -1;
            }
            const Wait wait = waitFor(m_socket.get(), POLLIN, m_deadline, m_wake);
            if (wait == Wait::Stopped) {
                fail(AnswerVerdict::TimedOut);
                return -1;
            }
            if (wait == Wait::Error) {
                fail(AnswerVerdict::NetworkError, socketErrorText(errno));
                return -1;
            }
        }
    }

    // Reads until a final answer's head is complete, has it judged, and prepares m_body with the
    // body bytes that came along with it. True means that receiveBody() may go on: contentLength
    // is set and m_body has exactly that size.
    bool receiveHead()
    {
        // The buffer has its full size from the start, so filling it without finding the head's
        // end is what exceeds the bound.
        m_head.resize(httpResponseHeadMaxBytes);
        int used = 0;
        // Where the final answer's head starts: interim (1xx) answers may come before it, and
        // all of them together stay within the one bound of the head.
        int start = 0;
        HttpResponseHead head;
        int end = -1;
        for (;;) {
            while (end < 0) {
                if (used == m_head.size())
                    return fail(AnswerVerdict::HeadTooLarge);
                const ssize_t n = receive(m_head.data() + used, std::size_t(m_head.size() - used));
                if (n < 0)
                    return false;
                if (n == 0)
                    return fail(AnswerVerdict::NetworkError, QStringLiteral("Connection closed"));
                // The blank line may straddle two reads: look again from just before the new bytes.
                const int from = std::max(start, used - 2);
                used += int(n);
                // The result counts from from, so from is added back: with from at 98 and 5 found,
                // end is 103, the first byte after the head.
                const int found = httpResponseHeadEnd(m_head.constData() + from, used - from);
                if (found >= 0)
                    end = from + found;
            }
            head = parseHttpResponseHead(m_head.constData() + start, end - start);
            if (head.fault == HttpResponseHead::Fault::TooLong)
                return fail(AnswerVerdict::HeadTooLarge);
            if (head.fault != HttpResponseHead::Fault::None)
                return fail(AnswerVerdict::Malformed);
            // A 100 Continue or 103 Early Hints precedes the answer and has no body; every client
            // must read past it. 101 switches to a protocol this client never asked for.
            if (head.status >= 200 || head.status == 101)
                break;
            // The next head may already be in the buffer, so it is searched before more is read.
            // If a 25-byte interim answer is all that came, start and used are both 25, end
            // becomes -1 and reading resumes; taking the maximum with start above keeps the search
            // from going back into the interim answer's own blank line.
            start = end;
            const int found = httpResponseHeadEnd(m_head.constData() + start, used - start);
            end = found >= 0 ? start + found : -1;
        }
        m_result.status = head.status;
        m_result.reasonPhrase = QString::fromLatin1(head.reason);
        m_answer.status = head.status;
        m_answer.contentLength = head.contentLength;
        m_answer.contentEncoding = head.contentEncoding;
        m_answer.transferEncoding = head.transferEncoding;
        // What follows the announced length is not part of the answer.
        const qint64 early = std::min<qint64>(used - end, head.contentLength.value_or(used - end));
        // With end at 200 and used at 1000, 800 bytes have come after the head: a Content-Length
        // of 500 counts 500 of them, one of 2000 counts all 800, and so does a missing one.
        m_answer.bodyBytes = early;
        m_result.bytesReceived = early;
        // Judged before the rest of the body is read, so an answer refused by its head costs no
        // further transfer and no body buffer.
        const AnswerVerdict verdict = judgeDevicesListAnswer(m_answer, m_maxBytes);
        if (verdict != AnswerVerdict::Pending)
            return fail(verdict);
        if (!m_answer.contentLength) // the judge never lets such an answer go on; the body needs one
            return fail(AnswerVerdict::Malformed);
        // Judged Pending, the answer has a Content-Length within the bound.
        m_body.resize(int(*m_answer.contentLength));
        // Fits because early was capped at the announced length, which is the size of m_body.
        std::memcpy(m_body.data(), m_head.constData() + end, std::size_t(early));
        m_head.clear();
        return true;
    }

    // Fills the rest of m_body in place, never asking for more than the announced length, so it
    // need not wait for the server to close the connection.
    void receiveBody()
    {
        const qint64 length = *m_answer.contentLength;
        while (m_answer.bodyBytes < length) {
            const ssize_t n =
                receive(m_body.data() + m_answer.bodyBytes, std::size_t(length - m_answer.bodyBytes));
            // receive() has already recorded the verdict; judging the answer now would overwrite
            // it.
            if (n < 0)
                return;
            if (n == 0)
                break;
            m_answer.bodyBytes += n;
            m_result.bytesReceived = m_answer.bodyBytes;
        }
        // Says that no more bytes will come, not that all of them did: after an early end of the
        // stream bodyBytes is still below contentLength, and the judge gets both.
        m_answer.complete = true;
        m_result.verdict = judgeDevicesListAnswer(m_answer, m_maxBytes);
        // For any other verdict the payload is never filled, so a partial body does not reach the
        // caller.
        if (m_result.verdict == AnswerVerdict::Taken)
            m_result.payload = std::move(m_body);
    }

    // Held by reference, so the caller's target must outlive the object.
    const HttpGetTarget& m_target;
    const qint64 m_maxBytes;
    const Clock::time_point m_deadline;
    // Only polled, never read or closed here, so a wake-up stays readable and stops later waits
    // too.
    const int m_wake;
    Socket m_socket;
    QByteArray m_head;
    QByteArray m_body;
    // What the judge sees, while m_result is what the caller gets; bodyBytes here and
    // bytesReceived there are kept equal.
    DevicesListAnswer m_answer;
    DevicesListDownload m_result;
};

} // namespace

// Blocks the calling thread until the download is over, at the latest around the deadline, and
// reports failures through the verdict in the result.
DevicesListDownload httpGetDevicesList(const HttpGetTarget& target, qint64 maxBytes,
                                       Clock::time_point deadline, int wakeDescriptor)
{
    return Get(target, maxBytes, deadline, wakeDescriptor).run();
}

} // namespace Norvane::App::detail
