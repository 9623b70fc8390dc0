#include "DevicesListDownload.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace Norvane::App::detail {
namespace {

// Qt 5 reports a reply whose connection closed in the middle of the body as a success and hands
// over the part that arrived. Where the server said how long the body is, hold it to that.
bool bodyIsComplete(const QNetworkReply& reply, const QByteArray& body)
{
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    // A compressed body is longer once Qt has inflated it; there is nothing to compare then.
    if (!length.isValid() || !(encoding.isEmpty() || encoding == "identity"))
        return true;
    return length.toLongLong() == body.size();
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

QByteArray downloadDevicesList(const QUrl& url)
{
    QByteArray payload;
    QEventLoop loop;
    QNetworkAccessManager manager;
    QObject::connect(&manager, SIGNAL(finished(QNetworkReply*)), &loop, SLOT(quit()));
    {
        const QNetworkRequest request(url);
        QNetworkReply* reply = manager.get(request);
        // The reply is the timer's context: once the reply is gone, the call is dropped.
        QTimer::singleShot(devicesListDownloadTimeoutMs, Qt::CoarseTimer, reply, [reply] { reply->close(); });
        // A reply can only finish from the event loop; one that is already finished would
        // never quit it.
        if (!reply->isFinished())
            loop.exec();
        reply->deleteLater();

        // Qt does not follow redirects here and reports them as NoError with the server's own
        // body: only a complete 2xx answer carries the list.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
            payload = reply->readAll();
            if (!bodyIsComplete(*reply, payload))
                payload.clear();
        }
    }
    // The manager goes before the loop, and takes the reply with it.
    return payload;
}

} // namespace Norvane::App::detail
