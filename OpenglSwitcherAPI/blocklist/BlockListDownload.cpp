#include "BlockListDownload_p.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

namespace Norvane::App::detail {
namespace {

DevicesListAnswer answerOf(const QNetworkReply& reply, bool complete)
{
    DevicesListAnswer answer;
    answer.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool ok = false;
    const qint64 length = reply.rawHeader("Content-Length").trimmed().toLongLong(&ok);
    if (ok && reply.hasRawHeader("Content-Length"))
        answer.contentLength = length;
    answer.contentEncoding = reply.rawHeader("Content-Encoding");
    answer.bodyBytes = reply.bytesAvailable();
    answer.complete = complete;
    return answer;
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
    return QUrl(downloadServerBase() + QStringLiteral("/dl/support/DevicesList"), QUrl::TolerantMode);
}

DevicesListDownload downloadDevicesList(const QUrl& url, qint64 maxBytes)
{
    DevicesListDownload download;
    QEventLoop loop;
    QNetworkAccessManager manager;
    QObject::connect(&manager, SIGNAL(finished(QNetworkReply*)), &loop, SLOT(quit()));
    {
        QNetworkRequest request(url);
        // Unasked, Qt asks for gzip and inflates the answer itself, and then nothing holds the
        // body to its Content-Length: a compressed list cut short would read as a whole one.
        request.setRawHeader("Accept-Encoding", "identity");
        // The list comes from the server asked, in a direct answer, never from where it points.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* reply = manager.get(request);

        bool timedOut = false;
        AnswerVerdict rejected = AnswerVerdict::Pending;
        // Stops the download as soon as the answer cannot be a list, an oversized body included:
        // what Qt buffers stays within the bound.
        const auto stopWhenHopeless = [&] {
            if (rejected != AnswerVerdict::Pending || reply->isFinished())
                return;
            const DevicesListAnswer answer = answerOf(*reply, false);
            download.bytesReceived = std::max(download.bytesReceived, answer.bodyBytes);
            rejected = judgeDevicesListAnswer(answer, maxBytes);
            // Queued: Qt emits these signals from inside its own bookkeeping of the reply, which
            // an abort must not re-enter.
            if (rejected != AnswerVerdict::Pending)
                QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
        };
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, stopWhenHopeless);
        QObject::connect(reply, &QNetworkReply::readyRead, reply, stopWhenHopeless);
        // The reply is the timer's context: once the reply is gone, the call is dropped.
        QTimer::singleShot(devicesListDownloadTimeoutMs, Qt::CoarseTimer, reply, [reply, &timedOut] {
            timedOut = !reply->isFinished();
            reply->close();
        });
        // A reply can only finish from the event loop; one that is already finished would
        // never quit it.
        if (!reply->isFinished())
            loop.exec();
        reply->deleteLater();

        const bool completed = reply->error() == QNetworkReply::NoError;
        const DevicesListAnswer answer = answerOf(*reply, completed);
        download.status = answer.status;
        download.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        download.bytesReceived = std::max(download.bytesReceived, answer.bodyBytes);
        download.networkError = reply->error();
        if (!completed)
            download.errorString = reply->errorString();
        if (rejected != AnswerVerdict::Pending)
            download.verdict = rejected;
        else if (timedOut)
            download.verdict = AnswerVerdict::TimedOut;
        else if (!completed && (answer.status == 0 || answer.status == 200))
            download.verdict = AnswerVerdict::NetworkError;
        else
            download.verdict = judgeDevicesListAnswer(answer, maxBytes);
        if (download.verdict == AnswerVerdict::Taken)
            download.payload = reply->readAll();
    }
    // The manager goes before the loop, and takes the reply with it.
    return download;
}

} // namespace Norvane::App::detail
