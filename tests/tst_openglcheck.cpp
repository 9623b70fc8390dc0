// opengl-check as a program: its report, its JSON, its dialog and list commands and its exit
// statuses.

#include "support/LocalHttpServer.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Result
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool to its end while this thread's event loop keeps serving a LocalHttpServer.
Result runTool(const QStringList& arguments, const QString& platform = QString(),
               const QString& workDir = QString(), const QByteArray& input = QByteArray())
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    process.setProcessEnvironment(env);
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    process.start(QStringLiteral(OPENGL_CHECK_PATH), arguments);
    process.write(input);
    process.closeWriteChannel();
    QEventLoop loop;
    QObject::connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop,
                     &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace

class tst_OpenglCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown strategy")
            << QStringList{QStringLiteral("--strategy"), QStringLiteral("lenient")}
            << QStringLiteral("unknown strategy 'lenient'");
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("--frobnicate")} << QStringLiteral("Unknown option 'frobnicate'");
        QTest::newRow("missing value") << QStringList{QStringLiteral("--settings")}
                                       << QStringLiteral("Missing value after '--settings'");
        QTest::newRow("unknown command")
            << QStringList{QStringLiteral("explode")} << QStringLiteral("unknown command 'explode'");
        QTest::newRow("probe version not a number")
            << QStringList{QStringLiteral("--probe-version"), QStringLiteral("four"),
                           QStringLiteral("--strategy"), QStringLiteral("strict")}
            << QStringLiteral("--probe-version wants a number, not 'four'");
        QTest::newRow("catalogue missing")
            << QStringList{QStringLiteral("--translations"), QStringLiteral("/nonexistent.qm"),
                           QStringLiteral("--strategy"), QStringLiteral("strict")}
            << QStringLiteral("cannot load the translation catalogue '/nonexistent.qm'");
        QTest::newRow("dialog without cause")
            << QStringList{QStringLiteral("dialog"), QStringLiteral("--strategy"), QStringLiteral("strict")}
            << QStringLiteral("--cause is required");
        QTest::newRow("dialog unknown cause")
            << QStringList{QStringLiteral("dialog"), QStringLiteral("--cause"), QStringLiteral("tired"),
                           QStringLiteral("--strategy"), QStringLiteral("strict")}
            << QStringLiteral("unknown cause 'tired'");
        QTest::newRow("list without action")
            << QStringList{QStringLiteral("list")} << QStringLiteral("list needs lint or match");
        QTest::newRow("match without renderer")
            << QStringList{QStringLiteral("list"), QStringLiteral("match"), QStringLiteral("f")}
            << QStringLiteral("wrong number of arguments for list match");
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Result result = runTool(arguments, QStringLiteral("minimal"));
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.startsWith(QStringLiteral("opengl-check: ") + message), qPrintable(result.err));
        QVERIFY2(result.err.contains(QLatin1String("Usage:")), "the usage follows the message");
    }

    void helpExplainsExitStatuses()
    {
        const Result result = runTool({QStringLiteral("--help")}, QStringLiteral("minimal"));
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.out.contains(QLatin1String("--settings")));
        QVERIFY(result.out.contains(QLatin1String("Exit status")));
    }

    // The real probe on this machine's display passes and the counter is stored.
    void passingCheck()
    {
        const QString settings = m_dir.filePath(QStringLiteral("pass.ini"));
        const Result result = runTool({QStringLiteral("--settings"), settings});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.contains(QLatin1String("Outcome           success")), qPrintable(result.out));
        QVERIFY(result.out.contains(QLatin1String("before (none stored), after 0")));
        QVERIFY(result.out.contains(QLatin1String("Renderer ")));
        QCOMPARE(
            QSettings(settings, QSettings::IniFormat).value(QStringLiteral("openglFailureCount")).toInt(), 0);
    }

    // A platform without OpenGL fails the check; the report quotes the log line and the reason.
    void failingCheck()
    {
        const QString settings = m_dir.filePath(QStringLiteral("fail.ini"));
        QSettings(settings, QSettings::IniFormat).setValue(QStringLiteral("openglFailureCount"), 4);
        const Result result = runTool({QStringLiteral("--settings"), settings}, QStringLiteral("minimal"));
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.out.contains(QLatin1String("Outcome           failed")), qPrintable(result.out));
        QVERIFY(result.out.contains(
            QLatin1String("Log line          Failed to initialize OpenGL. Reason='std::exception")));
        QVERIFY(
            result.out.contains(QLatin1String("cannot create an OpenGL context on Qt platform 'minimal'")));
        QVERIFY(result.out.contains(QLatin1String("'. Failure count=4")));
        QVERIFY(result.out.contains(QLatin1String("Exception         OpenGL initialization failed\n")));
        QVERIFY(result.out.contains(QLatin1String("before 4, after 4")));
    }

    // A settings file that cannot be written makes the store throw; that escapes the check.
    void otherErrors()
    {
        const QString directory = m_dir.filePath(QStringLiteral("a-directory.ini"));
        QVERIFY(QDir().mkpath(directory));
        const Result result = runTool({QStringLiteral("--settings"), directory});
        QCOMPARE(result.exitCode, 3);
        QVERIFY2(result.err.startsWith(QLatin1String("opengl-check: cannot write the settings file")),
                 qPrintable(result.err));
        QCOMPARE(result.err.count(QLatin1Char('\n')), 1);
    }

    // A settings file that does not parse never aborts the start: the check passes, the file is
    // kept aside whole, and the new one holds what could be read and the stored counter.
    void malformedSettingsFile()
    {
        const QByteArray bytes("[General]\nopenglFailureCount=2\nhostSetting=kept\n[broken\n\xff=\n");
        const QString settings = writeList(QStringLiteral("malformed.ini"), bytes);
        const Result result = runTool(
            {QStringLiteral("--settings"), settings, QStringLiteral("--probe-version"), QStringLiteral("4")},
            QStringLiteral("offscreen"));
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.err.contains(QLatin1String("could not be read; it was kept as")),
                 qPrintable(result.err));
        const QStringList aside =
            QDir(m_dir.path()).entryList({QStringLiteral("malformed.ini.unreadable-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(m_dir.filePath(aside.front()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bytes);
        QSettings rewritten(settings, QSettings::IniFormat);
        QCOMPARE(rewritten.value(QStringLiteral("openglFailureCount")).toInt(), 0);
        QCOMPARE(rewritten.value(QStringLiteral("hostSetting")).toString(), QStringLiteral("kept"));
    }

    // A Strict check against a real server whose list blocks the (fixed) renderer, as JSON.
    void strictCheckAsJson()
    {
        LocalHttpServer server;
        LocalHttpServer::Response response;
        response.body = "GeForce 210\nRadeon HD 3000\n";
        server.setResponse(response);
        qputenv("NORVANE_DOWNLOAD_SERVER", server.baseUrl().toString().toUtf8());
        const Result result =
            runTool({QStringLiteral("--strategy"), QStringLiteral("strict"), QStringLiteral("--json"),
                     QStringLiteral("--settings"), m_dir.filePath(QStringLiteral("json.ini")),
                     QStringLiteral("--probe-version"), QStringLiteral("4"),
                     QStringLiteral("--probe-renderer"), QStringLiteral("AMD Radeon HD 3000 Series")},
                    QStringLiteral("minimal"));
        qunsetenv("NORVANE_DOWNLOAD_SERVER");
        QCOMPARE(result.exitCode, 1);

        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(result.out.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject json = document.object();
        QCOMPARE(json.value(QLatin1String("strategy")).toString(), QStringLiteral("strict"));
        QCOMPARE(json.value(QLatin1String("outcome")).toString(), QStringLiteral("failed"));
        QCOMPARE(json.value(QLatin1String("server")).toString(), server.baseUrl().toString());
        const QJsonObject probe = json.value(QLatin1String("probe")).toObject();
        QVERIFY(probe.value(QLatin1String("ok")).toBool());
        QCOMPARE(probe.value(QLatin1String("majorVersion")).toInt(), 4);
        QCOMPARE(probe.value(QLatin1String("renderer")).toString(),
                 QStringLiteral("AMD Radeon HD 3000 Series"));
        QCOMPARE(probe.value(QLatin1String("softwareRasterizer")).toBool(), false);
        const QJsonObject list = json.value(QLatin1String("blockList")).toObject();
        QCOMPARE(list.value(QLatin1String("source")).toString(), QStringLiteral("cache"));
        QCOMPARE(list.value(QLatin1String("entries")).toInt(), 2);
        QCOMPARE(list.value(QLatin1String("matchedEntry")).toString(), QStringLiteral("Radeon HD 3000"));
        QVERIFY(list.value(QLatin1String("cacheUpdated")).toBool());
        const QJsonObject download = list.value(QLatin1String("download")).toObject();
        QCOMPARE(download.value(QLatin1String("verdict")).toString(), QStringLiteral("taken"));
        QCOMPARE(download.value(QLatin1String("httpStatus")).toInt(), 200);
        QCOMPARE(download.value(QLatin1String("bytesReceived")).toInt(), response.body.size());
        QVERIFY(QFileInfo(list.value(QLatin1String("path")).toString()).isFile());
        QCOMPARE(json.value(QLatin1String("logLine")).toString(),
                 QStringLiteral("Failed to initialize OpenGL. Reason=''. Failure count=0"));
        QVERIFY(json.value(QLatin1String("exception"))
                    .toString()
                    .startsWith(QLatin1String("OpenGL initialization failed\n")));
        const QJsonObject counter = json.value(QLatin1String("failureCount")).toObject();
        QVERIFY(counter.value(QLatin1String("before")).isNull());
        QVERIFY(counter.value(QLatin1String("after")).isNull());
    }

    // --request-notice makes the notice appear; --screenshot renders and closes it.
    void noticeScreenshot()
    {
        const QString png = m_dir.filePath(QStringLiteral("notice.png"));
        const QString settings = m_dir.filePath(QStringLiteral("notice.ini"));
        const Result result = runTool({QStringLiteral("--request-notice"), QStringLiteral("--settings"),
                                       settings, QStringLiteral("--probe-version"), QStringLiteral("3"),
                                       QStringLiteral("--screenshot"), png},
                                      QStringLiteral("offscreen"));
        QCOMPARE(result.exitCode, 0);
        QVERIFY(!QImage(png).isNull());
        QVERIFY(!QSettings(settings, QSettings::IniFormat).contains(QStringLiteral("showSwitchDescription")));
    }

    void dialogScreenshot_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("by name") << QStringList{QStringLiteral("--cause"),
                                                QStringLiteral("unknown-opengl-error"),
                                                QStringLiteral("--mode"), QStringLiteral("question")};
        QTest::newRow("by number") << QStringList{QStringLiteral("--cause"), QStringLiteral("7"),
                                                  QStringLiteral("--mode"), QStringLiteral("3")};
    }

    void dialogScreenshot()
    {
        QFETCH(QStringList, arguments);
        const QString png = m_dir.filePath(QStringLiteral("dialog.png"));
        QFile::remove(png);
        const Result result = runTool(QStringList{QStringLiteral("dialog")} + arguments +
                                          QStringList{QStringLiteral("--screenshot"), png},
                                      QStringLiteral("offscreen"));
        QCOMPARE(result.exitCode, 0);
        const QImage image(png);
        QVERIFY(!image.isNull());
        QVERIFY(image.width() > 100 && image.height() > 30);
    }

    void listLint_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("findings");
        QTest::newRow("clean") << QByteArray("GeForce 210\nRadeon HD 3000\n") << 0 << QStringList{};
        static const char everyKind[] = "llvmpipe\r\n\nGeForce  210\nab\nGeForce 210\nRad\xff"
                                        "eon\nXY\0Z\nGeForce 210 Ti\n";
        QTest::newRow("every kind")
            << QByteArray(everyKind, sizeof(everyKind) - 1) << 1
            << QStringList{
                   ":1: whitespace: the line has a CR line end",
                   ":2: blank: blank line (ignored)",
                   ":3: whitespace: the line has runs of blanks or tabs inside; it reads as 'GeForce 210'",
                   ":4: short: 'ab' is very short",
                   ":5: duplicate: 'GeForce 210' repeats line 3",
                   ":6: utf8: not valid UTF-8",
                   ":7: nul: NUL byte at column 3",
                   ":7: short: 'XY' is very short",
                   ":8: redundant: 'GeForce 210 Ti' is redundant: line 3 ('GeForce 210')"};
        // Containment across many entries, in the order of the lines; the first shorter line is
        // named, and a duplicate that also contains a shorter entry is both.
        QTest::newRow("redundant")
            << QByteArray("Radeon HD 3000 Series\nHD 30\nRadeon HD 3000\nHD 3\nHD 30\nIntel HD\n") << 1
            << QStringList{":1: redundant: 'Radeon HD 3000 Series' is redundant: line 2 ('HD 30')",
                           ":2: redundant: 'HD 30' is redundant: line 4 ('HD 3')",
                           ":3: redundant: 'Radeon HD 3000' is redundant: line 2 ('HD 30')",
                           ":5: duplicate: 'HD 30' repeats line 2",
                           ":5: redundant: 'HD 30' is redundant: line 4 ('HD 3')"};
        QTest::newRow("invisible characters")
            << QByteArray("GeForce\xe2\x80\x8b 210\n") << 1
            << QStringList{":1: control: 'GeForce\\u{200b} 210' holds control or invisible characters, first "
                           "at column 8"};
    }

    void listLint()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, exitCode);
        QFETCH(QStringList, findings);
        const QString path = writeList(QStringLiteral("lint.txt"), bytes);
        const Result result =
            runTool({QStringLiteral("list"), QStringLiteral("lint"), path}, QStringLiteral("minimal"));
        QCOMPARE(result.exitCode, exitCode);
        const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), findings.size() + 1); // and the summary
        for (int i = 0; i < findings.size(); ++i)
            QVERIFY2(lines.at(i).startsWith(path + findings.at(i)), qPrintable(lines.at(i)));
    }

    void listMatch_data()
    {
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("blocked twice")
            << "NVIDIA GeForce 210 Ti" << 1 << QStringList{":2: 'GeForce 210'", ":4: 'GeForce 210 Ti'"};
        QTest::newRow("other case") << "nvidia geforce 210" << 0 << QStringList{};
        QTest::newRow("not listed") << "llvmpipe (LLVM 15.0.6, 256 bits)" << 0 << QStringList{};
    }

    void listMatch()
    {
        QFETCH(QString, renderer);
        QFETCH(int, exitCode);
        QFETCH(QStringList, lines);
        const QString path =
            writeList(QStringLiteral("match.txt"), "Radeon HD 3000\r\nGeForce  210\n\nGeForce 210 Ti\n");
        const Result result = runTool({QStringLiteral("list"), QStringLiteral("match"), path, renderer},
                                      QStringLiteral("minimal"));
        QCOMPARE(result.exitCode, exitCode);
        const QStringList out = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (lines.isEmpty()) {
            QCOMPARE(out, QStringList{QStringLiteral("'%1' is not blocked by %2").arg(renderer, path)});
            return;
        }
        QCOMPARE(out.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(out.at(i).startsWith(path + lines.at(i)), qPrintable(out.at(i)));
    }

    // Nothing but a regular file is read, so a FIFO or a device never stalls the tool.
    void listUnreadableFile_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
        if (!QFileInfo::exists(fifo))
            QVERIFY(QProcess::execute(QStringLiteral("mkfifo"), {fifo}) == 0);
        for (const QString& action : {QStringLiteral("lint"), QStringLiteral("match")}) {
            QTest::addRow("%s missing", qPrintable(action)) << action << "/nonexistent/list"
                                                            << "it cannot be opened for reading";
            QTest::addRow("%s FIFO", qPrintable(action)) << action << fifo << "it is not a regular file";
            QTest::addRow("%s /dev/zero", qPrintable(action)) << action << "/dev/zero"
                                                              << "it is not a regular file";
            QTest::addRow("%s directory", qPrintable(action))
                << action << m_dir.path() << "it is not a regular file";
        }
    }

    void listUnreadableFile()
    {
        QFETCH(QString, action);
        QFETCH(QString, path);
        QFETCH(QString, reason);
        QStringList arguments{QStringLiteral("list"), action, path};
        if (action == QLatin1String("match"))
            arguments << QStringLiteral("llvmpipe");
        const Result result = runTool(arguments, QStringLiteral("minimal"));
        QCOMPARE(result.exitCode, 3);
        QCOMPARE(result.err, QStringLiteral("opengl-check: cannot read %1: %2\n").arg(path, reason));
    }

    void listFromStandardInput()
    {
        const QByteArray list("GeForce 210\nGeForce 210 Ti\n");
        Result result = runTool({QStringLiteral("list"), QStringLiteral("lint"), QStringLiteral("-")},
                                QStringLiteral("minimal"), QString(), list);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(
            result.out.startsWith(QLatin1String("-:2: redundant: 'GeForce 210 Ti' is redundant: line 1")),
            qPrintable(result.out));
        result = runTool({QStringLiteral("list"), QStringLiteral("match"), QStringLiteral("-"),
                          QStringLiteral("NVIDIA GeForce 210")},
                         QStringLiteral("minimal"), QString(), list);
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QStringLiteral("-:1: 'GeForce 210' blocks 'NVIDIA GeForce 210'\n"));
    }

    // A list can carry terminal escape sequences; none reaches the terminal as it is.
    void listOutputIsEscaped()
    {
        const QString path =
            writeList(QStringLiteral("escapes.txt"), "Radeon \x1b]0;owned\x07 HD\nGe\\Force\n");
        Result result =
            runTool({QStringLiteral("list"), QStringLiteral("lint"), path}, QStringLiteral("minimal"));
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.out.startsWith(path +
                                       QStringLiteral(":1: control: 'Radeon \\x1b]0;owned\\x07 HD' holds "
                                                      "control or invisible characters, first at column 8")),
                 qPrintable(result.out));
        result = runTool({QStringLiteral("list"), QStringLiteral("match"), path,
                          QStringLiteral("AMD Radeon \x1b]0;owned\x07 HD 7000")},
                         QStringLiteral("minimal"));
        QCOMPARE(result.exitCode, 1);
        QVERIFY(!result.out.contains(QChar(0x1b)) && !result.out.contains(QChar(0x07)));
        QVERIFY2(result.out.contains(QLatin1String("blocks 'AMD Radeon \\x1b]0;owned\\x07 HD 7000'")),
                 qPrintable(result.out));
    }

private:
    QString writeList(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture %s", qPrintable(path));
        return path;
    }

    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(tst_OpenglCheck)
#include "tst_openglcheck.moc"
