// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListDownload_p.h"

#include "ExitWaiter_p.h"
#include "FileDescriptor_p.h"
#include "TestableBound_p.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Norvane::BlockList {
namespace {

using Clock = std::chrono::steady_clock;

// A server value longer than any real base URL is refused unparsed.
constexpr int serverValueMaxLength = 2048;

const char devicesListPath[] = "/dl/support/DevicesList";

void notify(int descriptor)
{
    const std::uint64_t one = 1;
    // An eventfd counter cannot overflow from a handful of writes; nothing to retry.
    [[maybe_unused]] const ssize_t written = ::write(descriptor, &one, sizeof one);
}

// The downloads that the process's end stops first. The set and its lock are never destroyed:
// the end may come from any static object's destructor.
struct FetchesToStop
{
    std::mutex mutex;
    std::vector<DevicesListFetch*> fetches;
};

std::atomic<FetchesToStop*> fetchesOnceMade{nullptr};

FetchesToStop& fetchesToStop()
{
    static auto* fetches = new FetchesToStop;
    fetchesOnceMade.store(fetches, std::memory_order_release);
    return *fetches;
}

// A child forked while a parent's thread held the lock would wait for it forever, and the set
// names the parent's downloads, which are not the child's to stop: the child starts with a free
// lock and an empty set (the parent's, perhaps half-changed, is left as it is). Registered as the
// library loads, so that no first call is halfway through registering it at a fork.
[[maybe_unused]] const int forkHandler = ::pthread_atfork(nullptr, nullptr, [] {
    if (FetchesToStop* inChild = fetchesOnceMade.load(std::memory_order_acquire)) {
        new (&inChild->mutex) std::mutex;
        new (&inChild->fetches) std::vector<DevicesListFetch*>;
    }
});

// exit() runs the handlers that atexit() registered newest first, and what a worker makes after
// our statics (Qt's global proxy object, the clean-up of the TLS library it loads with libcurl)
// is destroyed before them: exit() would destroy it under the worker. Before any of those
// handlers, exit() destroys the calling thread's thread-local objects; one of them, on the thread
// that begins or waits for a download (the main thread, which ends the process), stops the
// downloads first. exit() may come while a check waits in its nested event loop (a host's slot
// ends the process), the collecting frame then never returns, so the one it waits for is here
// too. A forked child's set was emptied by the fork handler: it stops nothing of its parent's.
void stopEveryFetch(pid_t)
{
    FetchesToStop& registry = fetchesToStop();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (DevicesListFetch* fetch : registry.fetches)
        fetch->stopAtExit();
}

} // namespace

void stopAtProcessEnd(DevicesListFetch& fetch)
{
    Norvane::detail::finishFirstAtExit<stopEveryFetch>();
    FetchesToStop& registry = fetchesToStop();
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (std::find(registry.fetches.begin(), registry.fetches.end(), &fetch) == registry.fetches.end())
        registry.fetches.push_back(&fetch);
}

void noLongerStopAtProcessEnd(DevicesListFetch& fetch)
{
    FetchesToStop& registry = fetchesToStop();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.fetches.erase(std::remove(registry.fetches.begin(), registry.fetches.end(), &fetch),
                           registry.fetches.end());
}

QString downloadServerBase()
{
    QString base = qEnvironmentVariable("NORVANE_DOWNLOAD_SERVER");
    if (base.isEmpty())
        base = QStringLiteral(NORVANE_DOWNLOAD_SERVER_DEFAULT);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QUrl devicesListUrl()
{
    const QString base = downloadServerBase();
    if (base.size() > serverValueMaxLength)
        return QUrl();
    return QUrl(base + QLatin1String(devicesListPath), QUrl::TolerantMode);
}

QString withPasswordMasked(const QString& url)
{
    const int scheme = url.indexOf(QLatin1String("://"));
    const int authorityStart = scheme >= 0 ? scheme + 3 : 0;
    int authorityEnd = url.size();
    for (const QChar end : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const int at = url.indexOf(end, authorityStart);
        if (at >= 0 && at < authorityEnd)
            authorityEnd = at;
    }
    const int userInfoEnd = url.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
    if (userInfoEnd < authorityStart)
        return url;
    const int colon = url.indexOf(QLatin1Char(':'), authorityStart);
    if (colon < 0 || colon > userInfoEnd)
        return url;
    return url.left(colon + 1) + QStringLiteral("***") + url.mid(userInfoEnd);
}

QString devicesListUrlForReports()
{
    return withPasswordMasked(downloadServerBase() + QLatin1String(devicesListPath));
}

bool httpGetTargetOf(const QUrl& url, HttpGetTarget& target, QString& invalidReason)
{
    if (!url.isValid() || url.isEmpty()) {
        invalidReason = url.isEmpty() ? QStringLiteral("NORVANE_DOWNLOAD_SERVER is longer than %1 characters")
                                            .arg(serverValueMaxLength)
                                      // QUrl's text goes on to quote the whole value, password and all.
                                      : QStringLiteral("not a valid URL: %1")
                                            .arg(url.errorString().section(QLatin1Char(';'), 0, 0));
        return false;
    }
    const bool tls = url.scheme() == QLatin1String("https");
    if (!tls && url.scheme() != QLatin1String("http")) {
        invalidReason = QStringLiteral("not an http:// or https:// URL");
        return false;
    }
    if (url.host().isEmpty()) {
        invalidReason = QStringLiteral("no host name");
        return false;
    }
    if (url.hasQuery() || url.hasFragment()) {
        invalidReason = QStringLiteral("a server address has no query or fragment");
        return false;
    }
    const int port = url.port(tls ? 443 : 80);
    if (port < 1 || port > 65535) {
        invalidReason = QStringLiteral("port %1 is out of range").arg(port);
        return false;
    }
    const QString host = url.host(QUrl::FullyEncoded);
    for (const QChar c : host)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f) {
            invalidReason = QStringLiteral("the host name holds a character no host name has");
            return false;
        }
    QUrl request = url;
    request.setUserInfo(QString());
    request.setPort(port);
    target.url = request.toEncoded();
    target.host = url.host();
    target.lookupName = host.toLatin1();
    target.hostIsName = QHostAddress(host).isNull() && !host.contains(QLatin1Char(':'));
    target.tls = tls;
    // Over plain HTTP anyone on the way could read them.
    if (tls) {
        target.user = url.userName(QUrl::FullyDecoded).toUtf8();
        target.password = url.password(QUrl::FullyDecoded).toUtf8();
    }
    return true;
}

