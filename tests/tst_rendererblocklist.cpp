// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The renderer block list: its line format, the download from a real server on 127.0.0.1, the
// cache and its fallback, and what a hit does to a Strict check.

#include "support/CheckFixture.h"
#include "support/FakeSettingsManager.h"
#include "support/Fixture.h"
#include "support/LocalHttpServer.h"
#include "support/LocalTlsServer.h"
#include "support/LogCapture.h"
#include "support/RequiredTools.h"
#include "support/ResolverStandIn.h"
#include "support/ShortBounds.h"
#include "support/SilentAddress.h"

#include "BlockListCurlLibrary_p.h"
#include "BlockListDownload_p.h"
#include "BlockListEarlyDownload_p.h"
#include "BlockListEntries_p.h"
#include "BlockListHttpHead_p.h"
#include "BlockListStep_p.h"
#include "OpenglCheckOutcome_p.h"

#include "BlockList_p.h"
#include <OpenglSwitcherAPI/OpenglInitializer.h>

#include <boost/exception/get_error_info.hpp>
#include <curl/curl.h>

#include <QNetworkProxy>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <thread>

#include <dlfcn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>

using namespace Norvane::App;
namespace BlockList = Norvane::BlockList;
using Source = BlockList::BlockListOutcome::Source;
using Delivery = LocalHttpServer::Delivery;
using Verdict = BlockList::AnswerVerdict;

namespace QTest {
// A failed comparison names the verdicts.
template <> char* toString(const Verdict& verdict)
{
    return qstrdup(BlockList::answerVerdictName(verdict));
}
template <> char* toString(const OpenglCheckOutcome::DownloadVerdict& verdict)
{
    return qstrdup(QByteArray::number(int(verdict)).constData());
}
} // namespace QTest

// Where a file-system fault is, and what it is.
enum class Place { Cache, Fallback, DataDirectory };
enum class Fault { Directory, ReadOnlyFile, Fifo, TooLarge, BelowAPlainFile, LinkElsewhere };
// What keeps a whole list out of the cache while an older one stays readable.
enum class StoreFault { ReadOnlyDirectory, FileSizeLimit };

Q_DECLARE_METATYPE(Source)
Q_DECLARE_METATYPE(Delivery)
Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(StoreFault)
Q_DECLARE_METATYPE(QHostAddress)
Q_DECLARE_METATYPE(LocalHttpServer::Response)
Q_DECLARE_METATYPE(Verdict)

namespace {

// A list of exactly this many bytes in lines of up to 1000 bytes; the last line names the
// renderer of the tests, after blanks that pad the list to its size.
QByteArray listOfBytes(qint64 size)
{
    const QByteArray last("UHD Graphics 620\n");
    QByteArray line(999, 'x');
    line += '\n';
    QByteArray body;
    body.reserve(int(size));
    while (body.size() + line.size() + last.size() <= size)
        body += line;
    body += QByteArray(int(size - body.size() - last.size()), ' ') + last;
    return body;
}

// The body of an answer in the "deflate" content coding (a zlib stream).
QByteArray deflate(const QByteArray& bytes)
{
    return qCompress(bytes, 9).mid(4); // without qCompress's own length prefix
}

LocalHttpServer::Response raw(const QByteArray& bytes)
{
    return answer(0, bytes, Delivery::Raw);
}

// The version of the libcurl that the download loads (libcurl.so.4), as CURLVERSION_NOW gives it
// (0xXXYYZZ); 0 where there is none.
unsigned curlVersion()
{
    void* const library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return 0;
    using VersionInfo = curl_version_info_data* (*)(CURLversion);
    const auto versionInfo = reinterpret_cast<VersionInfo>(::dlsym(library, "curl_version_info"));
    // Left loaded, as the download leaves it: its version text reaches into OpenSSL.
    return versionInfo ? versionInfo(CURLVERSION_NOW)->version_num : 0;
}

} // namespace

