// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// Many Strict checks at once, each in its own opengl-check process, against one server whose
// answers alternate between two lists, an error and an answer too slow to finish: the shared
// cache must always hold one whole list, never a mix or a truncation.

#include "support/LocalHttpServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Starts rounds of opengl-check processes together, all sharing one cache file and one local
// server, and looks at what they leave behind. The server deals out its four kinds of answer in
// order of arrival, while the test's event loop serves the requests and waits for the processes to
// end. After each round, the report of every process and the bytes of the cache are compared with
// the two possible lists. The cache stays between rounds, so later ones replace a list that
// already exists.
constexpr int processesPerRound = 16;
constexpr int rounds = 4;
// The two lists differ in length, so the entry count in a report is enough to tell which one was
// read, or that it was neither.
constexpr int linesA = 40000;
constexpr int linesB = 30000;

// Lines read "Alpha Graphics Adapter 0", counting up and ended by CR LF, so a list has as many
// entries as lines.
QByteArray makeList(const char* name, int lines)
{
    QByteArray list;
    for (int i = 0; i < lines; ++i)
        list += QByteArray(name) + " Graphics Adapter " + QByteArray::number(i) + "\r\n";
    return list;
}

} // namespace

class tst_ConcurrentChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cacheIsAlwaysOneWholeList()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray listA = makeList("Alpha", linesA);
        const QByteArray listB = makeList("Bravo", linesB);

        LocalHttpServer server;
        int served = 0;
        server.setHandler([&](const LocalHttpServer::Request&) {
            LocalHttpServer::Response response;
            // With one request per process, the 16 of a round bring four of each kind, so eight
            // whole lists are offered every round.
            switch (served++ % 4) {
            case 0:
                response.body = listA;
                break;
            case 1:
                response.body = listB;
                break;
            case 2:
                response.status = 500;
                response.body = "overloaded\n";
                break;
            // List A has 1188890 bytes; at 4096 bytes every 100 ms it would take about 29 s.
            default: // starts like list A, too slowly to finish within the bound
                response.body = listA;
                response.delivery = LocalHttpServer::Delivery::Drip;
                response.dripBytes = 4096;
                response.dripIntervalMs = 100;
                break;
            }
            return response;
        });

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal"));
        // The processes share this data directory, and with it the cache at the path below; the
        // user's own cache stays out of the test.
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        // Where --settings may name a file also when the suite runs as root.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
        env.insert(QStringLiteral("NORVANE_DOWNLOAD_SERVER"), server.baseUrl().toString());
        const QString cache = dir.filePath(QStringLiteral("data/Norvane/opengl-check/DevicesList"));

        for (int round = 0; round < rounds; ++round) {
            std::vector<std::unique_ptr<QProcess>> processes;
            int running = 0;
            // Declared after the processes, the loop is destroyed before them when a check below
            // returns early. It is the context of their connections, so these are gone before a
            // process still running is killed by its destructor.
            QEventLoop loop;
            for (int i = 0; i < processesPerRound; ++i) {
                auto process = std::make_unique<QProcess>();
                process->setProcessEnvironment(env);
                // Errors go to the test's own log, while standard output stays apart to be parsed
                // as JSON.
                process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
                QObject::connect(process.get(), QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                                 &loop, [&running, &loop] {
                                     // This is called once the loop below runs, when all 16 are
                                     // counted, so zero means that the last one has ended.
                                     if (--running == 0)
                                         loop.quit();
                                 });
                // Each process of a round gets its own settings file, so they do not compete for
                // that one as they do for the cache.
                process->start(QStringLiteral(OPENGL_CHECK_PATH),
                               {QStringLiteral("--strategy"), QStringLiteral("strict"),
                                QStringLiteral("--settings"),
                                dir.filePath(QStringLiteral("settings-%1.ini").arg(i)),
                                QStringLiteral("--probe-version"), QStringLiteral("4"),
                                QStringLiteral("--probe-renderer"), QStringLiteral("Charlie Renderer"),
                                QStringLiteral("--json")});
                ++running;
                processes.push_back(std::move(process));
            }
            // If time runs out, the loop ends with processes still running, and the state check
            // below fails.
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            loop.exec();
            for (const auto& process : processes) {
                QCOMPARE(process->state(), QProcess::NotRunning);
                QCOMPARE(process->exitStatus(), QProcess::NormalExit);
                QCOMPARE(process->exitCode(), 0); // nothing matches "Charlie Renderer"
                // What each check read was one whole list too (or nothing, before any list came).
                const QJsonObject list = QJsonDocument::fromJson(process->readAllStandardOutput())
                                             .object()
                                             .value(QLatin1String("blockList"))
                                             .toObject();
                // A missing or non-numeric count becomes -1, which fits neither case below.
                const int entries = list.value(QLatin1String("entries")).toInt(-1);
                const QString source = list.value(QLatin1String("source")).toString();
                QVERIFY2((source == QLatin1String("cache") && (entries == linesA || entries == linesB)) ||
                             (source == QLatin1String("none") && entries == 0),
                         qPrintable(QStringLiteral("round %1: a check read %2 entries from %3")
                                        .arg(round)
                                        .arg(entries)
                                        .arg(source)));
            }

            QFile file(cache);
            QVERIFY2(file.open(QIODevice::ReadOnly), "no cache after a round with successful downloads");
            const QByteArray cached = file.readAll();
            // The whole content is compared: a list cut short, or one with parts of the other in
            // it, equals neither.
            QVERIFY2(cached == listA || cached == listB,
                     qPrintable(QStringLiteral("round %1: the cache holds %2 bytes that are neither list")
                                    .arg(round)
                                    .arg(cached.size())));
            // The pattern needs a dot after the name, so it passes over the cache itself and finds
            // only files left beside it.
            QVERIFY(QDir(QFileInfo(cache).path())
                        .entryList({QStringLiteral("DevicesList.*")}, QDir::Files)
                        .isEmpty());
        }
        // That is 64 requests for 64 checks: a retry after the error or the slow answer would
        // raise the count, a check that did not ask would lower it.
        QCOMPARE(served, rounds * processesPerRound);
    }
};

QTEST_GUILESS_MAIN(tst_ConcurrentChecks)
#include "tst_concurrentchecks.moc"
