// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListDownload_p.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <cmath>
#include <system_error>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Norvane::App::detail {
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

// Milliseconds left until the deadline, rounded up so that a wait never ends before it.
int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : int((left + 999) / 1000);
}

} // namespace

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
    // The list is fetched in plain HTTP on purpose (its wholeness is judged, not its origin):
    // another scheme would mean another protocol, which this client does not speak.
    if (url.scheme() != QLatin1String("http")) {
        invalidReason = QStringLiteral("not an http:// URL");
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
    const int port = url.port(80);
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
    target.host = host.toStdString();
    target.port = static_cast<std::uint16_t>(port);
    const bool ipv6 = host.contains(QLatin1Char(':'));
    target.hostHeader = (ipv6 ? '[' + host.toLatin1() + ']' : host.toLatin1());
    if (port != 80)
        target.hostHeader += ':' + QByteArray::number(port);
    // The user name and password of the URL are never sent: over plain HTTP anyone could read them.
    target.path = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.path.isEmpty())
        target.path = "/";
    return true;
}

DevicesListFetch::DevicesListFetch(const QUrl& url, qint64 maxBytes)
    : m_deadline(Clock::now() + std::chrono::milliseconds(devicesListDownloadTimeoutMs))
{
    HttpGetTarget target;
    QString invalidReason;
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_done = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (!httpGetTargetOf(url, target, invalidReason)) {
        m_result.verdict = AnswerVerdict::InvalidServer;
        m_result.errorString = invalidReason;
        m_finished = true;
        return;
    }
    if (m_wake < 0 || m_done < 0) {
        m_result.errorString = QStringLiteral("no descriptor for the download");
        m_finished = true;
        return;
    }
    try {
        m_worker = std::thread([this, target, maxBytes] {
            DevicesListDownload result = httpGetDevicesList(target, maxBytes, m_deadline, m_wake);
            m_result = std::move(result);
            m_finished = true;
            notify(m_done);
        });
    } catch (const std::system_error&) {
        m_result.errorString = QStringLiteral("no thread for the download");
        m_finished = true;
    }
}

DevicesListFetch::~DevicesListFetch()
{
    stop();
    if (m_wake >= 0)
        ::close(m_wake);
    if (m_done >= 0)
        ::close(m_done);
}

void DevicesListFetch::stop()
{
    if (!m_worker.joinable())
        return;
    notify(m_wake);
    m_worker.join();
}

DevicesListDownload DevicesListFetch::collect()
{
    if (!m_finished && QCoreApplication::instance()) {
        QEventLoop loop;
        QSocketNotifier done(m_done, QSocketNotifier::Read);
        QObject::connect(&done, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
        QTimer bound;
        bound.setSingleShot(true);
        bound.setTimerType(Qt::PreciseTimer);
        QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
        bound.start(millisecondsUntil(m_deadline));
        // The worker may have finished while the notifier was being set up.
        if (!m_finished)
            loop.exec();
    } else if (!m_finished) {
        // No event loop to keep running: a plain wait, bounded the same way.
        pollfd descriptor{m_done, POLLIN, 0};
        int left;
        while (!m_finished && (left = millisecondsUntil(m_deadline)) > 0)
            ::poll(&descriptor, 1, left);
    }
    stop();
    DevicesListDownload result = std::move(m_result);
    m_result = DevicesListDownload();
    return result;
}

DevicesListDownload downloadDevicesList(const QUrl& url, qint64 maxBytes)
{
    return DevicesListFetch(url, maxBytes).collect();
}

} // namespace Norvane::App::detail