class tst_RendererBlockList : public QObject, private CheckFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Norvane"));
        QCoreApplication::setApplicationName(QStringLiteral("BlockListTest"));
        // No proxy: Qt 6's system proxy configuration runs a thread whose static destructor waits
        // for it, so a forked child that calls exit() would hang in Qt; the proxy's own tests are
        // in tst_downloadproxy.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        // One download before the first row, whatever it answers: what only the process's first
        // one pays (libcurl and its TLS library loaded, the worker's first thread, Qt's first proxy
        // query) takes some 0.8 s under valgrind on a quiet machine, and on a busy one longer than
        // the download's bound, so that whichever row came first timed out.
        QVERIFY2(BlockList::curlLibrary(), BlockList::curlLibraryRefusal().c_str());
        init();
        m_server->setResponse(answer(200, "Warm Up\n"));
        BlockList::runBlockListStep();
        cleanup();
    }

    // Every test gets an empty data directory, an empty working directory (for the fallback
    // file) and a server of its own.
    void init() { setUpCheckFixture("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"); }

    void cleanup()
    {
        // An early download a failed test left uncollected would answer the next test's check.
        BlockList::takeEarlyDevicesListFetch();
        if (!m_mountPoint.isEmpty())
            ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
        m_mountPoint.clear();
        tearDownCheckFixture();
    }

    void lineFormat_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("entry");
        QTest::newRow("plain") << QByteArray("llvmpipe") << QStringLiteral("llvmpipe");
        QTest::newRow("LF") << QByteArray("llvmpipe\n") << QStringLiteral("llvmpipe");
        QTest::newRow("CR LF") << QByteArray("llvmpipe\r\n") << QStringLiteral("llvmpipe");
        QTest::newRow("inner run") << QByteArray(" GeForce \t\v\f 210 \n") << QStringLiteral("GeForce 210");
        QTest::newRow("NUL ends it") << QByteArray("Radeon\0HD 7000\n", 15) << QStringLiteral("Radeon");
        QTest::newRow("NUL after blanks") << QByteArray("Radeon  \0 HD\n", 13) << QStringLiteral("Radeon ");
        QTest::newRow("UTF-8") << QByteArray("Gr\xc3\xa4"
                                             "fik\n")
                               << QString::fromUtf8("Gr\xc3\xa4"
                                                    "fik");
        QTest::newRow("invalid UTF-8") << QByteArray("Ren\xff"
                                                     "derer")
                                       << QStringLiteral("Ren\uFFFDderer");
        QTest::newRow("blank") << QByteArray(" \t\r\n") << QString();
        QTest::newRow("only NUL") << QByteArray("\0abc", 4) << QString();
    }

    void lineFormat()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, entry);
        QCOMPARE(Norvane::BlockList::entryOf(line), entry);
    }

    void readingAFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("no final LF") << QByteArray("a\nb") << QStringList{"a", "b"};
        QTest::newRow("duplicates stay") << QByteArray("a\na\n") << QStringList{"a", "a"};
        QTest::newRow("blank lines dropped")
            << QByteArray("\nGeForce 210\n\n  \r\nQuadro\n\n") << QStringList{"GeForce 210", "Quadro"};
        QTest::newRow("long line") << QByteArray(100000, 'x')
                                   << QStringList{QString(100000, QLatin1Char('x'))};
        // Enough lines that some straddle the blocks the file is read in.
        QByteArray many;
        QStringList manyEntries;
        for (int i = 0; i < 20000; ++i) {
            many += "Adapter " + QByteArray::number(i) + "\r\n";
            manyEntries << QStringLiteral("Adapter %1").arg(i);
        }
        QTest::newRow("many lines") << many << manyEntries;
    }

    void readingAFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, entries);
        const QString path = m_work->filePath(QStringLiteral("list"));
        writeFixture(path, bytes);
        QList<QString> read;
        QVERIFY(BlockList::readDevicesList(path, read));
        QCOMPARE(QStringList(read), entries);
    }

    void fallbackIsTakenOnlyWhenTheFileCannotBeOpened()
    {
        writeFixture(QStringLiteral("DevicesList"), "from fallback\n");
        QFile missing(m_home->filePath(QStringLiteral("nowhere/DevicesList")));
        QCOMPARE(QStringList(BlockList::FillDevicesList(missing)), QStringList{"from fallback"});
        QCOMPARE(missing.fileName(), QStringLiteral("DevicesList"));

        const QString empty = m_home->filePath(QStringLiteral("empty"));
        writeFixture(empty, QByteArray());
        QFile emptyFile(empty);
        QCOMPARE(QStringList(BlockList::FillDevicesList(emptyFile)), QStringList{});
        QCOMPARE(emptyFile.fileName(), empty);
    }

    void matching_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QByteArray>("renderer");
        QTest::addColumn<int>("matchedEntry");
        QTest::newRow("substring") << QByteArray("GeForce 210\nllvmpipe\n")
                                   << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << 1;
        QTest::newRow("first hit wins")
            << QByteArray("LLVM\nllvmpipe\n") << QByteArray("llvmpipe (LLVM 15)") << 0;
        QTest::newRow("other case") << QByteArray("LLVMPIPE\n") << QByteArray("llvmpipe (LLVM 15)") << -1;
        QTest::newRow("entry longer than renderer")
            << QByteArray("llvmpipe (LLVM 15) and more\n") << QByteArray("llvmpipe (LLVM 15)") << -1;
        QTest::newRow("renderer not simplified") << QByteArray("Intel HD\n") << QByteArray("Intel  HD") << -1;
        QTest::newRow("blank line blocks nothing")
            << QByteArray("GeForce 210\n\n") << QByteArray("Mesa Intel") << -1;
        QTest::newRow("NUL cuts the entry")
            << QByteArray("Radeon\0HD 7000\n", 15) << QByteArray("AMD Radeon R9") << 0;
        QTest::newRow("invalid UTF-8 on both sides") << QByteArray("Ren\xff"
                                                                   "der\n")
                                                     << QByteArray("Ren\xff"
                                                                   "der X")
                                                     << 0;
        QTest::newRow("invalid UTF-8 against valid") << QByteArray("Ren\xff"
                                                                   "der\n")
                                                     << QByteArray("Render X") << -1;
        QTest::newRow("empty renderer") << QByteArray("x\n") << QByteArray() << -1;
        QTest::newRow("empty list") << QByteArray() << QByteArray("anything") << -1;
    }

    // Against the cache a real download wrote.
    void matching()
    {
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, renderer);
        QFETCH(int, matchedEntry);
        m_server->setResponse(answer(200, list));
        setProbe(4, renderer.toStdString());
        const BlockList::BlockListOutcome outcome = BlockList::runBlockListStep();
        QCOMPARE(outcome.match.matchedEntry, matchedEntry);
        QCOMPARE(isBlockedByCheck(), matchedEntry >= 0);
    }

    // The two-line body: the cache keeps the bytes, the entries lose the CR and the extra blanks.
    void downloadIsCachedByteForByte()
    {
        const QByteArray body("Radeon HD 3000\r\nTwo  Words \n");
        m_server->setResponse(answer(200, body));
        const BlockList::BlockListOutcome outcome = BlockList::runBlockListStep();
        QCOMPARE(readAll(cachePath()), body);
        QCOMPARE(outcome.source, Source::Cache);
        QCOMPARE(outcome.path, cachePath());
        QCOMPARE(outcome.match.entryCount, 2);
        QList<QString> entries;
        QVERIFY(BlockList::readDevicesList(cachePath(), entries));
        QCOMPARE(QStringList(entries), (QStringList{"Radeon HD 3000", "Two Words"}));

        // A plain GET of the list's path that asks for the bytes as they are.
        QCOMPARE(m_server->requests().size(), 1);
        const LocalHttpServer::Request request = m_server->requests().front();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, QByteArray("/dl/support/DevicesList"));
        QByteArray acceptEncoding;
        for (const auto& header : request.headers) {
            QVERIFY2(!header.first.toLower().startsWith("x-"), header.first.constData());
            if (header.first.toLower() == "accept-encoding")
                acceptEncoding = header.second;
        }
        QCOMPARE(acceptEncoding, QByteArray("identity"));
    }

    // The new list keeps the old file's permissions, but no set-id bit: its bytes are the
    // server's.
    void aNewListReplacesTheCache_data()
    {
        QTest::addColumn<uint>("oldMode");
        QTest::addColumn<uint>("newMode");
        QTest::newRow("owner only") << 0600u << 0600u;
        QTest::newRow("set-id bits") << 06755u << 0755u;
    }

    void aNewListReplacesTheCache()
    {
        QFETCH(uint, oldMode);
        QFETCH(uint, newMode);
        QDir().mkpath(QFileInfo(cachePath()).path());
        writeFixture(cachePath(), "old list, much longer than the new one\n");
        QCOMPARE(::chmod(QFile::encodeName(cachePath()).constData(), mode_t(oldMode)), 0);
        m_server->setResponse(answer(200, "new\n"));
        BlockList::runBlockListStep();
        QCOMPARE(readAll(cachePath()), QByteArray("new\n"));
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(cachePath()).constData(), &info), 0);
        QCOMPARE(uint(info.st_mode & 07777), newMode);
    }

    // Answers that are no list, with the files the step falls back on. source says which files
    // there are: Cache, a previous cache and the fallback; Fallback, the fallback only; None,
    // neither. Both name the renderer, so the check is blocked unless there is none.
    void unusableAnswers_data()
    {
        QTest::addColumn<LocalHttpServer::Response>("response");
        QTest::addColumn<bool>("refused"); // nothing listens at the server's address
        QTest::addColumn<Source>("source");

        // Bodies that would block everything if they were taken for a list.
        const QByteArray everything("M\ne\ns\na\n");
        LocalHttpServer::Response redirect = answer(301, "<html><body>Moved</body></html>\n");
        redirect.headers.append(
            qMakePair(QByteArray("Location"), QByteArray("http://127.0.0.1:1/elsewhere")));
        for (const Source source : {Source::Cache, Source::Fallback}) {
            const char* prefix = source == Source::Cache ? "cache kept: " : "no cache, fallback: ";
            QTest::addRow("%s404", prefix) << answer(404, everything) << false << source;
            QTest::addRow("%s500", prefix) << answer(500, everything) << false << source;
            QTest::addRow("%sredirect", prefix) << redirect << false << source;
            QTest::addRow("%s204", prefix) << answer(204, QByteArray()) << false << source;
            QTest::addRow("%s206 unasked range", prefix) << answer(206, everything) << false << source;
            QTest::addRow("%s203", prefix) << answer(203, everything) << false << source;
            QTest::addRow("%srefused", prefix) << answer(200, everything) << true << source;
            QTest::addRow("%snever answers", prefix)
                << answer(200, everything, Delivery::NeverAnswer) << false << source;
        }
        QTest::newRow("nothing at all") << answer(200, everything) << true << Source::None;
        QTest::newRow("200 with empty body") << answer(200, QByteArray()) << false << Source::None;
    }

    void unusableAnswers()
    {
        QFETCH(LocalHttpServer::Response, response);
        QFETCH(bool, refused);
        QFETCH(Source, source);

        const QByteArray previous("Intel(R) UHD\n");
        if (source == Source::Cache) {
            QDir().mkpath(QFileInfo(cachePath()).path());
            writeFixture(cachePath(), previous);
        }
        if (source != Source::None)
            writeFixture(QStringLiteral("DevicesList"), "UHD Graphics 620\n");
        m_server->setResponse(response);
        if (refused)
            useServer(LocalHttpServer::refusedUrl());
        const ScopedShortBounds bounds({downloadBound},
                                       response.delivery == LocalHttpServer::Delivery::NeverAnswer);

        const BlockList::BlockListOutcome outcome = BlockList::runBlockListStep();
        QVERIFY(!outcome.cacheUpdated);
        QCOMPARE(outcome.source, source);
        QCOMPARE(outcome.blocked(), source != Source::None);
        if (source == Source::Cache)
            QCOMPARE(readAll(cachePath()), previous);
        else
            QVERIFY(!QFile::exists(cachePath()));
    }

    // Misbehaving servers: the step returns, and the cache is the previous list, whole, or the
    // complete new one, never a part of an answer; the verdict says why.
    void faultyServers_data()
    {
        QTest::addColumn<LocalHttpServer::Response>("response");
        QTest::addColumn<Verdict>("verdict");

        // Lines of 1000 bytes; the last one names the renderer.
        const QByteArray body = listOfBytes(200000);
        const QByteArray deflated = deflate(body);
        const auto response = [](Delivery delivery, const QByteArray& bytes) {
            return answer(200, bytes, delivery);
        };
        const auto withHeader = [](Delivery delivery, const QByteArray& bytes, const QByteArray& name,
                                   const QByteArray& value) {
            LocalHttpServer::Response r = answer(200, bytes, delivery);
            r.headers.append({name, value});
            return r;
        };
        const auto coded = [&withHeader](Delivery delivery, const QByteArray& bytes,
                                         const QByteArray& coding) {
            return withHeader(delivery, bytes, "Content-Encoding", coding);
        };
        const QByteArray shortList("UHD Graphics 620\n");

        QTest::newRow("whole") << response(Delivery::Whole, body) << Verdict::Taken;
        QTest::newRow("identity named") << coded(Delivery::Whole, body, "identity") << Verdict::Taken;
        QTest::newRow("at the bound")
            << response(Delivery::Whole, listOfBytes(BlockList::devicesListMaxBytes)) << Verdict::Taken;
        QTest::newRow("connection closed mid-body")
            << response(Delivery::ResetMidBody, body) << Verdict::Incomplete;
        LocalHttpServer::Response drip = response(Delivery::Drip, listOfBytes(4000));
        drip.dripIntervalMs = 50; // 4000 bytes, 4 at a time: far past 2000 ms
        QTest::newRow("dripped past the bound") << drip << Verdict::TimedOut;
        QTest::newRow("silent") << response(Delivery::NeverAnswer, body) << Verdict::TimedOut;
        QTest::newRow("truncated chunked body")
            << response(Delivery::TruncatedChunked, body) << Verdict::TransferCoded;
        // Without a Content-Length nothing tells a cut body from a whole one.
        QTest::newRow("whole chunked body") << response(Delivery::Chunked, body) << Verdict::TransferCoded;
        // A Content-Length beside a transfer coding: whoever reads it by its length takes chunk
        // sizes for list entries.
        LocalHttpServer::Response chunkedWithLength = response(Delivery::Chunked, shortList);
        chunkedWithLength.contentLength = shortList.size() + 12;
        QTest::newRow("chunked with a Content-Length") << chunkedWithLength << Verdict::TransferCoded;
        QTest::newRow("gzip transfer coding with a Content-Length")
            << withHeader(Delivery::Whole, qCompress(shortList).mid(4), "Transfer-Encoding", "gzip")
            << Verdict::TransferCoded;
        QTest::newRow("identity transfer coding")
            << withHeader(Delivery::Whole, shortList, "Transfer-Encoding", "identity")
            << Verdict::TransferCoded;
        LocalHttpServer::Response unannounced = response(Delivery::Whole, body);
        unannounced.contentLength = -1;
        QTest::newRow("no Content-Length") << unannounced << Verdict::NoLength;
        QTest::newRow("deflated, unasked") << coded(Delivery::Whole, deflated, "deflate") << Verdict::Coded;
        QTest::newRow("deflated, cut mid-body")
            << coded(Delivery::ResetMidBody, deflated, "deflate") << Verdict::Coded;
        QTest::newRow("gzip named, plain bytes") << coded(Delivery::Whole, body, "gzip") << Verdict::Coded;
        // 64 MB of list in 64 kB: it would inflate far past the bound.
        QTest::newRow("inflates past the bound")
            << coded(Delivery::Whole, deflate(listOfBytes(64 << 20)), "deflate") << Verdict::Coded;
        QTest::newRow("one byte past the bound")
            << response(Delivery::Whole, listOfBytes(BlockList::devicesListMaxBytes + 1))
            << Verdict::TooLarge;
        LocalHttpServer::Response huge = response(Delivery::Whole, body);
        huge.contentLength = qint64(10) << 30;
        QTest::newRow("announces 10 GB") << huge << Verdict::TooLarge;
        LocalHttpServer::Response endless = response(Delivery::Endless, body);
        endless.contentLength = -1;
        QTest::newRow("endless stream") << endless << Verdict::NoLength;
        // What follows the announced length is not part of the answer.
        LocalHttpServer::Response longerThanSaid = response(Delivery::Endless, body);
        longerThanSaid.contentLength = body.size();
        QTest::newRow("endless past its Content-Length") << longerThanSaid << Verdict::Taken;
        QTest::newRow("header that never ends")
            << response(Delivery::EndlessHeader, body) << Verdict::HeadTooLarge;
        LocalHttpServer::Response dripHeader = response(Delivery::DripHeader, shortList);
        dripHeader.dripIntervalMs = 100;
        dripHeader.dripBytes = 1;
        QTest::newRow("header dripped past the bound") << dripHeader << Verdict::TimedOut;
        QTest::newRow("header line past its bound")
            << withHeader(Delivery::Whole, shortList, "X-Long",
                          QByteArray(BlockList::httpResponseHeadLineMaxBytes, 'l'))
            << Verdict::HeadTooLarge;
        // The same bytes that make a list, framed in ways a lenient reader would take.
        QTest::newRow("raw, whole") << raw("HTTP/1.1 200 OK\r\nContent-Length: 17\r\n\r\n" + shortList)
                                    << Verdict::Taken;
        QTest::newRow("raw, LF line ends")
            << raw("HTTP/1.0 200 OK\nContent-Length: 17\n\n" + shortList) << Verdict::Taken;
        QTest::newRow("status 000, no length")
            << raw("HTTP/1.1 000 OK\r\n\r\n" + shortList) << Verdict::Malformed;
        QTest::newRow("not HTTP") << raw("SSH-2.0-OpenSSH_9.2\r\n\r\n" + shortList) << Verdict::Malformed;
        QTest::newRow("HTTP/0.9 body only") << raw(shortList + "\n") << Verdict::Malformed;
        QTest::newRow("two Content-Lengths that disagree")
            << raw("HTTP/1.1 200 OK\r\nContent-Length: 17\r\nContent-Length: 5\r\n\r\n" + shortList)
            << Verdict::Malformed;
        QTest::newRow("two Content-Lengths that agree")
            << raw("HTTP/1.1 200 OK\r\nContent-Length: 17\r\nContent-Length: 17, 017\r\n\r\n" + shortList)
            << Verdict::Taken;
        QTest::newRow("a Content-Length list that disagrees")
            << raw("HTTP/1.1 200 OK\r\nContent-Length: 17, 5\r\n\r\n" + shortList) << Verdict::Malformed;
        QTest::newRow("empty transfer coding")
            << raw("HTTP/1.1 200 OK\r\nTransfer-Encoding:\r\nContent-Length: 17\r\n\r\n" + shortList)
            << Verdict::TransferCoded;
        QTest::newRow("empty Content-Length")
            << raw("HTTP/1.1 200 OK\r\nContent-Length: \r\n\r\n" + shortList) << Verdict::Malformed;
        QTest::newRow("HTTP/2 status line")
            << raw("HTTP/2 200\r\nContent-Length: 17\r\n\r\n" + shortList) << Verdict::Malformed;
        QTest::newRow("NUL in a header")
            << raw(QByteArray("HTTP/1.1 200 OK\r\nX: a\0b\r\nContent-Length: 17\r\n\r\n", 47) + shortList)
            << Verdict::Malformed;
        QTest::newRow("signed Content-Length")
            << raw("HTTP/1.1 200 OK\r\nContent-Length: +17\r\n\r\n" + shortList) << Verdict::Malformed;
        // Up to 8.17 libcurl passes a folded line on, and the head's reader refuses it; from 8.18
        // on it unfolds the line first, so that the coding is part of X-A's value and the body is
        // framed by its length, as a server that folds nothing frames it.
        const QByteArray folded =
            "HTTP/1.1 200 OK\r\nContent-Length: 17\r\nX-A: b\r\n Transfer-Encoding: chunked\r\n\r\n" +
            shortList;
        if (curlVersion() < 0x081200)
            QTest::newRow("folded header hides a coding") << raw(folded) << Verdict::Malformed;
        else
            QTest::newRow("folded header, unfolded by libcurl 8.18 on") << raw(folded) << Verdict::Taken;
        QTest::newRow("space before the colon")
            << raw("HTTP/1.1 200 OK\r\nContent-Length : 17\r\n\r\n" + shortList) << Verdict::Malformed;
        // Interim answers come before the answer and are read past, within the head's one bound.
        QTest::newRow("100 Continue first")
            << raw("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 17\r\n\r\n" + shortList)
            << Verdict::Taken;
        QTest::newRow("103 Early Hints, then 100, LF line ends")
            << raw("HTTP/1.1 103 Early Hints\nLink: </x>\n\nHTTP/1.1 100 Continue\n\n"
                   "HTTP/1.1 200 OK\nContent-Length: 17\n\n" +
                   shortList)
            << Verdict::Taken;
        QTest::newRow("interim answers past the head's bound")
            << raw(QByteArray("HTTP/1.1 100 Continue\r\n\r\n")
                       .repeated(BlockList::httpResponseHeadMaxBytes / 25 + 1) +
                   "HTTP/1.1 200 OK\r\nContent-Length: 17\r\n\r\n" + shortList)
            << Verdict::HeadTooLarge;
        QTest::newRow("interim answer, then nothing")
            << raw("HTTP/1.1 100 Continue\r\n\r\n") << Verdict::NetworkError;
        QTest::newRow("101 Switching Protocols, unasked")
            << raw("HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\n\r\n" + shortList) << Verdict::NotOk;
        QTest::newRow("closed inside the header")
            << raw("HTTP/1.1 200 OK\r\nContent-Le") << Verdict::NetworkError;
        QTest::newRow("closed before anything") << raw(QByteArray()) << Verdict::NetworkError;
    }

    void faultyServers()
    {
        QFETCH(LocalHttpServer::Response, response);
        QFETCH(Verdict, verdict);

        const QByteArray previous("Previous List Entry\n");
        QDir().mkpath(QFileInfo(cachePath()).path());
        writeFixture(cachePath(), previous);
        m_server->setResponse(response);
        // A row that waits the bound out waits a short one; resolverThatNeverAnswers keeps the real.
        const ScopedShortBounds bounds({downloadBound}, verdict == Verdict::TimedOut);

        const BlockList::BlockListOutcome outcome = BlockList::runBlockListStep();
        QCOMPARE(outcome.download.verdict, verdict);
        // A head refused as malformed says nothing: not even its status line is reported.
        if (verdict == Verdict::Malformed) {
            QCOMPARE(outcome.download.status, 0);
            QVERIFY(outcome.download.reasonPhrase.isEmpty());
        }
        if (verdict == Verdict::Taken) {
            const QByteArray list = response.delivery == Delivery::Raw
                                        ? response.body.mid(response.body.indexOf("UHD"))
                                        : response.body;
            QCOMPARE(readAll(cachePath()), list);
            QVERIFY(outcome.cacheUpdated);
            QVERIFY(outcome.blocked());
            QCOMPARE(outcome.match.entryCount, list.count('\n'));
        } else {
            QCOMPARE(readAll(cachePath()), previous);
            QVERIFY(!outcome.cacheUpdated);
            QCOMPARE(outcome.match.entryCount, 1);
            QVERIFY(!outcome.blocked());
            QVERIFY(outcome.download.bytesReceived <= BlockList::devicesListMaxBytes);
        }
        QVERIFY(QDir(QFileInfo(cachePath()).path())
                    .entryList({QStringLiteral("DevicesList.*")}, QDir::Files)
                    .isEmpty());
    }

    // A line longer than libcurl's own bound on a header line (100 KiB), which curl refuses
    // before the head's bounds can see it: the status line or a later line, the verdict is the
    // head's, and the error says which bound it was.
    void headerLinePastLibcurlsLimit_data()
    {
        QTest::addColumn<QByteArray>("answer");
        const QByteArray line(150 * 1024, 'x');
        QTest::newRow("status line") << "HTTP/1.1 200 OK" + line + "\r\nContent-Length: 4\r\n\r\nUHD\n";
        QTest::newRow("later line") << "HTTP/1.1 200 OK\r\nX-Long: " + line +
                                           "\r\nContent-Length: 4\r\n\r\nUHD\n";
    }

    void headerLinePastLibcurlsLimit()
    {
        QFETCH(QByteArray, answer);
        m_server->setResponse(raw(answer));
        const BlockList::BlockListOutcome outcome = BlockList::runBlockListStep();
        QCOMPARE(outcome.download.verdict, Verdict::HeadTooLarge);
        QCOMPARE(outcome.download.errorString,
                 QStringLiteral("a header line is longer than libcurl's limit of 100 KiB"));
        QVERIFY(!outcome.cacheUpdated);
    }

    // A faulty libcurl, in a fresh host that loads the fake one: one that gives no version table or
    // lacks a feature the download needs counts as not loaded, with the reason, and the check
    // goes on; one whose wait never returns is stopped and waited for once, and the report blames
    // libcurl, not the proxy query that had answered. What the check took is printed.
    void faultyLibcurl_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("wakeups"); // the stops that reached curl_multi_wakeup()
        const QString notLoaded =
            QStringLiteral("libcurl (libcurl.so.4, 7.87 or later) could not be loaded: ");
        QTest::newRow("no version table")
            << "null-version"
            << "network error" << notLoaded + "its curl_version_info() gives no version table" << 0;
        QTest::newRow("no asynchronous resolver")
            << "no-resolver"
            << "network error" << notLoaded + "it has no asynchronous name resolver" << 0;
        QTest::newRow("a wait that never returns")
            << "stuck-wait"
            << "timed out"
            << "libcurl did not return within a second of the stop" << 1;
    }

    void faultyLibcurl()
    {
        QFETCH(QString, fault);
        QFETCH(QString, verdict);
        QFETCH(QString, error);
        QFETCH(int, wakeups);
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(FAKE_LIBCURL_DIR));
        env.insert(QStringLiteral("FAKE_LIBCURL"), fault);
        env.insert(QStringLiteral("NORVANE_DOWNLOAD_SERVER"), QStringLiteral("http://127.0.0.1:9"));
        host.setProcessEnvironment(env);
        host.start(QStringLiteral(CHECK_HOST_PATH), {QStringLiteral("--check"), QStringLiteral("--report")});
        QVERIFY(host.waitForStarted());
        QVERIFY(host.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(host.readAllStandardOutput());
        const QString errors = QString::fromLocal8Bit(host.readAllStandardError());
        QVERIFY2(host.exitStatus() == QProcess::NormalExit && host.exitCode() == 0,
                 qPrintable(output + errors));
        QVERIFY2(
            output.startsWith(QStringLiteral("verdict: %1\npassed\nerror: %2\ntook ").arg(verdict, error)),
            qPrintable(output + errors));
        QCOMPARE(errors.count(QStringLiteral("fake libcurl: curl_multi_wakeup\n")), wakeups);
        qInfo("%s", qPrintable(output.section(QLatin1Char('\n'), 3, 3)));
    }

    // A server value that is not a plain http:// address is reported as invalid, and nothing is
    // sent anywhere; the previous cache stays.
    void invalidServerValues_data()
    {
        QTest::addColumn<QString>("value");
        // PORT: the test's own server, which must see no request.
        const QString port = QStringLiteral("PORT");
        QTest::newRow("port out of range") << QStringLiteral("http://127.0.0.1:99999");
        QTest::newRow("port past 16 bits, aliasing the server's")
            << QStringLiteral("http://127.0.0.1:%1").arg(QStringLiteral("PORT") + QStringLiteral("0000000"));
        QTest::newRow("port out of range, with a password")
            << QStringLiteral("http://u:secret@127.0.0.1:99999");
        QTest::newRow("port zero") << QStringLiteral("http://127.0.0.1:0");
        QTest::newRow("garbage") << QStringLiteral("not a server at all");
        QTest::newRow("no host") << QStringLiteral("http://:%1").arg(port);
        QTest::newRow("another scheme") << QStringLiteral("ftp://127.0.0.1:%1").arg(port);
        QTest::newRow("a query") << QStringLiteral("http://127.0.0.1:%1/?x=1").arg(port);
        QTest::newRow("control character in the host")
            << QStringLiteral("http://127.0.0.1\u0001:%1").arg(port);
        QTest::newRow("longer than any address")
            << QStringLiteral("http://127.0.0.1:%1/").arg(port) + QString(3000, QLatin1Char('a'));
    }

    void invalidServerValues()
    {
        QFETCH(QString, value);
        value.replace(QLatin1String("PORT"), QString::number(m_server->baseUrl().port()));
        const QByteArray previous("Intel(R) UHD\n");
        QDir().mkpath(QFileInfo(cachePath()).path());
        writeFixture(cachePath(), previous);
        m_server->setResponse(answer(200, "Nothing Like It\n"));
        qputenv("NORVANE_DOWNLOAD_SERVER", value.toUtf8());

        const BlockList::BlockListOutcome outcome = BlockList::runBlockListStep();
        QCOMPARE(outcome.download.verdict, Verdict::InvalidServer);
        QVERIFY(!outcome.download.errorString.isEmpty());
        QVERIFY2(!outcome.download.errorString.contains(QLatin1String("secret")),
                 qPrintable(outcome.download.errorString));
        QVERIFY(m_server->requests().isEmpty());
        QCOMPARE(readAll(cachePath()), previous);
        QVERIFY(outcome.blocked());
        // The report's URL is the value as given, less its password.
        QVERIFY(!BlockList::devicesListUrlForReports().contains(QLatin1String("secret")));
        QVERIFY(BlockList::devicesListUrlForReports().endsWith(QLatin1String("/dl/support/DevicesList")));
    }

    void passwordsAreMasked_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("masked");
        QTest::newRow("none") << "http://127.0.0.1:8123"
                              << "http://127.0.0.1:8123";
        QTest::newRow("user only") << "http://user@host/x"
                                   << "http://user@host/x";
        QTest::newRow("user and password") << "http://user:pw@host:81/dl"
                                           << "http://user:***@host:81/dl";
        QTest::newRow("@ and : in the password") << "http://u:p:w@x@host/a@b"
                                                 << "http://u:***@host/a@b";
        QTest::newRow("empty password") << "http://u:@host"
                                        << "http://u:***@host";
        QTest::newRow("without a scheme") << "u:secret@host:99999"
                                          << "u:***@host:99999";
        QTest::newRow("@ only in the path") << "http://host/a:b@c"
                                            << "http://host/a:b@c";
    }

    void passwordsAreMasked()
    {
        QFETCH(QString, url);
        QFETCH(QString, masked);
        QCOMPARE(BlockList::withPasswordMasked(url), masked);
    }

    // A host name goes through the resolver, and the request names it; with no server value the
    // check asks for the built-in server's name, which a stand-in answers here, so no test makes
    // a lookup that leaves the machine.
    void hostNamesGoThroughTheResolver()
    {
        m_server->setResponse(answer(200, "UHD Graphics\n"));
        QStringList asked;
        const ResolverStandIn::Scoped lookup([&asked](const std::string& host) {
            asked << QString::fromStdString(host);
            return host == "blocklist.test" ? ResolverStandIn::Answer::loopback()
                                            : ResolverStandIn::Answer::notFound();
        });
        useServer(QUrl(QStringLiteral("http://blocklist.test:%1").arg(m_server->baseUrl().port())));
        const BlockList::BlockListOutcome found = checkOutcome();
        QCOMPARE(found.download.verdict, Verdict::Taken);
        QVERIFY(found.blocked());
        QCOMPARE(m_server->requests().size(), 1);
        QByteArray host;
        const LocalHttpServer::Request request = m_server->requests().front();
        for (const auto& header : request.headers)
            if (header.first.toLower() == "host")
                host = header.second;
        QCOMPARE(host, "blocklist.test:" + QByteArray::number(m_server->baseUrl().port()));

        qunsetenv("NORVANE_DOWNLOAD_SERVER");
        const BlockList::BlockListOutcome builtIn = checkOutcome();
        QCOMPARE(asked, (QStringList{"blocklist.test", "download.norvane.com"}));
        QCOMPARE(builtIn.download.verdict, Verdict::NetworkError);
        QCOMPARE(builtIn.download.errorString, QStringLiteral("Host download.norvane.com not found"));
        QCOMPARE(readAll(cachePath()), QByteArray("UHD Graphics\n"));
    }

    // A resolver that never answers costs the check its bound and nothing more: the lookup is
    // left to itself, and the cache stays.
    void resolverThatNeverAnswers()
    {
        const ResolverStandIn::Scoped lookup(
            [](const std::string&) { return ResolverStandIn::Answer::never(); });
        QDir().mkpath(QFileInfo(cachePath()).path());
        writeFixture(cachePath(), "UHD Graphics\n");
        useServer(QUrl(QStringLiteral("http://blocklist.test:%1").arg(m_server->baseUrl().port())));
        const BlockList::BlockListOutcome outcome = checkOutcome();
        QCOMPARE(outcome.download.verdict, Verdict::TimedOut);
        QVERIFY(outcome.blocked());
        QCOMPARE(outcome.source, Source::Cache);
        QVERIFY(m_server->requests().isEmpty());
    }

    // Every address of the server's name is tried, within the one bound: a first address whose
    // handshake never completes (a broken route), or that refuses, leaves time for the next. Only
    // the address that connects sends the GET.
    void everyAddressIsTried_data()
    {
        QTest::addColumn<QStringList>("silent");   // addresses where the handshake never completes
        QTest::addColumn<QStringList>("answered"); // what the resolver answers, in order; SERVER
                                                   // is where the list's server listens
        const QString server = QStringLiteral("SERVER");
        QTest::newRow("silent IPv4, then the server")
            << QStringList{"127.0.0.2"} << QStringList{"127.0.0.2", server};
        QTest::newRow("silent IPv6, then the server") << QStringList{"::1"} << QStringList{"::1", server};
        QTest::newRow("three silent, then the server")
            << QStringList{"127.0.0.2", "127.0.0.3", "::1"}
            << QStringList{"127.0.0.2", "127.0.0.3", "::1", server};
        QTest::newRow("refused, then the server") << QStringList() << QStringList{"127.0.0.4", server};
        QTest::newRow("the server, then silent")
            << QStringList{"127.0.0.2"} << QStringList{server, "127.0.0.2"};
        // The lookup itself must not cost time by the address: a resolver hands over all at once.
        QTest::newRow("the server, then six refusing")
            << QStringList() << QStringList{server,      "127.0.0.4", "127.0.0.5", "127.0.0.6",
                                            "127.0.0.7", "127.0.0.8", "127.0.0.9"};
    }

    void everyAddressIsTried()
    {
        QFETCH(QStringList, silent);
        QFETCH(QStringList, answered);
        m_server->setResponse(answer(200, "UHD Graphics\n"));
        const quint16 port = quint16(m_server->baseUrl().port());
        std::vector<std::unique_ptr<SilentAddress>> silenced;
        for (const QString& address : silent) {
            silenced.push_back(std::make_unique<SilentAddress>(address.toStdString(), port));
            if (!silenced.back()->ok())
                QSKIP(qPrintable(QStringLiteral("cannot listen on %1 here").arg(address)));
        }
        std::vector<std::string> addresses;
        for (const QString& address : answered)
            addresses.push_back(address == QLatin1String("SERVER") ? "127.0.0.1" : address.toStdString());
        const ResolverStandIn::Scoped lookup([&addresses](const std::string& host) {
            return host == "blocklist.test" ? ResolverStandIn::Answer::of(addresses)
                                            : ResolverStandIn::Answer::notFound();
        });
        useServer(QUrl(QStringLiteral("http://blocklist.test:%1").arg(port)));
        const BlockList::BlockListOutcome outcome = checkOutcome();
        QCOMPARE(outcome.download.verdict, Verdict::Taken);
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(readAll(cachePath()), QByteArray("UHD Graphics\n"));
    }

    // URL forms a vendor may write: an IPv6 literal with its zone, a fully qualified name with
    // its trailing dot. Each reaches the server and names it in the Host header as written.
    void serverUrlForms_data()
    {
        QTest::addColumn<QString>("host"); // as in the server value
        QTest::addColumn<QHostAddress>("listen");
        QTest::addColumn<QByteArray>("hostHeader");
        QTest::newRow("IPv6 literal")
            << QStringLiteral("[::1]") << QHostAddress(QHostAddress::LocalHostIPv6) << QByteArray("[::1]");
        QTest::newRow("IPv6 literal with a zone")
            << QStringLiteral("[::1%25lo]") << QHostAddress(QHostAddress::LocalHostIPv6)
            << QByteArray("[::1]");
        QTest::newRow("trailing dot")
            << QStringLiteral("blocklist.test.") << QHostAddress(QHostAddress::LocalHost)
            << QByteArray("blocklist.test.");
    }

    void serverUrlForms()
    {
        QFETCH(QString, host);
        QFETCH(QHostAddress, listen);
        QFETCH(QByteArray, hostHeader);
        if (!m_server->listenOn(listen))
            QSKIP("no IPv6 loopback here");
        m_server->setResponse(answer(200, "UHD Graphics\n"));
        const ResolverStandIn::Scoped lookup([](const std::string& name) {
            return name == "blocklist.test." || name == "blocklist.test"
                       ? ResolverStandIn::Answer::loopback()
                       : ResolverStandIn::Answer::notFound();
        });
        const int port = m_server->baseUrl().port();
        qputenv("NORVANE_DOWNLOAD_SERVER", QStringLiteral("http://%1:%2").arg(host).arg(port).toUtf8());
        const BlockList::BlockListOutcome outcome = checkOutcome();
        QCOMPARE(outcome.download.verdict, Verdict::Taken);
        QCOMPARE(m_server->requests().size(), 1);
        QByteArray sent;
        const LocalHttpServer::Request request = m_server->requests().front();
        for (const auto& header : request.headers)
            if (header.first.toLower() == "host")
                sent = header.second;
        QCOMPARE(sent, hostHeader + ':' + QByteArray::number(port));
    }

    // An https:// server is asked over TLS with the system's trust: a certificate that no
    // system CA signed gets a verdict of its own, the GET is never sent, and nothing is stored.
    // A plain HTTP server where TLS was asked for sees a handshake, never a request in the clear.
    void tlsServerIsVerified()
    {
        if (qEnvironmentVariableIsSet("OPENGLSWITCHER_INSTRUMENTED"))
            QSKIP("a TLS handshake under valgrind or the sanitizers takes longer than the download's bound");
        LocalTlsServer tls("Nothing Like It\n");
        if (!tls.ready())
            QSKIP_MISSING_TOOL("no TLS for Qt here, or no openssl(1) to make a certificate");
        QDir().mkpath(QFileInfo(cachePath()).path());
        writeFixture(cachePath(), "UHD Graphics\n");
        useServer(tls.baseUrl());
        const BlockList::BlockListOutcome untrusted = checkOutcome();
        QCOMPARE(untrusted.download.verdict, Verdict::Untrusted);
        QVERIFY(untrusted.download.tls);
        QVERIFY(!untrusted.download.errorString.isEmpty());
        QCOMPARE(tls.handshakes(), 1);
        QCOMPARE(tls.requests(), 0);
        QCOMPARE(readAll(cachePath()), QByteArray("UHD Graphics\n"));
        QVERIFY(untrusted.blocked());

        m_server->setResponse(answer(200, "Nothing Like It\n"));
        QUrl plain = m_server->baseUrl();
        plain.setScheme(QStringLiteral("https"));
        useServer(plain);
        const ScopedShortBounds bounds({downloadBound}); // the handshake waits it out
        const BlockList::BlockListOutcome notTls = checkOutcome();
        // The test server waits for a request's end, which a handshake never brings.
        QCOMPARE(notTls.download.verdict, Verdict::TimedOut);
        QVERIFY(m_server->requests().isEmpty());
        QCOMPARE(readAll(cachePath()), QByteArray("UHD Graphics\n"));
    }

    // A child forked after the early start neither stops its parent's download (exiting runs
    // the early download's destructor in the child too) nor shares it: its own check downloads
    // on its own, and so does the parent's.
    void forkedChildHasADownloadOfItsOwn()
    {
        if (qEnvironmentVariableIsSet("OPENGLSWITCHER_INSTRUMENTED"))
            QSKIP("valgrind and the sanitizers report a forked child's exit as their own");
        m_server->setResponse(answer(200, "UHD Graphics\n"));
        BlockList::beginEarlyDevicesListFetch();
        const pid_t exiting = ::fork();
        QVERIFY(exiting >= 0);
        if (exiting == 0)
            std::exit(0);
        QCOMPARE(waitWhileServing(exiting), 0);

        const pid_t checking = ::fork();
        QVERIFY(checking >= 0);
        if (checking == 0) {
            const BlockList::BlockListOutcome child = BlockList::runBlockListStep();
            ::_exit(child.download.verdict == Verdict::Taken ? 0 : 10 + int(child.download.verdict));
        }
        QCOMPARE(waitWhileServing(checking), 0);

        const BlockList::BlockListOutcome parent = BlockList::runBlockListStep();
        QCOMPARE(parent.download.verdict, Verdict::Taken);
        QVERIFY(parent.blocked());
    }

    // A whole list that cannot be stored, with no older cache, still decides this check, from
    // memory; no file is written or changed, and the fallback is not read.
    void unstorableListStillCounts()
    {
        const QString plainFile = m_home->filePath(QStringLiteral("plain-file"));
        writeFixture(plainFile, "x");
        qputenv("XDG_DATA_HOME", QFile::encodeName(plainFile + QStringLiteral("/data")));
        writeFixture(QStringLiteral("DevicesList"), "Nothing Like It\n");
        m_server->setResponse(answer(200, "GeForce 210\nUHD Graphics\n"));
        const QStringList homeBefore =
            QDir(m_home->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        const BlockList::BlockListOutcome outcome = checkOutcome();
        QCOMPARE(outcome.source, Source::Download);
        QVERIFY(outcome.path.isEmpty());
        QVERIFY(!outcome.cacheUpdated);
        QCOMPARE(outcome.match.entryCount, 2);
        QCOMPARE(outcome.match.matchedLine, 2);
        QVERIFY(outcome.blocked());
        QCOMPARE(readAll(plainFile), QByteArray("x"));
        QCOMPARE(readAll(QStringLiteral("DevicesList")), QByteArray("Nothing Like It\n"));
        QCOMPARE(QDir(m_home->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), homeBefore);
    }

    // File-system trouble only changes which file is read (or, for a list that cannot be stored,
    // that none is). What is wrong at one of the step's paths, and whether the server answers with a list
    // that blocks nothing (else nothing listens). The fallback file blocks the renderer.
    void fileSystemFaults_data()
    {
        QTest::addColumn<Place>("place");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("serverAnswers");
        QTest::addColumn<Source>("source");
        QTest::addColumn<bool>("blocked");
        // The list the server sent could not be stored and no older one exists: it still counts
        // for this check, matched in memory (it blocks nothing), rather than the fallback.
        QTest::newRow("cache path is a directory")
            << Place::Cache << Fault::Directory << true << Source::Download << false;
        // A cache file its owner may not write is left as it is, for root as for its owner, and
        // not read: the download counts, as a list that could not be stored.
        QTest::newRow("read-only cache file")
            << Place::Cache << Fault::ReadOnlyFile << true << Source::Download << false;
        QTest::newRow("data directory cannot be created")
            << Place::DataDirectory << Fault::BelowAPlainFile << true << Source::Download << false;
        QTest::newRow("fallback is a directory")
            << Place::Fallback << Fault::Directory << false << Source::None << false;
        // A FIFO or an oversized file is never opened in a blocking way, nor read.
        QTest::newRow("cache is a FIFO") << Place::Cache << Fault::Fifo << false << Source::Fallback << true;
        QTest::newRow("cache is a FIFO that a download replaces")
            << Place::Cache << Fault::Fifo << true << Source::Cache << false;
        QTest::newRow("fallback is a FIFO")
            << Place::Fallback << Fault::Fifo << false << Source::None << false;
        // A link at the cache's path is replaced by the new list; what it pointed to stays as it was.
        QTest::newRow("cache is a link that a download replaces")
            << Place::Cache << Fault::LinkElsewhere << true << Source::Cache << false;
        QTest::newRow("cache larger than the bound")
            << Place::Cache << Fault::TooLarge << false << Source::Fallback << true;
        QTest::newRow("fallback larger than the bound")
            << Place::Fallback << Fault::TooLarge << false << Source::None << false;
    }

    void fileSystemFaults()
    {
        QFETCH(Place, place);
        QFETCH(Fault, fault);
        QFETCH(bool, serverAnswers);
        QFETCH(Source, source);
        QFETCH(bool, blocked);

        m_server->setResponse(answer(200, "Nothing Like It\n"));
        if (!serverAnswers)
            useServer(LocalHttpServer::refusedUrl());
        writeFixture(QStringLiteral("DevicesList"), "UHD Graphics\n");
        makeFault(place, fault);

        const BlockList::BlockListOutcome outcome = BlockList::runBlockListStep();
        QCOMPARE(outcome.source, source);
        QCOMPARE(outcome.blocked(), blocked);
        if (fault == Fault::ReadOnlyFile) {
            QCOMPARE(readAll(cachePath()), QByteArray("Old Entry\n"));
            QVERIFY(!QFileInfo(cachePath()).permission(QFileDevice::WriteOwner));
            QCOMPARE(QDir(QFileInfo(cachePath()).path()).entryList(QDir::Files), QStringList{"DevicesList"});
        }
        if (fault == Fault::LinkElsewhere) {
            QCOMPARE(readAll(linkTarget()), QByteArray("Old Entry\n"));
            QVERIFY(!QFileInfo(cachePath()).isSymLink());
            QCOMPARE(readAll(cachePath()), QByteArray("Nothing Like It\n"));
        }
        // What replaced a link or a FIFO is a new file, with a new file's mode: a link's mode
        // (0777) would let every user write the list.
        if (place == Place::Cache && source == Source::Cache &&
            (fault == Fault::LinkElsewhere || fault == Fault::Fifo)) {
            struct stat info;
            QCOMPARE(::lstat(QFile::encodeName(cachePath()).constData(), &info), 0);
            QVERIFY(S_ISREG(info.st_mode));
            QCOMPARE(info.st_mode & 07777, 0666u & ~currentUmask());
        }
    }

    static mode_t currentUmask()
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
    }

    // Where the cache's link of Fault::LinkElsewhere points: outside the data directory.
    QString linkTarget() const { return m_home->filePath(QStringLiteral("elsewhere-DevicesList")); }

    // A whole list that the cache cannot take decides the check all the same: an older cache that
    // does not block the renderer is neither read nor changed. The file size limit refuses the
    // store to root as to anyone else; a read-only directory refuses it to anyone but root (the
    // list then decides through the cache).
    void freshListBeatsAnOlderCache_data()
    {
        QTest::addColumn<StoreFault>("storeFault");
        QTest::newRow("cache directory read-only") << StoreFault::ReadOnlyDirectory;
        QTest::newRow("file size limit below the list") << StoreFault::FileSizeLimit;
    }

    void freshListBeatsAnOlderCache()
    {
        QFETCH(StoreFault, storeFault);
        const QByteArray older("Nothing Like It\n");
        const QString directory = QFileInfo(cachePath()).path();
        QVERIFY(QDir().mkpath(directory));
        writeFixture(cachePath(), older);
        writeFixture(QStringLiteral("DevicesList"), "Nothing Like It Either\n");
        m_server->setResponse(answer(200, "GeForce 210\nUHD Graphics\n"));

        bool storable = false;
        struct rlimit previousLimit
        {
        };
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &previousLimit) == 0);
        void (*previousHandler)(int) = SIG_DFL;
        switch (storeFault) {
        case StoreFault::ReadOnlyDirectory:
            QVERIFY(QFile::setPermissions(directory, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            storable = ::access(QFile::encodeName(directory).constData(), W_OK) == 0; // root
            break;
        case StoreFault::FileSizeLimit: {
            // Writing past the limit fails with EFBIG once SIGXFSZ no longer ends the process.
            previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit = previousLimit;
            limit.rlim_cur = 8;
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &limit) == 0);
            break;
        }
        }

        const BlockList::BlockListOutcome outcome = checkOutcome();
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &previousLimit) == 0);
        std::signal(SIGXFSZ, previousHandler);
        QFile::setPermissions(directory,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        QCOMPARE(outcome.download.verdict, Verdict::Taken);
        QVERIFY(outcome.blocked());
        QCOMPARE(outcome.match.entryCount, 2);
        QCOMPARE(outcome.match.matchedLine, 2);
        QCOMPARE(outcome.cacheUpdated, storable);
        QCOMPARE(outcome.cacheStoreFailed, !storable);
        QCOMPARE(outcome.source, storable ? Source::Cache : Source::Download);
        if (!storable) {
            QCOMPARE(readAll(cachePath()), older);
            QVERIFY(outcome.path.isEmpty());
        }
    }

    // On a full file system the new list cannot be written whole, and the previous one stays,
    // byte for byte. A real tmpfs, mounted by the test (as root); skipped where that is impossible.
    void fullDiskKeepsThePreviousList_data()
    {
        QTest::addColumn<int>("freeBytes");
        QTest::addColumn<bool>("taken");
        QTest::newRow("full") << 8 * 1024 << false;
        QTest::newRow("room enough") << 256 * 1024 << true;
    }

    void fullDiskKeepsThePreviousList()
    {
        QFETCH(int, freeBytes);
        QFETCH(bool, taken);
        const QString mountPoint = m_home->filePath(QStringLiteral("small-disk"));
        QVERIFY(QDir().mkpath(mountPoint));
        // The previous list takes a page of its own.
        const QByteArray filler(512 * 1024 - 4096 - freeBytes, 'f');
        if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=512k") != 0)
            QSKIP(
                qPrintable(QStringLiteral("cannot mount a tmpfs here (needs root and the right to mount): %1")
                               .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        m_mountPoint = mountPoint;
        qputenv("XDG_DATA_HOME", QFile::encodeName(mountPoint));

        const QByteArray previous("Previous List Entry\n");
        QDir().mkpath(QFileInfo(cachePath()).path());
        writeFixture(cachePath(), previous);
        writeFixture(mountPoint + QStringLiteral("/filler"), filler);
        const QByteArray body = listOfBytes(64 * 1024);
        m_server->setResponse(answer(200, body));

        const BlockList::BlockListOutcome outcome = BlockList::runBlockListStep();
        QCOMPARE(outcome.cacheUpdated, taken);
        QCOMPARE(outcome.cacheStoreFailed, !taken);
        QCOMPARE(readAll(cachePath()), taken ? body : previous);
        // The whole list received decides the check, stored or not.
        QVERIFY(outcome.blocked());
        QCOMPARE(QDir(QFileInfo(cachePath()).path()).entryList(QDir::Files), QStringList{"DevicesList"});
    }

    void zeroByteCacheHidesTheFallback()
    {
        QDir().mkpath(QFileInfo(cachePath()).path());
        writeFixture(cachePath(), QByteArray());
        writeFixture(QStringLiteral("DevicesList"), "Mesa\n");
        useServer(LocalHttpServer::refusedUrl());
        const BlockList::BlockListOutcome outcome = BlockList::runBlockListStep();
        QCOMPARE(outcome.source, Source::Cache);
        QCOMPARE(outcome.match.entryCount, 0);
        QVERIFY(!isBlockedByCheck());
    }

    void blockedRendererFailsTheCheck()
    {
        m_server->setResponse(answer(200, "UHD Graphics 620\n"));
        CallJournal journal;
        auto settings = std::make_shared<FakeSettingsManager>(&journal);
        settings->values["openglFailureCount"] = 3;
        LogCapture log;
        QVERIFY_EXCEPTION_THROWN(InitializeOpengl(settings, nullptr, nullptr, nullptr, Strict),
                                 std::logic_error);
        QCOMPARE(log.entries.size(), size_t(1));
        QCOMPARE(log.entries.front().message,
                 std::string("Failed to initialize OpenGL. Reason=''. Failure count=0"));
        // A blocked renderer neither reads nor writes the counter.
        QCOMPARE(settings->value("openglFailureCount"), std::optional<int>(3));
        for (const std::string& call : journal)
            QVERIFY2(call.rfind("GetInt", 0) != 0 && call.rfind("SetInt", 0) != 0, call.c_str());
    }

    // What the check reports is the list it read and matched itself, the same through the
    // exception of a failed check and through the overload that fills an outcome in.
    void checkReportsItsBlockListOutcome_data()
    {
        QTest::addColumn<LocalHttpServer::Response>("response");
        QTest::addColumn<QByteArray>("oldCache");     // "<none>": no cache file before the check
        QTest::addColumn<QByteArray>("fallbackList"); // "<none>": no fallback file
        QTest::addColumn<int>("verdict");             // OpenglCheckOutcome::DownloadVerdict
        QTest::addColumn<int>("httpStatus");          // 0: none
        QTest::addColumn<bool>("cacheUpdated");
        QTest::addColumn<int>("source"); // OpenglCheckOutcome::ListSource
        QTest::addColumn<int>("entryCount");
        QTest::addColumn<QString>("matchedEntry"); // empty: the renderer is not blocked
        QTest::addColumn<int>("matchedLine");

        using Verdict = OpenglCheckOutcome::DownloadVerdict;
        using List = OpenglCheckOutcome::ListSource;
        const QByteArray none("<none>");
        QTest::newRow("taken, blocked by line 2")
            << answer(200, "GeForce 210\nUHD Graphics\n") << none << none << int(Verdict::Taken) << 200
            << true << int(List::Cache) << 2 << QStringLiteral("UHD Graphics") << 2;
        QTest::newRow("taken, not blocked")
            << answer(200, "GeForce 210\n") << none << none << int(Verdict::Taken) << 200 << true
            << int(List::Cache) << 1 << QString() << 0;
        QTest::newRow("404, the old cache blocks")
            << answer(404, "not here") << QByteArray("\nIntel(R) UHD\n") << none << int(Verdict::NotOk) << 404
            << false << int(List::Cache) << 1 << QStringLiteral("Intel(R) UHD") << 2;
        LocalHttpServer::Response coded = answer(200, deflate("GeForce 210\nUHD Graphics\n"));
        coded.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("deflate")));
        QTest::newRow("coded body, the fallback blocks")
            << coded << none << QByteArray("GeForce\nRadeon\nMesa\n") << int(Verdict::Coded) << 200 << false
            << int(List::Fallback) << 3 << QStringLiteral("Mesa") << 3;
        QTest::newRow("chunked, no list at all")
            << answer(200, "UHD Graphics\n", Delivery::Chunked) << none << none << int(Verdict::TransferCoded)
            << 200 << false << int(List::NoList) << 0 << QString() << 0;
    }

    void checkReportsItsBlockListOutcome()
    {
        QFETCH(LocalHttpServer::Response, response);
        QFETCH(QByteArray, oldCache);
        QFETCH(QByteArray, fallbackList);
        QFETCH(int, verdict);
        QFETCH(int, httpStatus);
        QFETCH(bool, cacheUpdated);
        QFETCH(int, source);
        QFETCH(int, entryCount);
        QFETCH(QString, matchedEntry);
        QFETCH(int, matchedLine);

        m_server->setResponse(response);
        if (oldCache != "<none>") {
            QDir().mkpath(QFileInfo(cachePath()).path());
            writeFixture(cachePath(), oldCache);
        }
        if (fallbackList != "<none>")
            writeFixture(QStringLiteral("DevicesList"), fallbackList);

        LogCapture log;
        OpenglCheckOutcome filled;
        std::optional<OpenglCheckOutcome> carried;
        try {
            QCOMPARE(InitializeOpengl(std::make_shared<FakeSettingsManager>(), nullptr, nullptr, nullptr,
                                      Strict, filled),
                     Success);
        } catch (const std::logic_error& e) {
            const OpenglCheckOutcome* info = boost::get_error_info<OpenglCheckOutcomeInfo>(e);
            QVERIFY(info);
            carried = *info;
        }
        const bool blocked = !matchedEntry.isEmpty();
        QCOMPARE(carried.has_value(), blocked);
        QCOMPARE(log.entries.size(), size_t(blocked ? 1 : 0));

        QList<OpenglCheckOutcome> outcomes{filled};
        if (carried)
            outcomes.append(*carried);
        for (const OpenglCheckOutcome& outcome : outcomes) {
            QVERIFY(outcome.blockListConsulted());
            QCOMPARE(outcome.passed(), !blocked);
            QCOMPARE(outcome.causeOfFailure(),
                     blocked ? std::optional<CauseOfFailure>(ProblematicDriver) : std::nullopt);
            QCOMPARE(outcome.renderer(),
                     std::optional<std::string>("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
            QCOMPARE(int(outcome.downloadVerdict()), verdict);
            QCOMPARE(outcome.httpStatus(), httpStatus ? std::optional<int>(httpStatus) : std::nullopt);
            QCOMPARE(outcome.cacheUpdated(), cacheUpdated);
            if (cacheUpdated) // the whole body arrived and is the cache's
                QCOMPARE(outcome.downloadBytesReceived(), std::int64_t(readAll(cachePath()).size()));
            QCOMPARE(int(outcome.listSource()), source);
            const QString path = source == int(OpenglCheckOutcome::ListSource::Cache) ? cachePath()
                                 : source == int(OpenglCheckOutcome::ListSource::Fallback)
                                     ? QStringLiteral("DevicesList")
                                     : QString();
            QCOMPARE(outcome.listPath(), path);
            QCOMPARE(outcome.listEntryCount(), entryCount);
            QCOMPARE(outcome.rendererBlocked(), blocked);
            QCOMPARE(outcome.matchedEntry(), blocked ? std::optional<QString>(matchedEntry) : std::nullopt);
            QCOMPARE(outcome.matchedLine(), blocked ? std::optional<int>(matchedLine) : std::nullopt);
        }
    }

    // A connection that fails names the network's error and keeps what was there before.
    void refusedDownloadIsNamed()
    {
        useServer(LocalHttpServer::refusedUrl());
        OpenglCheckOutcome outcome;
        QCOMPARE(InitializeOpengl(std::make_shared<FakeSettingsManager>(), nullptr, nullptr, nullptr, Strict,
                                  outcome),
                 Success);
        QCOMPARE(outcome.downloadVerdict(), OpenglCheckOutcome::DownloadVerdict::NetworkError);
        QCOMPARE(outcome.downloadVerdictText(), std::string("network error"));
        QVERIFY2(outcome.downloadError().contains(QStringLiteral("refused")),
                 qPrintable(outcome.downloadError()));
        QCOMPARE(outcome.httpStatus(), std::nullopt);
        QCOMPARE(outcome.downloadBytesReceived(), std::int64_t(0));
        QCOMPARE(outcome.listSource(), OpenglCheckOutcome::ListSource::NoList);
        QVERIFY(!outcome.cacheUpdated());
    }

    void failedProbeStillRefreshesTheCache()
    {
        const QByteArray body("Some Renderer\n");
        m_server->setResponse(answer(200, body));
        setProbe(2, "Some Renderer");
        auto settings = std::make_shared<FakeSettingsManager>();
        LogCapture log;
        QVERIFY_EXCEPTION_THROWN(InitializeOpengl(settings, nullptr, nullptr, nullptr, Strict),
                                 std::logic_error);
        QCOMPARE(readAll(cachePath()), body);
        QCOMPARE(log.entries.size(), size_t(1));
        QCOMPARE(log.entries.front().message,
                 std::string(
                     "Failed to initialize OpenGL. Reason='OglManager::GetOglVersion() returned unsupported "
                     "version'. Failure count=0"));
    }

    void tolerantChecksTouchNoServer()
    {
        auto settings = std::make_shared<FakeSettingsManager>();
        QCOMPARE(InitializeOpengl(settings, nullptr, nullptr, nullptr, Tolerant), Success);
        QCOMPARE(InitializeOpengl(settings, nullptr, nullptr, nullptr, InitializationStrategy(2)), Success);
        QVERIFY(m_server->requests().isEmpty());
        QVERIFY(!QFile::exists(cachePath()));
    }

    // The renderer query is not guarded: its exception leaves the check, with no log line.
    void throwingRendererEscapes()
    {
        int probes = 0;
        m_source->answer = [&probes]() -> Norvane::Ogl::OglInfo {
            if (++probes > 1)
                throw std::runtime_error("renderer query failed");
            return oglInfo(4);
        };
        LogCapture log;
        QVERIFY_EXCEPTION_THROWN(
            InitializeOpengl(std::make_shared<FakeSettingsManager>(), nullptr, nullptr, nullptr, Strict),
            std::runtime_error);
        QVERIFY(log.entries.empty());
    }

    void serverBaseComesFromTheEnvironment()
    {
        useServer(QUrl(QStringLiteral("http://127.0.0.1:8123/")));
        QCOMPARE(BlockList::devicesListUrl(),
                 QUrl(QStringLiteral("http://127.0.0.1:8123/dl/support/DevicesList")));
        // Only the URL is formed here; nothing looks the name up.
        qunsetenv("NORVANE_DOWNLOAD_SERVER");
        QCOMPARE(BlockList::devicesListUrl(),
                 QUrl(QStringLiteral("http://download.norvane.com/dl/support/DevicesList")));
        useServer(m_server->baseUrl());
    }

    // What the public face names for reports: the same server, URL and cache as the check's, with
    // a password of the server's URL left out.
    void publicLocationsHideThePassword()
    {
        useServer(QUrl(QStringLiteral("http://staging:s3cret@127.0.0.1:8123/")));
        QCOMPARE(Norvane::BlockList::downloadServer(), QStringLiteral("http://staging:***@127.0.0.1:8123"));
        QCOMPARE(Norvane::BlockList::downloadUrl(),
                 QStringLiteral("http://staging:***@127.0.0.1:8123/dl/support/DevicesList"));
        QCOMPARE(Norvane::BlockList::cacheFilePath(), cachePath());
        QVERIFY(!QFileInfo::exists(QFileInfo(cachePath()).path())); // named, nothing created
    }

private:
    // Puts the fault at the place: the cache's path, the fallback's, or the data directory.
    void makeFault(Place place, Fault fault)
    {
        if (place == Place::DataDirectory) {
            // A data directory below a plain file cannot be created, not even by root.
            QCOMPARE(fault, Fault::BelowAPlainFile);
            const QString file = writeFixture(m_home->filePath(QStringLiteral("plain-file")), "x");
            qputenv("XDG_DATA_HOME", QFile::encodeName(file + QStringLiteral("/data")));
            return;
        }
        const QString path = place == Place::Cache ? cachePath() : QStringLiteral("DevicesList");
        if (place == Place::Cache)
            QDir().mkpath(QFileInfo(path).path());
        else
            QVERIFY(QFile::remove(path));
        switch (fault) {
        case Fault::Directory:
            QVERIFY(QDir().mkpath(path));
            break;
        case Fault::ReadOnlyFile:
            writeFixture(path, "Old Entry\n");
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
            break;
        case Fault::Fifo:
            // Open to all, so that a mode taken from it would show.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0666), 0);
            break;
        case Fault::TooLarge:
            // Read, it would name the renderer: past the bound it must not be read at all.
            writeFixture(path, QByteArray(int(BlockList::devicesListMaxBytes), ' ') + "\nUHD\n");
            break;
        case Fault::LinkElsewhere:
            writeFixture(linkTarget(), "Old Entry\n");
            QVERIFY(QFile::link(linkTarget(), path));
            break;
        case Fault::BelowAPlainFile:
            QFAIL("only the data directory lies below a plain file");
        }
    }

    // Waits for a child while this thread's server keeps answering; its exit status, or -1 when
    // it did not end within 10 s (it is killed then).
    static int waitWhileServing(pid_t child)
    {
        QElapsedTimer waited;
        waited.start();
        int status = 0;
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (waited.elapsed() > 10000) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                return -1;
            }
            QTest::qWait(10);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The block-list outcome of a whole Strict check (InitializeOpengl, in the shared library).
    BlockList::BlockListOutcome checkOutcome()
    {
        OpenglCheckOutcome outcome;
        LogCapture log;
        try {
            InitializeOpengl(std::make_shared<FakeSettingsManager>(), nullptr, nullptr, nullptr, Strict,
                             outcome);
        } catch (const std::logic_error&) {
        }
        const detail::OpenglCheckOutcomeData* record = detail::OpenglCheckOutcomeAccess::record(outcome);
        return record && record->blockList ? *record->blockList : BlockList::BlockListOutcome();
    }

    bool isBlockedByCheck()
    {
        try {
            InitializeOpengl(std::make_shared<FakeSettingsManager>(), nullptr, nullptr, nullptr, Strict);
            return false;
        } catch (const std::logic_error&) {
            return true;
        }
    }

    QString m_mountPoint; // a small tmpfs the test mounted
};

QTEST_GUILESS_MAIN(tst_RendererBlockList)
#include "tst_rendererblocklist.moc"
