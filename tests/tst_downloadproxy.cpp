// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The block list's download goes where the host's own network access goes: in each proxy
// configuration our download and a QNetworkAccessManager GET of the same URL reach the same
// place, through real proxies on 127.0.0.1.

#include "support/CheckFixture.h"
#include "support/FakeSettingsManager.h"
#include "support/Fixture.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedInfoSource.h"
#include "support/Socks5Proxy.h"

#include "BlockListCache_p.h"
#include "BlockListDownload_p.h"
#include "BlockListStep_p.h"

#include <OpenglSwitcherAPI/OpenglInitializer.h>

#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace Norvane::App;
namespace BlockList = Norvane::BlockList;
using Verdict = BlockList::AnswerVerdict;
using Kind = BlockList::DownloadRoute::Kind;

namespace QTest {
template <> char* toString(const Verdict& verdict)
{
    return qstrdup(BlockList::answerVerdictName(verdict));
}
template <> char* toString(const Kind& kind)
{
    return qstrdup(BlockList::routeKindName(kind));
}
} // namespace QTest

namespace {

// How the row hands the proxy to Qt.
enum class Installed {
    // Qt stays on the direct connection set by resetProxies(), although http_proxy still names a
    // working proxy.
    Not,
    Application,
    HostFactory,           // behind an FTP caching proxy, which carries no HTTP request
    HostFactoryUnfitFirst, // behind an HTTP proxy the host left no capability to carry one
    // Qt takes the proxy from http_proxy and no_proxy; the QNetworkProxy built for the row is not
    // installed.
    System,
    SystemServerInNoProxy,
};
// What the proxy does with a request.
enum class Behaviour { Answers, Refuses, Silent, AsksForCredentials };
// Where the list's server is, as the URL names it.
enum class Server {
    // This machine's own address on an interface other than loopback: Qt never proxies a
    // loopback address, whatever the configuration says.
    ThisMachine,
    // Goes direct even with an application proxy set, so the expected route is Direct although the
    // row names an HTTP proxy.
    Loopback,
    // A name only the SOCKS5 proxy knows: reached only when the proxy looks it up.
    NameOnlyTheProxyKnows,
};

// Where requests arrived, as flags: through SOCKS5 a request reaches the proxy and the origin.
enum Arrival { Nowhere = 0, AtOrigin = 1, AtHttpProxy = 2, AtSocks5Proxy = 4 };

// Comparing text instead of the number makes a failure readable: 5 is AtOrigin | AtSocks5Proxy and
// prints as "origin + SOCKS5 proxy".
QByteArray arrivalName(int arrival)
{
    if (arrival == Nowhere)
        return "nowhere";
    QByteArrayList names;
    if (arrival & AtOrigin)
        names << "origin";
    if (arrival & AtHttpProxy)
        names << "HTTP proxy";
    if (arrival & AtSocks5Proxy)
        names << "SOCKS5 proxy";
    return names.join(" + ");
}

const char proxyUser[] = "norvane";
// The colon is deliberate: Basic credentials join user and password with a colon, and only the
// first one separates them, so the rest must reach the proxy as part of the password.
const char proxyPassword[] = "s3cret:with a colon";
// The .test domain is reserved and has no public DNS entry, so a client that looks the name up
// itself cannot reach the origin.
const QString madeUpHost = QStringLiteral("blocklist.test");

// The headers as "name: value" lines, names in lower case, sorted: the order is the client's.
QByteArray headerLines(const QList<QPair<QByteArray, QByteArray>>& headers)
{
    QByteArrayList lines;
    for (const auto& header : headers)
        lines << header.first.toLower() + ": " + header.second;
    // A repeated header stays as a second line after sorting, so a duplicate makes the comparison
    // fail instead of vanishing.
    std::sort(lines.begin(), lines.end());
    return lines.join('\n');
}

// A host's own factory. Its first proxy cannot carry an HTTP request, so Qt's network access
// passes it over, and so must the download.
class HostProxyFactory : public QNetworkProxyFactory
{
public:
    // The order is the point of the class: a client that takes the first proxy without asking
    // whether it can carry HTTP ends up at the unfit one.
    HostProxyFactory(const QNetworkProxy& unfit, const QNetworkProxy& proxy) : m_proxies{unfit, proxy} {}