struct DevicesListFetchState
{
    DevicesListFetchState() : done(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

    const Norvane::detail::FileDescriptor done; // written by the worker when it has its result
    DownloadStop stop;
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false; // the result is the collector's
    // In curl, which answers a stop within milliseconds. Before it the worker is in Qt's proxy
    // query, which nothing can stop and only the process's end waits for; it checks for a stop
    // before it goes on.
    bool inCurl = false;
    std::optional<ProxyRoute> proxy; // what Qt's proxy query answered
    bool routeUnchanged = false;     // the same route as the one to leave alone: nothing done
    DevicesListDownload result;
};

std::chrono::milliseconds devicesListDownloadBound()
{
    return ::Norvane::detail::testableBound("download", std::chrono::milliseconds(2000));
}

DevicesListFetch::DevicesListFetch(const QUrl& url, qint64 maxBytes)
    : m_state(std::make_shared<DevicesListFetchState>()),
      m_deadline(Clock::now() + devicesListDownloadBound()), m_process(::getpid())
{
    begin(url, maxBytes, std::nullopt);
}

DevicesListFetch::DevicesListFetch(const QUrl& url, qint64 maxBytes, Clock::time_point deadline,
                                   const ProxyRoute& unlessRoute)
    : m_state(std::make_shared<DevicesListFetchState>()), m_deadline(deadline), m_process(::getpid())
{
    begin(url, maxBytes, unlessRoute);
}

void DevicesListFetch::begin(const QUrl& url, qint64 maxBytes, std::optional<ProxyRoute> unlessRoute)
{
    HttpGetTarget target;
    QString invalidReason;
    DevicesListFetchState& state = *m_state;
    if (!httpGetTargetOf(url, target, invalidReason)) {
        state.result.verdict = AnswerVerdict::InvalidServer;
        state.result.errorString = invalidReason;
        state.finished = true;
        return;
    }
    if (!state.done.valid()) {
        state.result.errorString = QStringLiteral("no descriptor for the download");
        state.finished = true;
        return;
    }
    QUrl proxyQuery = url;
    proxyQuery.setUserInfo(QString());
    try {
        m_worker =
            std::thread([state = m_state, target, proxyQuery, maxBytes, deadline = m_deadline, unlessRoute] {
                // So that a host, and the tests, can tell the download's thread among its own.
                pthread_setname_np(pthread_self(), "norvane-list");
                const ProxyRoute proxy = proxyRouteFor(proxyQuery);
                bool stopped;
                bool unchanged;
                {
                    // A stop comes before this (and is seen here) or finds the worker in curl.
                    std::lock_guard<std::mutex> lock(state->mutex);
                    stopped = state->stop.requested();
                    unchanged = unlessRoute && proxy == *unlessRoute;
                    state->proxy = proxy;
                    state->routeUnchanged = unchanged;
                    state->inCurl = !stopped && !unchanged;
                }
                DevicesListDownload result;
                if (stopped || unchanged) {
                    result.verdict = AnswerVerdict::TimedOut;
                    result.route = proxy.route;
                } else {
                    result = curlGetDevicesList(target, proxy, maxBytes, deadline, state->stop);
                }
                {
                    std::lock_guard<std::mutex> lock(state->mutex);
                    state->result = std::move(result);
                    state->inCurl = false;
                    state->finished = true;
                }
                state->ended.notify_all();
                notify(state->done.get());
            });
    } catch (const std::system_error&) {
        state.result.errorString = QStringLiteral("no thread for the download");
        state.finished = true;
    }
}

DevicesListFetch::~DevicesListFetch()
{
    noLongerStopAtProcessEnd(*this);
    stop();
    joinOrLeaveWorker();
}

void DevicesListFetch::joinOrLeaveWorker()
{
    if (!m_worker.joinable())
        return;
    // The parent's worker is not in a forked child, and its lock may have been held at the fork.
    if (!startedInThisProcess()) {
        m_worker.detach();
        return;
    }
    bool finished;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        finished = m_state->finished;
    }
    // A worker that has handed over its result has only its thread's end left, where the
    // thread-local state of the libraries it used (OpenSSL's, through libcurl) is freed. Joined,
    // it cannot be ending while exit() frees the same state in those libraries' handlers. One
    // still in the proxy query, which nothing can stop, is left to itself.
    if (finished)
        m_worker.join();
    else
        m_worker.detach();
}