    // The query is ignored: Qt and the download get the same two candidates whatever URL they ask
    // about.
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery&) override { return m_proxies; }

private:
    const QList<QNetworkProxy> m_proxies;
};

} // namespace

// QTest::addColumn and QFETCH carry values by metatype, so an enum used as a column needs this
// declaration, at global scope.
Q_DECLARE_METATYPE(Installed)
Q_DECLARE_METATYPE(Behaviour)
Q_DECLARE_METATYPE(Server)
Q_DECLARE_METATYPE(Verdict)
Q_DECLARE_METATYPE(Kind)

class tst_DownloadProxy : public QObject, private CheckDirectories
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Norvane"));
        QCoreApplication::setApplicationName(QStringLiteral("DownloadProxyTest"));
        // Takes the first IPv4 address that is not loopback. With none, m_machineAddress stays
        // null and the ThisMachine rows skip, while the loopback and SOCKS5 rows still run.
        for (const QHostAddress& address : QNetworkInterface::allAddresses())
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) {
                m_machineAddress = address;
                break;
            }
        auto source = std::make_shared<ScriptedInfoSource>();
        source->answer = [] { return oglInfo(4, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"); };
        // Kept in a member so that the scripted source stays installed after this slot returns,
        // for all rows.
        m_installed = std::make_unique<ScopedInfoSource>(source);
    }

    void init()
    {
        // No fallback list beside the program stands in for a failed download.
        setUpDirectories();
        // Needed before the first row too: the shell that starts the test may export proxy
        // variables of its own.
        resetProxies();
    }

    void cleanup()
    {
        // Comes before the servers go, so no proxy setting is left pointing at a closed port.
        resetProxies();
        m_origin.reset();
        m_httpProxy.reset();
        m_socks5Proxy.reset();
        tearDownDirectories();
    }

    void sameRouteAsQtNetworkAccess_data()
    {
        QTest::addColumn<Installed>("installed");
        QTest::addColumn<Kind>("proxyKind");
        QTest::addColumn<Behaviour>("behaviour");
        QTest::addColumn<bool>("credentials"); // the proxy's user and password set on the QNetworkProxy
        QTest::addColumn<Server>("server");
        // QTest checks each value's type against its column, hence the int() around a lone Arrival
        // enumerator in the rows.
        QTest::addColumn<int>("arrival");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<Kind>("route");

        // http_proxy names the HTTP proxy, and Qt does not read it here: neither may curl.
        QTest::newRow("no proxy") << Installed::Not << Kind::Direct << Behaviour::Answers << false
                                  << Server::ThisMachine << int(AtOrigin) << Verdict::Taken << Kind::Direct;
        // The HTTP proxy answers with its own list and forwards nothing, so the origin must see no
        // request.
        QTest::newRow("application proxy, HTTP")
            << Installed::Application << Kind::HttpProxy << Behaviour::Answers << false << Server::ThisMachine
            << int(AtHttpProxy) << Verdict::Taken << Kind::HttpProxy;
        QTest::newRow("application proxy, HTTP, loopback server")
            << Installed::Application << Kind::HttpProxy << Behaviour::Answers << false << Server::Loopback
            << int(AtOrigin) << Verdict::Taken << Kind::Direct;
        // SOCKS5 only relays the connection, so one download counts at both servers: 4 | 1 = 5,
        // and the list is the origin's.
        QTest::newRow("application proxy, SOCKS5")
            << Installed::Application << Kind::Socks5Proxy << Behaviour::Answers << false
            << Server::NameOnlyTheProxyKnows << int(AtSocks5Proxy | AtOrigin) << Verdict::Taken
            << Kind::Socks5Proxy;
        QTest::newRow("application proxy, SOCKS5 with user and password")
            << Installed::Application << Kind::Socks5Proxy << Behaviour::AsksForCredentials << true
            << Server::NameOnlyTheProxyKnows << int(AtSocks5Proxy | AtOrigin) << Verdict::Taken
            << Kind::Socks5Proxy;
        QTest::newRow("host factory")
            << Installed::HostFactory << Kind::HttpProxy << Behaviour::Answers << false << Server::ThisMachine
            << int(AtHttpProxy) << Verdict::Taken << Kind::HttpProxy;
        QTest::newRow("host factory, HTTP proxy without capabilities first")
            << Installed::HostFactoryUnfitFirst << Kind::HttpProxy << Behaviour::Answers << false
            << Server::ThisMachine << int(AtHttpProxy) << Verdict::Taken << Kind::HttpProxy;
        QTest::newRow("system configuration, server not in no_proxy")
            << Installed::System << Kind::HttpProxy << Behaviour::Answers << false << Server::ThisMachine
            << int(AtHttpProxy) << Verdict::Taken << Kind::HttpProxy;
        // The server is the second entry of no_proxy, after localhost, so the whole
        // comma-separated list has to be read.
        QTest::newRow("system configuration, server in no_proxy")
            << Installed::SystemServerInNoProxy << Kind::HttpProxy << Behaviour::Answers << false
            << Server::ThisMachine << int(AtOrigin) << Verdict::Taken << Kind::Direct;
        // Nothing listens on the proxy's port, so no server counts a request. The route must still
        // be the proxy: falling back to a direct connection would show up as an arrival at the
        // origin.
        QTest::newRow("proxy refuses")
            << Installed::Application << Kind::HttpProxy << Behaviour::Refuses << false << Server::ThisMachine
            << int(Nowhere) << Verdict::NetworkError << Kind::HttpProxy;
        // The request is counted on arrival although no answer follows, which separates this row
        // from the refusing one.
        QTest::newRow("proxy is silent")
            << Installed::Application << Kind::HttpProxy << Behaviour::Silent << false << Server::ThisMachine
            << int(AtHttpProxy) << Verdict::TimedOut << Kind::HttpProxy;
        QTest::newRow("proxy asks for credentials, given")
            << Installed::Application << Kind::HttpProxy << Behaviour::AsksForCredentials << true
            << Server::ThisMachine << int(AtHttpProxy) << Verdict::Taken << Kind::HttpProxy;
        // Its 407 is the proxy's answer, not a list.
        QTest::newRow("proxy asks for credentials, none given")
            << Installed::Application << Kind::HttpProxy << Behaviour::AsksForCredentials << false
            << Server::ThisMachine << int(AtHttpProxy) << Verdict::NotOk << Kind::HttpProxy;
    }

    void sameRouteAsQtNetworkAccess()
    {
        QFETCH(Installed, installed);
        QFETCH(Kind, proxyKind);
        QFETCH(Behaviour, behaviour);
        QFETCH(bool, credentials);
        QFETCH(Server, server);
        QFETCH(int, arrival);
        QFETCH(Verdict, verdict);
        QFETCH(Kind, route);

        const QByteArray originList("From The Origin\n");
        const QByteArray proxyList("From The HTTP Proxy\n");
        m_origin = std::make_unique<LocalHttpServer>(originList);
        if (server == Server::ThisMachine &&
            (m_machineAddress.isNull() || !m_origin->listenOn(m_machineAddress)))
            QSKIP("no address beside loopback to serve on, and Qt proxies no loopback server");
        m_httpProxy = std::make_unique<LocalHttpServer>();
        m_httpProxy->setHandler([behaviour, proxyList](const LocalHttpServer::Request& request) {
            LocalHttpServer::Response response;
            response.body = proxyList;
            if (behaviour == Behaviour::Silent)
                response.delivery = LocalHttpServer::Delivery::NeverAnswer;
            const QByteArray expected = "Basic " + (QByteArray(proxyUser) + ':' + proxyPassword).toBase64();
            bool authorized = false;
            for (const auto& header : request.headers)
                authorized = authorized ||
                             (header.first.toLower() == "proxy-authorization" && header.second == expected);
            if (behaviour == Behaviour::AsksForCredentials && !authorized) {
                response.status = 407;
                response.reasonPhrase = QByteArray("Proxy Authentication Required");
                response.headers = {{"Proxy-Authenticate", "Basic realm=\"proxy\""}};
                response.body.clear();
            }
            return response;
        });
        m_socks5Proxy = std::make_unique<Socks5Proxy>();
        m_socks5Proxy->addHost(madeUpHost, QHostAddress(m_origin->baseUrl().host()));
        if (proxyKind == Kind::Socks5Proxy && behaviour == Behaviour::AsksForCredentials)
            m_socks5Proxy->requireCredentials(proxyUser, proxyPassword);

        QUrl base = m_origin->baseUrl();
        if (server == Server::NameOnlyTheProxyKnows)
            base.setHost(madeUpHost);
        qputenv("NORVANE_DOWNLOAD_SERVER", base.toEncoded());
        const QUrl listUrl = BlockList::devicesListUrl();

        const quint16 proxyPort = proxyKind == Kind::Socks5Proxy ? m_socks5Proxy->port()
                                  : behaviour == Behaviour::Refuses
                                      ? quint16(LocalHttpServer::refusedUrl().port())
                                      : quint16(m_httpProxy->baseUrl().port());
        QNetworkProxy proxy(proxyKind == Kind::Socks5Proxy ? QNetworkProxy::Socks5Proxy
                                                           : QNetworkProxy::HttpProxy,
                            QStringLiteral("127.0.0.1"), proxyPort);
        if (credentials) {
            proxy.setUser(QString::fromLatin1(proxyUser));
            proxy.setPassword(QString::fromLatin1(proxyPassword));
        }
        // Where Qt is not told to read them, http_proxy and no_proxy must not matter, and curl
        // would read them: http_proxy sends it to the HTTP proxy, no_proxy past the row's proxy
        // (to a name, that would be a lookup, so only to an address).
        qputenv("http_proxy", "http://127.0.0.1:" + QByteArray::number(m_httpProxy->baseUrl().port()));
        if (installed != Installed::Not && server != Server::NameOnlyTheProxyKnows)
            qputenv("no_proxy", listUrl.host().toUtf8());
        const QNetworkProxy refused(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                    quint16(LocalHttpServer::refusedUrl().port()));
        switch (installed) {
        case Installed::Not:
            break;
        case Installed::Application:
            QNetworkProxy::setApplicationProxy(proxy);
            break;
        case Installed::HostFactory: {
            QNetworkProxy ftp = refused;
            ftp.setType(QNetworkProxy::FtpCachingProxy);
            QNetworkProxyFactory::setApplicationProxyFactory(new HostProxyFactory(ftp, proxy));
            break;
        }
        case Installed::HostFactoryUnfitFirst: {
            QNetworkProxy unfit = refused;
            unfit.setCapabilities(QNetworkProxy::HostNameLookupCapability);
            QNetworkProxyFactory::setApplicationProxyFactory(new HostProxyFactory(unfit, proxy));
            break;
        }
        case Installed::System:
        case Installed::SystemServerInNoProxy:
            qputenv("no_proxy", installed == Installed::SystemServerInNoProxy
                                    ? "localhost," + listUrl.host().toUtf8()
                                    : QByteArray("localhost"));
            QNetworkProxyFactory::setUseSystemConfiguration(true);
            break;
        }

        const QByteArray previous("Previous List Entry\n");
        const QString cachePath = BlockList::devicesListCachePath();
        QVERIFY(writeCache(cachePath, previous));

        const Marks beforeOurs = marks();
        const BlockList::BlockListOutcome outcome = BlockList::runBlockListStep();
        const Marks afterOurs = marks();
        qnamGet(listUrl);
        const Marks afterQnam = marks();

        // Qt's own network access first: it is the reference the download follows.
        QCOMPARE(arrivalName(arrivedBetween(afterOurs, afterQnam)), arrivalName(arrival));
        QCOMPARE(arrivalName(arrivedBetween(beforeOurs, afterOurs)), arrivalName(arrival));
        QCOMPARE(outcome.download.verdict, verdict);
        QCOMPARE(outcome.download.route.kind, route);
        QCOMPARE(outcome.download.route.proxyHost,
                 route == Kind::Direct ? QString() : QStringLiteral("127.0.0.1"));
        QCOMPARE(outcome.download.route.proxyPort, route == Kind::Direct ? quint16(0) : proxyPort);

        if (arrival & AtSocks5Proxy) {
            // The name went to the proxy as a name: a lookup here would have found nothing.
            const Socks5Proxy::Connect asked{Socks5Proxy::Connect::AddressType::DomainName, madeUpHost,
                                             quint16(base.port())};
            const QList<Socks5Proxy::Connect> connects = m_socks5Proxy->connects();
            QVERIFY(connects.mid(beforeOurs.socks5, afterOurs.socks5 - beforeOurs.socks5) ==
                    QList<Socks5Proxy::Connect>{asked});
            QVERIFY(connects.mid(afterOurs.socks5) == QList<Socks5Proxy::Connect>{asked});
        }
        if (arrival & AtHttpProxy) {
            // Only what the list needs, and nothing that tells the client apart.
            const QList<LocalHttpServer::Request> ours =
                m_httpProxy->requests().mid(beforeOurs.httpProxy, afterOurs.httpProxy - beforeOurs.httpProxy);
            QCOMPARE(ours.size(), 1);
            QCOMPARE(ours.front().path, listUrl.toEncoded());
            QByteArrayList expected{"accept-encoding: identity", "connection: close",
                                    "host: " + listUrl.authority().toUtf8()};
            if (credentials)
                expected << "proxy-authorization: Basic " +
                                (QByteArray(proxyUser) + ':' + proxyPassword).toBase64();
            std::sort(expected.begin(), expected.end());
            QCOMPARE(headerLines(ours.front().headers), expected.join('\n'));
        }

        const QByteArray list = arrival & AtHttpProxy ? proxyList : originList;
        QCOMPARE(readAll(cachePath), verdict == Verdict::Taken ? list : previous);
        QCOMPARE(outcome.cacheUpdated, verdict == Verdict::Taken);
        QCOMPARE(QFileInfo(cachePath).dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                      QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("DevicesList")});
    }

    // A host that sets (or drops) its application proxy a little after StartOpenglCheck(Strict),
    // once its preferences are read, gets the download it would have got without the early
    // start: through the proxy it has at its check, from a real HTTP proxy on 127.0.0.1, within
    // the early download's bound. A proxy set before the start is taken as it always was.
    void proxyChangedAfterTheEarlyStart_data()
    {
        QTest::addColumn<int>("delayMs");  // -1: set before the start
        QTest::addColumn<bool>("proxied"); // the host's proxy at its check
        QTest::addColumn<Kind>("route");
        QTest::newRow("set before") << -1 << true << Kind::HttpProxy;
        QTest::newRow("set 20 ms after") << 20 << true << Kind::HttpProxy;
        QTest::newRow("set 100 ms after") << 100 << true << Kind::HttpProxy;
        QTest::newRow("dropped 20 ms after") << 20 << false << Kind::Direct;
        QTest::newRow("dropped 100 ms after") << 100 << false << Kind::Direct;
    }

    void proxyChangedAfterTheEarlyStart()
    {
        QFETCH(int, delayMs);
        QFETCH(bool, proxied);
        QFETCH(Kind, route);
        const QByteArray originList("From The Origin\n");
        const QByteArray proxyList("From The HTTP Proxy\n");
        m_origin = std::make_unique<LocalHttpServer>(originList);
        if (m_machineAddress.isNull() || !m_origin->listenOn(m_machineAddress))
            QSKIP("no address beside loopback to serve on, and Qt proxies no loopback server");
        m_httpProxy = std::make_unique<LocalHttpServer>(proxyList);
        m_socks5Proxy = std::make_unique<Socks5Proxy>();
        qputenv("NORVANE_DOWNLOAD_SERVER", m_origin->baseUrl().toEncoded());
        const QNetworkProxy proxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                  quint16(m_httpProxy->baseUrl().port()));
        // Dropped: the host had the proxy at the start and none at its check.
        if (delayMs < 0 || !proxied)
            QNetworkProxy::setApplicationProxy(proxy);
        QVERIFY(writeCache(BlockList::devicesListCachePath(), "Previous List Entry\n"));

        StartOpenglCheck(Strict);
        if (delayMs >= 0) {
            QTest::qWait(delayMs); // the host's start-up, its event loop running
            QNetworkProxy::setApplicationProxy(proxied ? proxy : QNetworkProxy(QNetworkProxy::NoProxy));
        }
        QTest::qWait(50);
        // Through the library's own check, which collects what the library's early start began.
        OpenglCheckOutcome outcome;
        QCOMPARE(InitializeOpengl(std::make_shared<FakeSettingsManager>(), nullptr, nullptr, nullptr, Strict,
                                  outcome),
                 Success);

        QCOMPARE(outcome.downloadVerdict(), OpenglCheckOutcome::DownloadVerdict::Taken);
        QCOMPARE(outcome.downloadRoute(), route == Kind::Direct
                                              ? OpenglCheckOutcome::DownloadRoute::Direct
                                              : OpenglCheckOutcome::DownloadRoute::HttpProxy);
        QCOMPARE(readAll(BlockList::devicesListCachePath()), proxied ? proxyList : originList);
        if (!proxied)
            QVERIFY(!m_origin->requests().isEmpty());
        if (delayMs < 0) // nothing went past the proxy the host had from the start
            QCOMPARE(m_origin->requests().size(), 0);
    }

private:
    // How many requests each server has seen so far.
    struct Marks
    {
        int origin = 0;
        int httpProxy = 0;
        int socks5 = 0;
    };

    Marks marks() const
    {
        // All three servers must exist. The casts keep the braces free of narrowing where size()
        // is wider than int.
        return {int(m_origin->requests().size()), int(m_httpProxy->requests().size()),
                int(m_socks5Proxy->connects().size())};
    }

    static int arrivedBetween(const Marks& before, const Marks& after)
    {
        // Looks only at growth, so a client that repeats its request after a 407 still counts as
        // one arrival. Going from {0, 0, 0} to {1, 0, 1} gives 1 | 4 = 5.
        return (after.origin > before.origin ? AtOrigin : 0) |
               (after.httpProxy > before.httpProxy ? AtHttpProxy : 0) |
               (after.socks5 > before.socks5 ? AtSocks5Proxy : 0);
    }

    static bool writeCache(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A short write counts as failure; the file is closed when it goes out of scope, before
        // the step reads the cache.
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // The GET a host would make with Qt's own network access, under the download's bound.
    static void qnamGet(const QUrl& url)
    {
        QNetworkAccessManager manager;
        QNetworkRequest request(url);
        request.setTransferTimeout(int(BlockList::devicesListDownloadBound().count()));
        std::unique_ptr<QNetworkReply> reply(manager.get(request));
        QEventLoop loop;
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
        bound.start(5000);
        if (reply->isRunning())
            loop.exec();
        reply->abort();
    }

    static void resetProxies()
    {
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        QNetworkProxyFactory::setApplicationProxyFactory(nullptr);
        // Comes last because installing a factory, even nullptr, discards the application proxy.
        // NoProxy then states a direct connection explicitly.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        // Both spellings are cleared, since clients differ in which one they read.
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY",
                                 "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"})
            qunsetenv(name);
    }

    QHostAddress m_machineAddress;
    std::unique_ptr<ScopedInfoSource> m_installed;
    // The three servers are created anew for each row, and their request counts start again with
    // them.
    std::unique_ptr<LocalHttpServer> m_origin;
    std::unique_ptr<LocalHttpServer> m_httpProxy;
    std::unique_ptr<Socks5Proxy> m_socks5Proxy;
};

QTEST_GUILESS_MAIN(tst_DownloadProxy)
#include "tst_downloadproxy.moc"