bool DevicesListFetch::startedInThisProcess() const
{
    return ::getpid() == m_process;
}

std::optional<ProxyRoute> DevicesListFetch::proxyRoute() const
{
    if (!startedInThisProcess()) // the parent's worker may have held the lock at the fork
        return std::nullopt;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->proxy;
}

bool DevicesListFetch::routeUnchanged() const
{
    if (!startedInThisProcess())
        return false;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->routeUnchanged;
}

void DevicesListFetch::stopAtExit()
{
    // A proxy query answers in milliseconds unless a PAC file is being looked for; the process
    // ends a second later at the latest.
    stop(WaitInProxyQuery::Yes);
    joinOrLeaveWorker();
}

void DevicesListFetch::stop(WaitInProxyQuery proxyQuery)
{
    // A forked child shares the parent's descriptors but not its worker. A worker already joined
    // or left to itself has been stopped: the process's end, which stops the early download from
    // the main thread and again from its static, waits out the bound once, not once each.
    if (!startedInThisProcess() || !m_worker.joinable())
        return;
    m_state->stop.request();
    std::unique_lock<std::mutex> lock(m_state->mutex);
    // curl answers a stop within milliseconds; the bound only guards against a worker that a
    // fork or a library left stuck, which is then left to itself like one in the proxy query.
    m_state->ended.wait_for(lock, std::chrono::seconds(1), [this, proxyQuery] {
        return m_state->finished || (proxyQuery == WaitInProxyQuery::No && !m_state->inCurl);
    });
}

DevicesListDownload DevicesListFetch::collect()
{
    DevicesListFetchState& state = *m_state;
    if (!startedInThisProcess()) {
        // A forked child has no worker to wait for, and the parent's may have held the lock.
        joinOrLeaveWorker();
        DevicesListDownload elsewhere;
        elsewhere.verdict = AnswerVerdict::TimedOut;
        elsewhere.errorString = QStringLiteral("the download runs in the parent process");
        return elsewhere;
    }
    const auto finished = [&state] {
        std::lock_guard<std::mutex> lock(state.mutex);
        return state.finished;
    };
    if (!finished() && QCoreApplication::instance()) {
        // The host's timers and queued slots run in the loop, and one may end the process.
        stopAtProcessEnd(*this);
        QEventLoop loop;
        QSocketNotifier done(state.done.get(), QSocketNotifier::Read);
        QObject::connect(&done, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
        QTimer bound;
        bound.setSingleShot(true);
        bound.setTimerType(Qt::PreciseTimer);
        QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
        bound.start(millisecondsUntil(m_deadline));
        // The worker may have finished while the notifier was being set up.
        if (!finished())
            loop.exec();
        noLongerStopAtProcessEnd(*this);
    } else if (!finished()) {
        // No event loop to keep running: a plain wait, bounded the same way.
        pollfd descriptor{state.done.get(), POLLIN, 0};
        int left;
        while (!finished() && (left = millisecondsUntil(m_deadline)) > 0)
            ::poll(&descriptor, 1, left);
    }
    stop();
    // Joined or left to itself here, so that the destructor neither stops nor waits again: a
    // worker that curl holds past its stop costs the check the one second, once.
    joinOrLeaveWorker();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.finished) {
        // The bound has passed all the same, with the worker still in Qt's proxy query or in a
        // libcurl that did not answer the stop.
        DevicesListDownload late;
        late.verdict = AnswerVerdict::TimedOut;
        late.errorString = state.inCurl ? QStringLiteral("libcurl did not return within a second of the stop")
                                        : QStringLiteral("the proxy query did not answer in time");
        return late;
    }
    DevicesListDownload result = std::move(state.result);
    state.result = DevicesListDownload();
    return result;
}

DevicesListDownload downloadDevicesList(const QUrl& url, qint64 maxBytes)
{
    return DevicesListFetch(url, maxBytes).collect();
}

} // namespace Norvane::BlockList
