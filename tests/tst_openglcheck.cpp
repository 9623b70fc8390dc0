// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// opengl-check as a program: its report and its JSON (validated against the schema), its
// command line, the dialog command, and running safely on a customer's machine.

#include "support/LocalHttpServer.h"
#include "support/ShortBounds.h"
#include "support/ToolRunner.h"

#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using Result = ToolResult;
using Environment = QMap<QString, QString>;

namespace {

// A display stand-in that accepts every connection and never answers: a listening Unix socket
// whose connections wait in its backlog. X11's client library tries the abstract socket
// "@/tmp/.X11-unix/XN" for DISPLAY=:N first, so no file is made for it; Wayland takes an
// absolute path in WAYLAND_DISPLAY.
class SilentDisplay
{
public:
    // An X11 display number no server uses, on the abstract socket.
    static SilentDisplay x11()
    {
        SilentDisplay display;
        for (int number = 6000 + int(::getpid() % 2000); number < 9000; ++number) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
                continue;
            if (display.listen(QByteArray(1, '\0') + "/tmp/.X11-unix/X" + QByteArray::number(number))) {
                display.m_name = QStringLiteral(":%1").arg(number);
                break;
            }
        }
        return display;
    }

    static SilentDisplay wayland(const QString& path)
    {
        SilentDisplay display;
        if (display.listen(QFile::encodeName(path)))
            display.m_name = path;
        return display;
    }

    SilentDisplay(SilentDisplay&& other) noexcept : m_fd(other.m_fd), m_name(other.m_name)
    {
        other.m_fd = -1;
    }
    SilentDisplay& operator=(SilentDisplay&&) = delete;
    ~SilentDisplay()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // What DISPLAY or WAYLAND_DISPLAY is to name; empty when no socket could be made.
    QString name() const { return m_name; }

private:
    SilentDisplay() = default;

    bool listen(const QByteArray& address)
    {
        sockaddr_un socketAddress = {};
        socketAddress.sun_family = AF_UNIX;
        if (address.size() >= int(sizeof socketAddress.sun_path))
            return false;
        std::memcpy(socketAddress.sun_path, address.constData(), size_t(address.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(address.size()));
        if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&socketAddress), length) != 0 ||
            ::listen(fd, 16) != 0) {
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        m_fd = fd;
        return true;
    }

    int m_fd = -1;
    QString m_name;
};

// The check run with a first trial that hangs (support/FakeHangingTrial.cpp, preloaded): OpenGL
// 1.4 makes the check fail, so that it tries steps. The hanging processes write their pids into a
// directory of the fixture's; the check's temporary directories go to one of its own.
struct HangingTrial
{
    HangingTrial(const QString& settings, bool forkGrandchild)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAKE_HANGING_TRIAL));
        env.insert(QStringLiteral("FAKE_HANG_DIR"), pids.path());
        if (forkGrandchild)
            env.insert(QStringLiteral("FAKE_HANG_FORK"), QStringLiteral("1"));
        env.insert(QStringLiteral("MESA_GL_VERSION_OVERRIDE"), QStringLiteral("1.4"));
        env.insert(QStringLiteral("TMPDIR"), temporary.path());
        env.insert(QStringLiteral("NORVANE_DOWNLOAD_SERVER"), LocalHttpServer::refusedUrl().toString());
        tool.setProcessEnvironment(env);
        tool.setProgram(QStringLiteral(OPENGL_CHECK_PATH));
        tool.setArguments(
            {QStringLiteral("check"), QStringLiteral("--json"), QStringLiteral("--settings"), settings});
    }
    ~HangingTrial()
    {
        // Whatever the tool left, so that a failing test does not leave it to the next ones.
        for (const char* name : {"child", "grandchild"})
            if (pid(name) > 0)
                ::kill(pid(name), SIGKILL);
    }

    bool start()
    {
        if (!pids.isValid() || !temporary.isValid())
            return false;
        tool.start();
        return tool.waitForStarted();
    }

    // The pid that the hanging process of that name wrote, 0 before it did.
    pid_t pid(const char* name) const
    {
        QFile file(pids.filePath(QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().toInt()) : 0;
    }

    QStringList temporaryEntries() const
    {
        return QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir pids;
    QTemporaryDir temporary;
    QProcess tool;
};

// Whether the process has ended: no longer there, or a zombie that its new parent has yet to reap.
bool processGone(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const int end = text.lastIndexOf(')'); // the state follows the command's name, which may hold anything
    return end >= 0 && text.mid(end + 2, 1) == "Z";
}

} // namespace

class tst_OpenglCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        isolateToolHome(m_dir);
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
        QTest::newRow("language without a catalogue")
            << QStringList{QStringLiteral("dialog"), QStringLiteral("--cause"), QStringLiteral("1"),
                           QStringLiteral("--language"), QStringLiteral("sv")}
            << QStringLiteral("no catalogue for the language 'sv'; the library ships de, es, fr, it, ja, pl, "
                              "pt_BR, ru, zh_CN");
        QTest::newRow("dialog without cause")
            << QStringList{QStringLiteral("dialog"), QStringLiteral("--strategy"), QStringLiteral("strict")}
            << QStringLiteral("--cause is required");
        QTest::newRow("dialog unknown cause")
            << QStringList{QStringLiteral("dialog"), QStringLiteral("--cause"), QStringLiteral("tired"),
                           QStringLiteral("--strategy"), QStringLiteral("strict")}
            << QStringLiteral("unknown cause 'tired'; the valid ones are obsolete-driver (0), "
                              "unsupported-opengl-version (1), damaged-renderer (2), problematic-driver (3), "
                              "unknown-opengl-error (4)");
        // A number the dialog has no words for would show it empty.
        QTest::newRow("dialog cause past the last")
            << QStringList{QStringLiteral("dialog"), QStringLiteral("--cause"), QStringLiteral("5")}
            << QStringLiteral("unknown cause '5'; the valid ones are obsolete-driver (0), ");
        QTest::newRow("dialog negative cause")
            << QStringList{QStringLiteral("dialog"), QStringLiteral("--cause"), QStringLiteral("-1")}
            << QStringLiteral("unknown cause '-1'; the valid ones are ");
        QTest::newRow("dialog unknown mode")
            << QStringList{QStringLiteral("dialog"), QStringLiteral("--cause"), QStringLiteral("1"),
                           QStringLiteral("--mode"), QStringLiteral("loud")}
            << QStringLiteral("unknown mode 'loud'; the valid ones are driver-update (0), question (1), "
                              "message (2)");
        QTest::newRow("dialog mode past the last")
            << QStringList{QStringLiteral("dialog"), QStringLiteral("--cause"), QStringLiteral("1"),
                           QStringLiteral("--mode"), QStringLiteral("3")}
            << QStringLiteral("unknown mode '3'; the valid ones are driver-update (0)");
        // The value is quoted with its password masked, even where it gives no valid URL.
        const QString proxyWants =
            QStringLiteral("--proxy wants none, system, http://[USER:PASSWORD@]HOST:PORT "
                           "or socks5://[USER:PASSWORD@]HOST:PORT, not ");
        QTest::newRow("proxy of another scheme")
            << QStringList{QStringLiteral("--proxy"),
                           QStringLiteral("ftp://maintainer:s3cr3t@127.0.0.1:3128")}
            << proxyWants +
                   QStringLiteral("'ftp://maintainer:***@127.0.0.1:3128': the scheme 'ftp' is neither "
                                  "http nor socks5");
        QTest::newRow("proxy password with an '@'")
            << QStringList{QStringLiteral("--proxy"),
                           QStringLiteral("http://maintainer:s3c@r3t@127.0.0.1:3128")}
            << proxyWants + QStringLiteral("'http://maintainer:***@127.0.0.1:3128': not a valid URL");
        QTest::newRow("proxy without a scheme")
            << QStringList{QStringLiteral("--proxy"), QStringLiteral("127.0.0.1:3128")}
            << proxyWants + QStringLiteral("'127.0.0.1:3128': no http:// or socks5:// in front");
        QTest::newRow("proxy without a port")
            << QStringList{QStringLiteral("--proxy"), QStringLiteral("socks5://127.0.0.1")}
            << proxyWants + QStringLiteral("'socks5://127.0.0.1': no port");
        QTest::newRow("proxy with a path")
            << QStringList{QStringLiteral("--proxy"), QStringLiteral("http://127.0.0.1:3128/proxy.pac")}
            << proxyWants +
                   QStringLiteral("'http://127.0.0.1:3128/proxy.pac': a path, query or fragment, which a "
                                  "proxy's address has not");
        QTest::newRow("list without action")
            << QStringList{QStringLiteral("list")} << QStringLiteral("list needs lint, match or diff");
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
        QVERIFY2(!result.err.contains(QLatin1String("r3t")), "no password is printed");
        QVERIFY(result.out.isEmpty());
    }

    // --help, --help-all and --version as Qt gives them, on every command, without running
    // anything and without a display; the usage names the program and the command.
    void helpAndVersion_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("top-level help")
            << QStringList{"--help"} << QStringList{"Usage: opengl-check [options] [command]",
                                                    "  check ",
                                                    "  dialog ",
                                                    "  list ",
                                                    "--settings",
                                                    "Exit status"};
        QTest::newRow("check help") << QStringList{"check", "--help"}
                                    << QStringList{"Usage: opengl-check check [options]", "--read-only",
                                                   "--proxy <none|system|URL>"};
        QTest::newRow("dialog help") << QStringList{"dialog", "-h"}
                                     << QStringList{"Usage: opengl-check dialog [options]", "--cause"};
        QTest::newRow("list help") << QStringList{"list", "--help"}
                                   << QStringList{"Usage: opengl-check list [options] lint|match|diff",
                                                  "--renderers"};
        QTest::newRow("help-all") << QStringList{"check", "--help-all"}
                                  << QStringList{"Usage: opengl-check check", "--qmljsdebugger"};
        for (const char* command : {"check", "dialog", "list"})
            QTest::addRow("%s --version", command)
                << QStringList{command, "--version"}
                << QStringList{OPENGL_CHECK_PROGRAM " " PROJECT_VERSION "\n"};
        QTest::newRow("version") << QStringList{"--version"}
                                 << QStringList{OPENGL_CHECK_PROGRAM " " PROJECT_VERSION "\n"};
        QTest::newRow("-v") << QStringList{"-v"}
                            << QStringList{OPENGL_CHECK_PROGRAM " " PROJECT_VERSION "\n"};
    }

    void helpAndVersion()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        ToolRun run;
        run.arguments = arguments;
        run.env = {{QStringLiteral("DISPLAY"), QStringLiteral(":987")},
                   {QStringLiteral("QT_QPA_PLATFORM"), QString()}};
        const Result result = runTool(run);
        QCOMPARE(result.exitCode, 0);
        for (const QString& text : expected)
            QVERIFY2(result.out.contains(text), qPrintable(text + QStringLiteral(" not in:\n") + result.out));
        QVERIFY(!result.out.contains(QLatin1String("Failure counter   ")));
        QVERIFY(!result.out.contains(QLatin1String("Usage: /")));
    }

    // A display that is named but cannot be opened: one clear line and exit 3, never an abort.
    // A driver that prints its assertion and aborts: its words reach the real standard error byte
    // for byte, the loader's line among them and the last words without a line feed, and the
    // tool ends with the driver's signal, as a plain host would.
    void driverCrashReachesStandardError_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("text") << QStringList{};
        QTest::newRow("json, strict") << QStringList{"--json", "--strategy", "strict"};
    }
    void driverCrashReachesStandardError()
    {
        QFETCH(QStringList, arguments);
        ToolRun run;
        run.arguments = arguments;
        run.env = {{QStringLiteral("__GLX_VENDOR_LIBRARY_NAME"), QStringLiteral("fake")},
                   {QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(FAKE_DRI_DIR)},
                   {QStringLiteral("NORVANE_DOWNLOAD_SERVER"), QStringLiteral("http://127.0.0.1:9/")}};
        const Result result = runTool(run);
        QCOMPARE(result.exitCode, -2);
        const QString lastWords =
            QStringLiteral("fake_dri.c:42: fake_screen_init: Assertion `screen->fd >= 0' failed.\n"
                           "MESA-LOADER: fake driver, a loader's line among its last words\n"
                           "no line feed at the end");
        QVERIFY2(result.err.contains(lastWords), qPrintable(result.err));
        QCOMPARE(result.err.count(lastWords), 1);
    }

    // --json gives a report wherever the tool runs, HOME unset included; in text a display failure
    // ends with the next step.
    void alwaysAReportAndANextStep()
    {
        ToolRun homeless;
        homeless.arguments = QStringList{QStringLiteral("--json")};
        homeless.env = {{QStringLiteral("HOME"), QString()},
                        {QStringLiteral("XDG_CONFIG_HOME"), QString()},
                        {QStringLiteral("XDG_DATA_HOME"), QString()}};
        Result result = runTool(homeless);
        QCOMPARE(result.exitCode, 3);
        QVERIFY2(
            result.err.startsWith(QLatin1String("opengl-check: no usable home directory (HOME is unset)")),
            qPrintable(result.err));
        if (schemaValidatorAvailable())
            QCOMPARE(schemaViolation(result.out.toUtf8(), QStringLiteral(REPORT_SCHEMA)), QString());
        QJsonObject json = QJsonDocument::fromJson(result.out.toUtf8()).object();
        QCOMPARE(json.value(QLatin1String("outcome")).toString(), QStringLiteral("error"));
        QVERIFY(json.value(QLatin1String("conclusion"))
                    .toObject()
                    .value(QLatin1String("sentence"))
                    .toString()
                    .contains(QLatin1String("HOME is unset")));

        ToolRun dead;
        dead.env = {{QStringLiteral("DISPLAY"), QStringLiteral(":987")},
                    {QStringLiteral("WAYLAND_DISPLAY"), QString()},
                    {QStringLiteral("QT_QPA_PLATFORM"), QString()}};
        result = runTool(dead);
        QCOMPARE(result.exitCode, 3);
        QVERIFY2(result.err.trimmed()
                     .section(QLatin1Char('\n'), -1)
                     .startsWith(QLatin1String(
                         "opengl-check: next step: Run the check in the user's graphical session")),
                 qPrintable(result.err));
    }

    void deadDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("platform");
        QTest::newRow("check on X11") << QStringList{} << QString();
        QTest::newRow("dialog on X11") << QStringList{"dialog", "--cause", "1"} << QString();
        QTest::newRow("check on Wayland") << QStringList{"check"} << QStringLiteral("wayland");
    }

    void deadDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, platform);
        ToolRun run;
        run.arguments = arguments;
        run.env = {{QStringLiteral("DISPLAY"), QStringLiteral(":987")},
                   {QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("nothing-here-987")},
                   {QStringLiteral("QT_QPA_PLATFORM"), platform.isEmpty() ? QString() : platform}};
        const Result result = runTool(run);
        QCOMPARE(result.exitCode, 3);
        QVERIFY2(result.err.contains(QLatin1String("opengl-check: cannot open the display (DISPLAY=':987'")),
                 qPrintable(result.err));
    }

    // With --json, a display that cannot be opened or does not answer still gives a report that
    // follows the schema, naming its own situation, with the same line on stderr and exit 3.
    void displayFailureReports_data()
    {
        QTest::addColumn<QString>("display");  // "dead" or "silent"
        QTest::addColumn<QString>("platform"); // empty: X11; "wayland" or "offscreen"
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("stderr"); // how its line starts
        QTest::newRow("dead X11") << "dead" << QString() << QStringList{"--json"} << "display-unavailable"
                                  << "opengl-check: cannot open the display (";
        QTest::newRow("dead Wayland, strict")
            << "dead" << QStringLiteral("wayland") << QStringList{"check", "--strategy", "strict", "--json"}
            << "display-unavailable"
            << "opengl-check: cannot open the display (";
        QTest::newRow("silent X11") << "silent" << QString() << QStringList{"--json"}
                                    << "display-not-answering"
                                    << "opengl-check: the display does not answer (";
        QTest::newRow("silent Wayland")
            << "silent" << QStringLiteral("wayland") << QStringList{"check", "--json", "--strategy=strict"}
            << "display-not-answering"
            << "opengl-check: the display does not answer (";
        // The offscreen platform opens DISPLAY for GLX only at its first context.
        QTest::newRow("silent X11, offscreen platform")
            << "silent" << QStringLiteral("offscreen") << QStringList{"check", "--json", "--strategy=strict"}
            << "display-not-answering"
            << "opengl-check: the display does not answer (";
    }

    void displayFailureReports()
    {
        QFETCH(QString, display);
        QFETCH(QString, platform);
        QFETCH(QStringList, arguments);
        QFETCH(QString, situation);
        QFETCH(QString, stderr);
        const bool wayland = platform == QLatin1String("wayland");
        std::optional<SilentDisplay> silent;
        QString name = wayland ? QStringLiteral("nothing-here-987") : QStringLiteral(":987");
        if (display == QLatin1String("silent")) {
            silent.emplace(wayland ? SilentDisplay::wayland(m_dir.filePath(QStringLiteral("silent-report")))
                                   : SilentDisplay::x11());
            name = silent->name();
            if (name.isEmpty())
                QSKIP("no Unix socket could be made for the display stand-in");
        }
        ToolRun run;
        run.arguments = arguments;
        run.env = {
            {QStringLiteral("DISPLAY"), wayland ? QString() : name},
            {QStringLiteral("WAYLAND_DISPLAY"), wayland ? name : QString()},
            {QStringLiteral("QT_QPA_PLATFORM"), platform},
            // A dead display fails at once, within the real watchdog however slow the start
            // (the sanitizers, a loaded machine); only a silent one waits it out.
            {QLatin1String(shortBoundsName), silent ? shortBoundsVariable({displayBound}) : QString()}};
        const Result result = runTool(run);
        QCOMPARE(result.exitCode, 3);
        QVERIFY2(result.err.contains(stderr), qPrintable(result.err));
        if (schemaValidatorAvailable())
            QCOMPARE(schemaViolation(result.out.toUtf8(), QStringLiteral(REPORT_SCHEMA)), QString());
        const QJsonObject json = QJsonDocument::fromJson(result.out.toUtf8()).object();
        const QJsonObject conclusion = json.value(QLatin1String("conclusion")).toObject();
        QCOMPARE(conclusion.value(QLatin1String("situation")).toString(), situation);
        QVERIFY2(conclusion.value(QLatin1String("sentence")).toString().contains(name),
                 qPrintable(conclusion.value(QLatin1String("sentence")).toString()));
        QCOMPARE(json.value(QLatin1String("outcome")).toString(), QStringLiteral("error"));
        QCOMPARE(json.value(QLatin1String("cause")), QJsonValue(QJsonValue::Null));
        QCOMPARE(json.value(QLatin1String("probe")).toObject().value(QLatin1String("ok")), QJsonValue(false));
        QCOMPARE(json.value(QLatin1String("strategy")).toString(),
                 arguments.join(QLatin1Char(' ')).contains(QLatin1String("strict"))
                     ? QStringLiteral("strict")
                     : QStringLiteral("tolerant"));
        QCOMPARE(json.value(QLatin1String("system")).toObject().value(QLatin1String("display")).toString(),
                 wayland ? QString() : name);
    }

    // --app takes two plain names, and the check's own files need a usable HOME: anything else
    // stops the tool before a path is formed, with the reason in one line (and the usage for a
    // bad --app). Locations that do not come from HOME let it run without one.
    void paths_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Environment>("env");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("expected"); // the first line of stderr, or a line of the report

        const QString wants =
            QStringLiteral("opengl-check: --app wants ORGANIZATION/NAME, two plain names, not ");
        const auto app = [&wants](const char* name, const QString& shown, const QString& reason) {
            QTest::addRow("--app %s", name)
                << QStringList{QStringLiteral("--app"), QString::fromUtf8(name)} << Environment() << 2
                << wants + shown + QStringLiteral(": ") + reason;
        };
        app("../..", "'../..'", "'..' names a directory, not an application");
        app("Acme/..", "'Acme/..'", "'..' names a directory, not an application");
        app("./Player", "'./Player'", "'.' names a directory, not an application");
        app("Acme/a/b", "'Acme/a/b'", "'a/b' holds a separator");
        app("Acme\\x/Player", "'Acme\\\\x/Player'", "'Acme\\\\x' holds a separator");
        app("Acme/-rf", "'Acme/-rf'", "'-rf' starts with '-'");
        app("Acme/", "'Acme/'", "an empty name");
        app("/Player", "'/Player'", "an empty name");
        app("Ac\x1bme/Player", "'Ac\\x1bme/Player'", "'Ac\\x1bme' holds a control or invisible character");
        app("Acme/Pla\xe2\x80\x8byer", "'Acme/Pla\\u{200b}yer'",
            "'Pla\\u{200b}yer' holds a control or invisible character");
        QTest::newRow("--app too long")
            << QStringList{QStringLiteral("--app"), QStringLiteral("Acme/") + QString(65, QLatin1Char('p'))}
            << Environment() << 2
            << wants + QStringLiteral("'Acme/") + QString(65, QLatin1Char('p')) +
                   QStringLiteral("': a name of more than 64 characters");
        app("Player", "'Player'", "no '/' between the two names");

        const QString file = writeList(QStringLiteral("not-a-home"), "x");
        const QString noHome =
            QStringLiteral("opengl-check: no usable home directory (%1), so the settings file and "
                           "the cached block list would lie under /; set HOME to the user's "
                           "home directory (or XDG_CONFIG_HOME and XDG_DATA_HOME, or give "
                           "--settings)");
        const Environment fromHome{{QStringLiteral("XDG_CONFIG_HOME"), QString()},
                                   {QStringLiteral("XDG_DATA_HOME"), QString()}};
        const auto home = [&](const char* row, const QString& value, const QString& problem) {
            Environment env = fromHome;
            env.insert(QStringLiteral("HOME"), value);
            QTest::newRow(row) << QStringList() << env << 3 << noHome.arg(problem);
        };
        home("HOME unset", QString(), QStringLiteral("HOME is unset"));
        home("HOME empty", QLatin1String(""), QStringLiteral("HOME is empty"));
        home("HOME relative", QStringLiteral("home/user"),
             QStringLiteral("HOME='home/user' is not an absolute path"));
        home("HOME a file", file, QStringLiteral("HOME='%1' is not a directory").arg(file));
        Environment relativeData{{QStringLiteral("HOME"), QString()},
                                 {QStringLiteral("XDG_DATA_HOME"), QStringLiteral("data")}};
        QTest::newRow("HOME unset, relative XDG_DATA_HOME, strict")
            << QStringList{QStringLiteral("--strategy"), QStringLiteral("strict")} << relativeData << 3
            << noHome.arg(QStringLiteral("HOME is unset"));

        Environment dialogWithoutHome = fromHome;
        dialogWithoutHome.insert(QStringLiteral("HOME"), QString());
        QTest::newRow("dialog, HOME unset")
            << QStringList{QStringLiteral("dialog"), QStringLiteral("--cause"), QStringLiteral("1")}
            << dialogWithoutHome << 3 << noHome.arg(QStringLiteral("HOME is unset"));

        // Locations of their own, or no location needed: no HOME is asked for.
        QTest::newRow("HOME unset, XDG locations set")
            << QStringList() << Environment{{QStringLiteral("HOME"), QString()}} << 0
            << QStringLiteral("Settings file     ") +
                   m_dir.filePath(QStringLiteral("config/Norvane/opengl-check/settings.ini"));
        // As root, --settings must name a file in root's configuration directory, which is unknown
        // without HOME and XDG_CONFIG_HOME: settingsArgument() has that row.
        const QString settings = m_dir.filePath(QStringLiteral("homeless.ini"));
        if (::geteuid() != 0)
            QTest::newRow("HOME unset, --settings, tolerant")
                << QStringList{QStringLiteral("--settings"), settings}
                << Environment{{QStringLiteral("HOME"), QString()},
                               {QStringLiteral("XDG_CONFIG_HOME"), QString()},
                               {QStringLiteral("XDG_DATA_HOME"), QString()}}
                << 0 << QStringLiteral("Settings file     ") + settings;
        // A relative XDG_CONFIG_HOME is ignored, as the XDG specification says, not resolved here.
        const QString userHome = m_dir.filePath(QStringLiteral("home"));
        QDir().mkpath(userHome);
        QTest::newRow("relative XDG_CONFIG_HOME")
            << QStringList()
            << Environment{{QStringLiteral("HOME"), userHome},
                           {QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("config")}}
            << 0
            << QStringLiteral("Settings file     ") + userHome +
                   QStringLiteral("/.config/Norvane/opengl-check/settings.ini");
    }

    void paths()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Environment, env);
        QFETCH(int, exitCode);
        QFETCH(QString, expected);
        ToolRun run;
        run.arguments = arguments;
        if (arguments.value(0) != QLatin1String("dialog"))
            run.arguments << QStringLiteral("--probe-version") << QStringLiteral("4");
        run.platform = QStringLiteral("offscreen");
        run.env = env;
        run.env.insert(downloadServerEnvironment(LocalHttpServer::refusedUrl()));
        run.workDir = m_dir.path();
        const Result result = runTool(run);
        QCOMPARE(result.exitCode, exitCode);
        if (exitCode == 0) {
            QVERIFY2(result.out.contains(expected + QLatin1Char('\n')), qPrintable(result.out + result.err));
            return;
        }
        QCOMPARE(result.err.section(QLatin1Char('\n'), 0, 0), expected);
        if (exitCode == 2)
            QVERIFY2(result.err.contains(QLatin1String("\n\nUsage: ")), "the usage follows the message");
        else
            QCOMPARE(result.err.count(QLatin1Char('\n')), 1);
        QVERIFY(result.out.isEmpty());
    }

    // What the report prints from outside (the renderer, a list entry, the environment and the
    // session, the server's reason phrase) is escaped in the text as the list commands escape it,
    // so that no ESC or CR reaches the terminal; the JSON keeps the texts as they are.
    void toolOutputsAreEscaped_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Environment>("env");
        QTest::addColumn<int>("status");        // the server's answer under strict
        QTest::addColumn<QByteArray>("reason"); // its reason phrase, unless empty
        QTest::addColumn<QString>("row");       // the report's row as printed
        QTest::addColumn<QStringList>("jsonPath");
        QTest::addColumn<QString>("raw"); // what the JSON holds there (contains)
        const QString renderer = QStringLiteral("AMD \x1b[2JRadeon\r HD");
        const QStringList strict{QStringLiteral("--strategy"), QStringLiteral("strict"),
                                 QStringLiteral("--probe-renderer"), renderer};
        QTest::newRow("renderer") << QStringList{QStringLiteral("--probe-renderer"), renderer}
                                  << Environment() << 200 << QByteArray()
                                  << QStringLiteral("Renderer          AMD \\x1b[2JRadeon\\x0d HD")
                                  << QStringList{"probe", "renderer"} << renderer;
        QTest::newRow("matched entry")
            << strict << Environment() << 200 << QByteArray()
            << QStringLiteral("Matched entry     '\\x1b[2JRadeon' (line 2)")
            << QStringList{"blockList", "matchedEntry"} << QStringLiteral("\x1b[2JRadeon");
        QTest::newRow("environment")
            << QStringList()
            << Environment{{QStringLiteral("MESA_ESCAPE_TEST"), QStringLiteral("\x1b]0;owned\x07\r")}} << 200
            << QByteArray() << QStringLiteral("Environment       MESA_ESCAPE_TEST=\\x1b]0;owned\\x07\\x0d")
            << QStringList{"system", "openglEnvironment", "MESA_ESCAPE_TEST"}
            << QStringLiteral("\x1b]0;owned\x07\r");
        QTest::newRow("session") << QStringList()
                                 << Environment{{QStringLiteral("XDG_SESSION_TYPE"),
                                                 QStringLiteral("x11\r\x1b[1A")}}
                                 << 200 << QByteArray()
                                 << QStringLiteral("Session           x11\\x0d\\x1b[1A, DISPLAY")
                                 << QStringList{"system", "sessionType"} << QStringLiteral("x11\r\x1b[1A");
        QTest::newRow("reason phrase")
            << strict << Environment() << 404 << QByteArray("Not \x1b[31mFound")
            << QStringLiteral("Download          not a 200 answer, HTTP 404 Not \\x1b[31mFound, ")
            << QStringList{"blockList", "download", "reasonPhrase"} << QStringLiteral("Not \x1b[31mFound");
    }

    void toolOutputsAreEscaped()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Environment, env);
        QFETCH(int, status);
        QFETCH(QByteArray, reason);
        QFETCH(QString, row);
        QFETCH(QStringList, jsonPath);
        QFETCH(QString, raw);
        LocalHttpServer server;
        LocalHttpServer::Response response;
        response.status = status;
        response.body = QByteArrayLiteral("GeForce 210\n\x1b[2JRadeon\n");
        if (!reason.isEmpty())
            response.reasonPhrase = reason;
        server.setResponse(response);
        ToolRun run;
        run.arguments =
            arguments + QStringList{QStringLiteral("--probe-version"), QStringLiteral("4"),
                                    QStringLiteral("--settings"), configFile(QStringLiteral("escaped.ini"))};
        run.platform = QStringLiteral("offscreen");
        run.env = env;
        run.env.insert(downloadServerEnvironment(server.baseUrl()));
        run.workDir = m_dir.path();

        const Result text = runTool(run);
        QVERIFY2(text.exitCode == 0 || text.exitCode == 1, qPrintable(text.err));
        QVERIFY2(text.out.contains(row), qPrintable(text.out));
        QVERIFY(!text.out.contains(QChar(0x1b)) && !text.out.contains(QLatin1Char('\r')));
        QVERIFY(!text.err.contains(QChar(0x1b)) && !text.err.contains(QLatin1Char('\r')));

        run.arguments << QStringLiteral("--json");
        const Result json = runTool(run);
        QJsonValue value = QJsonDocument::fromJson(json.out.toUtf8()).object();
        for (const QString& key : jsonPath)
            value = value.toObject().value(key);
        QVERIFY2(value.toString().contains(raw), qPrintable(json.out));
    }

    // The password of the server's URL appears nowhere, in the text or the JSON, also where Qt's
    // error text quotes the URL and where the value gives no valid URL, which the report says.
    void passwordsAreMasked_data()
    {
        QTest::addColumn<QString>("userInformation"); // before the host
        QTest::addColumn<QString>("port");            // empty: the test server's
        QTest::addColumn<QString>("downloadRow");
        const QString invalid = QStringLiteral("Download          invalid server address, not a valid URL: ");
        QTest::newRow("server with a password")
            << QStringLiteral("maintainer:s3cr3t") << QString() << QStringLiteral("Download          taken");
        // Qt takes no unencoded '@' in a password: the value gives no valid URL, and no request.
        QTest::newRow("password with an '@'") << QStringLiteral("maintainer:s3c@r3t") << QString() << invalid;
        QTest::newRow("invalid port")
            << QStringLiteral("maintainer:s3cr3t") << QStringLiteral("99999") << invalid;
    }

    void passwordsAreMasked()
    {
        QFETCH(QString, userInformation);
        QFETCH(QString, port);
        QFETCH(QString, downloadRow);
        LocalHttpServer server(QByteArrayLiteral("GeForce 210\n"));
        const QString base =
            QStringLiteral("http://%1@127.0.0.1:%2")
                .arg(userInformation, port.isEmpty() ? QString::number(server.baseUrl().port()) : port);
        ToolRun run;
        run.arguments =
            QStringList{QStringLiteral("--strategy"),      QStringLiteral("strict"),
                        QStringLiteral("--probe-version"), QStringLiteral("4"),
                        QStringLiteral("--settings"),      configFile(QStringLiteral("masked.ini"))};
        run.platform = QStringLiteral("offscreen");
        run.env = {{QStringLiteral("NORVANE_DOWNLOAD_SERVER"), base}};
        run.workDir = m_dir.path();
        const Result text = runTool(run);
        // The URL as given, its password shown as "***"; what became of the download below it.
        QVERIFY2(text.out.contains(QStringLiteral("Block list URL    http://maintainer:***@127.0.0.1:")),
                 qPrintable(text.out));
        QVERIFY2(text.out.contains(downloadRow), qPrintable(text.out));
        run.arguments << QStringLiteral("--json");
        const Result json = runTool(run);
        QVERIFY2(json.exitCode == text.exitCode, qPrintable(json.err));
        for (const Result& result : {text, json})
            QVERIFY2(!(result.out + result.err).contains(QLatin1String("r3t")),
                     qPrintable(result.out + result.err));
        // An invalid server value makes no request at all.
        QCOMPARE(server.requests().isEmpty(), downloadRow.contains(QLatin1String("invalid server address")));
    }

    // The download goes the way Qt's network access would for each kind of host: --proxy sets
    // what such a host sets, and the report names the setting, the route and TLS. A second local
    // server is the proxy: it gets the request for the list (or the tunnel) and answers it.
    // Qt never proxies a loopback address, so a proxied server is named 0.0.0.0: not loopback to
    // Qt, yet on Linux a connection to it reaches this machine's own listeners, so a download that
    // wrongly went direct would meet the origin server here instead of leaving the machine.
    // {origin}, {proxy} and {refused} stand for the two servers' ports and one where nothing
    // listens.
    void downloadRoute_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Environment>("env");
        QTest::addColumn<QString>("setting"); // proxySetting in the JSON
        QTest::addColumn<QString>("route");   // of the download
        QTest::addColumn<QString>("proxy");   // the download's proxy; empty: null
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("verdict");         // its key; the text report says it in words
        QTest::addColumn<int>("entries");             // of the list matched
        QTest::addColumn<QByteArray>("proxyRequest"); // its request line; empty: the proxy gets none
        QTest::addColumn<QByteArray>("credentials");  // what Proxy-Authorization carries; empty: none
        QTest::addColumn<QStringList>("rows");        // of the text report

        const QString direct = QStringLiteral("http://127.0.0.1:{origin}");
        const QString unspecified = QStringLiteral("http://0.0.0.0:{origin}");
        const QStringList throughProxy{QStringLiteral("--proxy"),
                                       QStringLiteral("http://maintainer:s3cr3t@127.0.0.1:{proxy}")};
        const QByteArray proxiedGet("GET http://0.0.0.0:{origin}/dl/support/DevicesList HTTP/1.1");
        QTest::newRow("direct") << direct << QStringList() << Environment() << "none"
                                << "direct" << QString() << false << "taken" << 1 << QByteArray()
                                << QByteArray()
                                << QStringList{"Proxy setting     none (Qt's default",
                                               "Route             direct\n",
                                               "Download          taken, HTTP 200 OK"};
        QTest::newRow("application HTTP proxy with credentials")
            << unspecified << throughProxy << Environment() << "http://maintainer:***@127.0.0.1:{proxy}"
            << "http"
            << "127.0.0.1:{proxy}" << false << "taken" << 2 << proxiedGet << QByteArray("maintainer:s3cr3t")
            << QStringList{
                   "Proxy setting     http://maintainer:***@127.0.0.1:{proxy} (the application proxy)\n",
                   "Route             http proxy 127.0.0.1:{proxy}\n",
                   "Download          taken, HTTP 200 OK"};
        QTest::newRow("loopback server, not proxied")
            << direct << throughProxy << Environment() << "http://maintainer:***@127.0.0.1:{proxy}"
            << "direct" << QString() << false << "taken" << 1 << QByteArray() << QByteArray()
            << QStringList{"Route             direct\n"};
        // Debian's Qt follows the system's configuration even without --proxy system; this is the
        // host that turns it on where it is off.
        QTest::newRow("system configuration")
            << unspecified << QStringList{QStringLiteral("--proxy"), QStringLiteral("system")}
            << Environment{{QStringLiteral("http_proxy"), QStringLiteral("http://127.0.0.1:{proxy}")},
                           {QStringLiteral("no_proxy"), QString()}}
            << "system"
            << "http"
            << "127.0.0.1:{proxy}" << false << "taken" << 2 << proxiedGet << QByteArray()
            << QStringList{"Proxy setting     system (the system's proxy configuration)\n",
                           "Route             http proxy 127.0.0.1:{proxy}\n"};
        // The proxy refuses the tunnel, so no TLS handshake is needed to see the route.
        QTest::newRow("TLS through the proxy")
            << QStringLiteral("https://0.0.0.0:{origin}") << throughProxy << Environment()
            << "http://maintainer:***@127.0.0.1:{proxy}"
            << "http"
            << "127.0.0.1:{proxy}" << true << "network-error" << 0
            << QByteArray("CONNECT 0.0.0.0:{origin} HTTP/1.1") << QByteArray("maintainer:s3cr3t")
            << QStringList{"Route             http proxy 127.0.0.1:{proxy}, TLS\n"};
        // A percent-encoded password, which is masked both as typed and decoded.
        QTest::newRow("SOCKS5 proxy that refuses")
            << unspecified
            << QStringList{QStringLiteral("--proxy"),
                           QStringLiteral("socks5://maintainer:s3%40cr3t@127.0.0.1:{refused}")}
            << Environment() << "socks5://maintainer:***@127.0.0.1:{refused}"
            << "socks5"
            << "127.0.0.1:{refused}" << false << "network-error" << 0 << QByteArray() << QByteArray()
            << QStringList{"Route             socks5 proxy 127.0.0.1:{refused}\n"};
        QTest::newRow("direct TLS") << QStringLiteral("https://127.0.0.1:{refused}") << QStringList()
                                    << Environment() << "none"
                                    << "direct" << QString() << true << "network-error" << 0 << QByteArray()
                                    << QByteArray() << QStringList{"Route             direct, TLS\n"};
    }

    void downloadRoute()
    {
        QFETCH(QString, server);
        QFETCH(QStringList, arguments);
        QFETCH(Environment, env);
        QFETCH(QString, setting);
        QFETCH(QString, route);
        QFETCH(QString, proxy);
        QFETCH(bool, tls);
        QFETCH(QString, verdict);
        QFETCH(int, entries);
        QFETCH(QByteArray, proxyRequest);
        QFETCH(QByteArray, credentials);
        QFETCH(QStringList, rows);
        LocalHttpServer origin(QByteArrayLiteral("Origin Renderer\n"));
        LocalHttpServer proxyServer;
        proxyServer.setHandler([](const LocalHttpServer::Request& request) {
            LocalHttpServer::Response response;
            response.status = request.method == "CONNECT" ? 403 : 200;
            if (response.status == 200)
                response.body = QByteArrayLiteral("GeForce 210\nProxied Renderer\n");
            return response;
        });
        const QString refused = QString::number(LocalHttpServer::refusedUrl().port());
        const auto filled = [&](QString text) {
            return text.replace(QLatin1String("{origin}"), QString::number(origin.baseUrl().port()))
                .replace(QLatin1String("{proxy}"), QString::number(proxyServer.baseUrl().port()))
                .replace(QLatin1String("{refused}"), refused);
        };
        ToolRun run;
        for (const QString& argument : arguments)
            run.arguments << filled(argument);
        run.arguments << QStringLiteral("--strategy") << QStringLiteral("strict")
                      << QStringLiteral("--probe-version") << QStringLiteral("4")
                      << QStringLiteral("--settings") << configFile(QStringLiteral("route.ini"));
        run.platform = QStringLiteral("offscreen");
        for (auto it = env.constBegin(); it != env.constEnd(); ++it)
            run.env.insert(it.key(), it.value().isNull() ? QString() : filled(it.value()));
        run.env.insert(QStringLiteral("NORVANE_DOWNLOAD_SERVER"), filled(server));
        run.workDir = m_dir.path(); // no fallback list there

        run.arguments << QStringLiteral("--json");
        const Result json = runTool(run);
        QVERIFY2(json.exitCode == 0, qPrintable(json.err));
        if (schemaValidatorAvailable())
            QCOMPARE(schemaViolation(json.out.toUtf8(), QStringLiteral(REPORT_SCHEMA)), QString());
        const QJsonObject report = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(report.value(QLatin1String("proxySetting")).toString(), filled(setting));
        const QJsonObject list = report.value(QLatin1String("blockList")).toObject();
        const QJsonObject download = list.value(QLatin1String("download")).toObject();
        QCOMPARE(download.value(QLatin1String("route")).toString(), route);
        QCOMPARE(download.value(QLatin1String("proxy")),
                 proxy.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(filled(proxy)));
        QCOMPARE(download.value(QLatin1String("tls")).toBool(), tls);
        QCOMPARE(download.value(QLatin1String("verdict")).toString(), verdict);
        QCOMPARE(download.value(QLatin1String("verdictText")).toString(),
                 verdict == QLatin1String("taken") ? QStringLiteral("taken")
                                                   : QStringLiteral("network error"));
        if (verdict == QLatin1String("taken"))
            QCOMPARE(list.value(QLatin1String("entries")).toInt(), entries);

        // The request went to the one server the route names, and carried the credentials there.
        QCOMPARE(origin.requests().size(), route == QLatin1String("direct") && !tls ? 1 : 0);
        QCOMPARE(proxyServer.requests().size(), proxyRequest.isEmpty() ? 0 : 1);
        if (!proxyRequest.isEmpty()) {
            const LocalHttpServer::Request request = proxyServer.requests().front();
            QCOMPARE(request.method + ' ' + request.path + " HTTP/1.1",
                     filled(QString::fromLatin1(proxyRequest)).toLatin1());
            QByteArray authorization;
            for (const auto& header : request.headers)
                if (header.first.compare("Proxy-Authorization", Qt::CaseInsensitive) == 0)
                    authorization = header.second;
            QCOMPARE(authorization,
                     credentials.isEmpty() ? QByteArray() : QByteArray("Basic ") + credentials.toBase64());
        }

        run.arguments.removeLast();
        const Result text = runTool(run);
        QCOMPARE(text.exitCode, 0);
        for (const QString& row : rows)
            QVERIFY2(text.out.contains(filled(row)),
                     qPrintable(filled(row) + QStringLiteral(" not in:\n") + text.out));
        // The password, as typed or decoded, appears nowhere.
        for (const Result& result : {json, text})
            QVERIFY2(!(result.out + result.err).contains(QLatin1String("cr3t")),
                     qPrintable(result.out + result.err));
    }

    // Without a display nobody can answer a dialog: it is closed at once, and the output says so.
    void headlessDialogs()
    {
        Result result = runTool({QStringLiteral("dialog"), QStringLiteral("--cause"), QStringLiteral("1")},
                                QStringLiteral("offscreen"));
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.startsWith(
                     QLatin1String("closed at once: no display on Qt platform 'offscreen'\nexec() = 0")),
                 qPrintable(result.out));

        const QString settings = configFile(QStringLiteral("headless.ini"));
        result = runTool({QStringLiteral("--request-notice"), QStringLiteral("--settings"), settings,
                          QStringLiteral("--probe-version"), QStringLiteral("4")},
                         QStringLiteral("offscreen"));
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.contains(QLatin1String(
                     "Dialog            the notice appeared and was closed at once (no display)")),
                 qPrintable(result.out));
        QVERIFY(!QSettings(settings, QSettings::IniFormat).contains(QStringLiteral("showSwitchDescription")));
    }

    // A failed run must not leave behind the notice request it stored: the application would show
    // the notice at its next start.
    void noticeRequestWithdrawnAfterFailedRun()
    {
        const QString settings = configFile(QStringLiteral("withdrawn.ini"));
        const Result result =
            runTool({QStringLiteral("--request-notice"), QStringLiteral("--settings"), settings,
                     QStringLiteral("--probe-version"), QStringLiteral("2"), QStringLiteral("--json")},
                    QStringLiteral("offscreen"));
        QCOMPARE(result.exitCode, 1);
        QVERIFY(QJsonDocument::fromJson(result.out.toUtf8())
                    .object()
                    .value(QLatin1String("noticeRequestWithdrawn"))
                    .toBool());
        QVERIFY(!QSettings(settings, QSettings::IniFormat).contains(QStringLiteral("showSwitchDescription")));
    }

    // --app ORG/NAME uses that application's settings file and cache.
    void actsAsAnotherApplication()
    {
        const QByteArray list("Other Renderer\n");
        LocalHttpServer server(list);
        ToolRun run;
        run.arguments = QStringList{QStringLiteral("--app"),           QStringLiteral("Acme/Player"),
                                    QStringLiteral("--strategy"),      QStringLiteral("strict"),
                                    QStringLiteral("--probe-version"), QStringLiteral("4")};
        run.platform = QStringLiteral("offscreen");
        run.env = downloadServerEnvironment(server.baseUrl());
        const Result result = runTool(run);
        QCOMPARE(result.exitCode, 0);
        const QString settings = m_dir.filePath(QStringLiteral("config/Acme/Player/settings.ini"));
        QVERIFY2(result.out.contains(QLatin1String("Settings file     ") + settings), qPrintable(result.out));
        QCOMPARE(
            QSettings(settings, QSettings::IniFormat).value(QStringLiteral("openglFailureCount")).toInt(), 0);
        QFile cache(m_dir.filePath(QStringLiteral("data/Acme/Player/DevicesList")));
        QVERIFY(cache.open(QIODevice::ReadOnly));
        QCOMPARE(cache.readAll(), list);
    }

    // --read-only on a customer's machine: the settings file (counter, notice request) and the
    // cache stay byte for byte, and so do their times, whatever the check does; nothing of the
    // copies stays in $TMPDIR.
    void readOnlyChangesNothing_data()
    {
        QTest::addColumn<QString>("probeVersion");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("passing check, new list") << "4" << 0;
        QTest::newRow("failing check, new list") << "2" << 1;
    }

    void readOnlyChangesNothing()
    {
        QFETCH(QString, probeVersion);
        QFETCH(int, exitCode);
        const QString settings = m_dir.filePath(QStringLiteral("config/Customer/App/settings.ini"));
        const QString cache = m_dir.filePath(QStringLiteral("data/Customer/App/DevicesList"));
        QDir().mkpath(QFileInfo(settings).path());
        QDir().mkpath(QFileInfo(cache).path());
        writeList(QStringLiteral("config/Customer/App/settings.ini"),
                  "[General]\nopenglFailureCount=3\nshowSwitchDescription=1\ncustomerSetting=x\n");
        writeList(QStringLiteral("data/Customer/App/DevicesList"), "Old Entry\nFixed Renderer\n");
        const auto snapshot = [](const QString& path) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                qFatal("cannot read %s", qPrintable(path));
            return qMakePair(file.readAll(), QFileInfo(path).lastModified());
        };
        const auto settingsBefore = snapshot(settings);
        const auto cacheBefore = snapshot(cache);

        LocalHttpServer server(QByteArrayLiteral("A New List\n"));
        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        ToolRun run;
        run.arguments = QStringList{QStringLiteral("--app"),           QStringLiteral("Customer/App"),
                                    QStringLiteral("--read-only"),     QStringLiteral("--strategy"),
                                    QStringLiteral("strict"),          QStringLiteral("--request-notice"),
                                    QStringLiteral("--probe-version"), probeVersion,
                                    QStringLiteral("--json")};
        run.platform = QStringLiteral("offscreen");
        run.env = downloadServerEnvironment(server.baseUrl());
        run.env.insert(QStringLiteral("TMPDIR"), temporary.path());
        const Result result = runTool(run);
        QCOMPARE(result.exitCode, exitCode);
        QCOMPARE(server.requests().size(), 1);
        // The copies went with the run.
        QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QCOMPARE(snapshot(settings), settingsBefore);
        QCOMPARE(snapshot(cache), cacheBefore);

        const QJsonObject json = QJsonDocument::fromJson(result.out.toUtf8()).object();
        QVERIFY(!json.value(QLatin1String("readOnlyCopies")).toString().isEmpty());
        // The check ran on the customer's state: their counter and their notice request.
        QCOMPARE(json.value(QLatin1String("failureCount")).toObject().value(QLatin1String("before")).toInt(),
                 3);
        QCOMPARE(
            json.value(QLatin1String("blockList")).toObject().value(QLatin1String("cacheUpdated")).toBool(),
            true);
        QCOMPARE(json.value(QLatin1String("dialog")).isString(), probeVersion == QLatin1String("4"));
        if (schemaValidatorAvailable())
            QCOMPARE(schemaViolation(result.out.toUtf8(), QStringLiteral(REPORT_SCHEMA)), QString());
    }

    // A display that accepts the connection and never answers: the tool gives up after a few
    // seconds with one line and exit status 3, for the check and the dialog, on X11 and Wayland.
    void silentDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("platform"); // empty: X11
        QTest::addColumn<bool>("shortBound");  // the watchdog made short; one row keeps the real one
        QTest::newRow("check on X11, the real bound") << QStringList() << QString() << false;
        QTest::newRow("dialog on X11") << QStringList{"dialog", "--cause", "1"} << QString() << true;
        QTest::newRow("check on Wayland") << QStringList{"check"} << QStringLiteral("wayland") << true;
    }

    void silentDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, platform);
        QFETCH(bool, shortBound);
        const bool wayland = !platform.isEmpty();
        const SilentDisplay display =
            wayland ? SilentDisplay::wayland(m_dir.filePath(QStringLiteral("silent-wayland")))
                    : SilentDisplay::x11();
        if (display.name().isEmpty())
            QSKIP("no Unix socket could be made for the display stand-in");
        ToolRun run;
        run.arguments = arguments;
        run.env = {
            {QStringLiteral("DISPLAY"), wayland ? QString() : display.name()},
            {QStringLiteral("WAYLAND_DISPLAY"), wayland ? display.name() : QString()},
            {QStringLiteral("QT_QPA_PLATFORM"), wayland ? platform : QString()},
            {QLatin1String(shortBoundsName), shortBound ? shortBoundsVariable({displayBound}) : QString()}};
        const Result result = runTool(run);
        QCOMPARE(result.exitCode, 3);
        // The check ends with its next step; the dialog, which is no check, with the line alone.
        const bool check = arguments.value(0) != QLatin1String("dialog");
        QCOMPARE(
            result.err,
            QStringLiteral("opengl-check: the display does not answer (DISPLAY='%1', WAYLAND_DISPLAY='%2', "
                           "QT_QPA_PLATFORM='%3'): no reply within %4\n")
                    .arg(wayland ? QString() : display.name(), wayland ? display.name() : QString(), platform,
                         boundText(boundInEffect(displayBound, shortBound))) +
                (check ? QStringLiteral(
                             "opengl-check: next step: Restart the display server, or the SSH or VNC "
                             "connection that forwards it, then run the check again.\n")
                       : QString()));
        QVERIFY(result.out.isEmpty());
    }

    // --read-only cleans up after itself when a signal ends it in the middle of the check (here
    // in the download's nested event loop, against a server that never answers): the temporary
    // directory is gone, the customer's files are as they were, and the signal is what ended it.
    void readOnlySignals_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void readOnlySignals()
    {
        QFETCH(int, signal);
        const QString settings = writeCustomerFile(QStringLiteral("config/Customer/Signal/settings.ini"),
                                                   "[General]\nopenglFailureCount=3\n");
        const QString cache =
            writeCustomerFile(QStringLiteral("data/Customer/Signal/DevicesList"), "Old Entry\n");
        const auto settingsBefore = snapshot(settings);
        const auto cacheBefore = snapshot(cache);
        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());

        LocalHttpServer server;
        LocalHttpServer::Response silent;
        silent.delivery = LocalHttpServer::Delivery::NeverAnswer;
        server.setResponse(silent);
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TMPDIR"), temporary.path());
        env.insert(QStringLiteral("NORVANE_DOWNLOAD_SERVER"), server.baseUrl().toString());
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(OPENGL_CHECK_PATH),
                   {QStringLiteral("--app"), QStringLiteral("Customer/Signal"), QStringLiteral("--read-only"),
                    QStringLiteral("--strategy"), QStringLiteral("strict"), QStringLiteral("--probe-version"),
                    QStringLiteral("4")});
        QVERIFY(tool.waitForStarted());
        // The request has come: the copies exist and the check waits for the answer.
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 30000);
        QCOMPARE(
            QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
            1);
        QCOMPARE(::kill(pid_t(tool.processId()), signal), 0);
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitStatus(), QProcess::CrashExit);
        QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QCOMPARE(snapshot(settings), settingsBefore);
        QCOMPARE(snapshot(cache), cacheBefore);
    }

    // A trial child that hangs (a driver stuck while it loads, before the program's own code runs)
    // goes with the check when a signal ends it: no trial process is left behind, and neither is
    // the trial's temporary directory.
    void trialSignals_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void trialSignals()
    {
        QFETCH(int, signal);
        HangingTrial trial(m_dir.filePath(QStringLiteral("config/trial-signal.ini")), false);
        QVERIFY(trial.start());
        QTRY_VERIFY_WITH_TIMEOUT(trial.pid("child") > 0, 30000);
        QCOMPARE(trial.temporaryEntries().size(), 1); // the trial's own directory
        QCOMPARE(::kill(pid_t(trial.tool.processId()), signal), 0);
        QVERIFY(trial.tool.waitForFinished(30000));
        QCOMPARE(trial.tool.exitStatus(), QProcess::CrashExit);
        QTRY_VERIFY_WITH_TIMEOUT(processGone(trial.pid("child")), 5000);
        QCOMPARE(trial.temporaryEntries(), QStringList());
    }

    // A trial that hangs after forking a grandchild is ended with all that it forked when its time
    // is up, and the check goes on to its report.
    void timedOutTrialLeavesNoProcess()
    {
        HangingTrial trial(m_dir.filePath(QStringLiteral("config/trial-timeout.ini")), true);
        QVERIFY(trial.start());
        QTRY_VERIFY_WITH_TIMEOUT(trial.pid("child") > 0 && trial.pid("grandchild") > 0, 30000);
        QVERIFY(trial.tool.waitForFinished(60000));
        QCOMPARE(trial.tool.exitStatus(), QProcess::NormalExit);
        const QJsonObject report = QJsonDocument::fromJson(trial.tool.readAllStandardOutput()).object();
        const QJsonArray trials = report.value(QLatin1String("trials")).toArray();
        QVERIFY(!trials.isEmpty());
        QCOMPARE(trials.first().toObject().value(QLatin1String("outcome")).toString(),
                 QStringLiteral("timed-out"));
        QTRY_VERIFY_WITH_TIMEOUT(processGone(trial.pid("child")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(processGone(trial.pid("grandchild")), 5000);
        QCOMPARE(trial.temporaryEntries(), QStringList());
    }

    // What reached standard error while the drivers' loaders were being listened to goes on when
    // a signal ends the check then (here while it waits for the settings file's lock, the real
    // probe running meanwhile): the user who interrupts a hung driver sees what it said.
    void signalPassesOnTheCapturedStderr()
    {
        const QString settings = writeCustomerFile(QStringLiteral("config/Customer/Held/settings.ini"),
                                                   "[General]\nopenglFailureCount=0\n");
        QLockFile held(settings + QLatin1String(".lock"));
        QVERIFY(held.tryLock(0));
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("NORVANE_DOWNLOAD_SERVER"), LocalHttpServer::refusedUrl().toString());
        tool.setProcessEnvironment(env);
        tool.start(
            QStringLiteral(OPENGL_CHECK_PATH),
            {QStringLiteral("--app"), QStringLiteral("Customer/Held"), QStringLiteral("--request-notice")});
        QVERIFY(tool.waitForStarted());
        // Descriptor 2 goes to the capture's pipe, whose other end the tool itself holds (QProcess's
        // pipe has its reading end here); a line written there is the driver's.
        const QString err = QStringLiteral("/proc/%1/fd/2").arg(tool.processId());
        const auto livingCapture = [&tool, &err] {
            const QString target = QFile::symLinkTarget(err);
            if (!target.contains(QLatin1String("pipe:")))
                return QString();
            const QDir fds(QStringLiteral("/proc/%1/fd").arg(tool.processId()));
            for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
                if (fd != QLatin1String("2") && QFile::symLinkTarget(fds.filePath(fd)) == target)
                    return target;
            return QString();
        };
        // The display's opening has a capture of its own, for milliseconds; the driver capture is
        // the one that is still the same pipe a moment later, while the tool waits for the lock.
        const auto driverCaptureLives = [&livingCapture] {
            const QString first = livingCapture();
            if (first.isEmpty())
                return false;
            QThread::msleep(300);
            return livingCapture() == first;
        };
        QTRY_VERIFY_WITH_TIMEOUT(driverCaptureLives(), 30000);
        const int captured = ::open(QFile::encodeName(err).constData(), O_WRONLY | O_APPEND);
        QVERIFY(captured >= 0);
        const char line[] = "MESA-LOADER: said before the signal\nanother line\n";
        QCOMPARE(::write(captured, line, sizeof line - 1), ssize_t(sizeof line - 1));
        ::close(captured);
        QCOMPARE(::kill(pid_t(tool.processId()), SIGTERM), 0);
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitStatus(), QProcess::CrashExit);
        const QByteArray stderrText = tool.readAllStandardError();
        QVERIFY2(stderrText.contains(line), stderrText.constData());
    }

    // A report that cannot reach its reader makes the run a failure, said on stderr, and the
    // --read-only copies still go: standard output closed (its descriptor must not pass to a file
    // the tool opens), a pipe whose reader has gone (SIGPIPE must not end the run half-way), a
    // full device.
    void unwritableOutput_data()
    {
        QTest::addColumn<QString>("redirection");
        QTest::newRow("closed") << QStringLiteral(">&-");
        QTest::newRow("pipe without a reader") << QStringLiteral(">&%1");
        QTest::newRow("full device") << QStringLiteral(">/dev/full");
    }

    void unwritableOutput()
    {
        QFETCH(QString, redirection);
        const QString settings = writeCustomerFile(QStringLiteral("config/Customer/Output/settings.ini"),
                                                   "[General]\nopenglFailureCount=3\n");
        const auto settingsBefore = snapshot(settings);
        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        int readerless[2];
        QCOMPARE(::pipe(readerless), 0);
        ::close(readerless[0]);
        if (redirection.contains(QLatin1Char('%')))
            redirection = redirection.arg(readerless[1]);

        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TMPDIR"), temporary.path());
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" ") + redirection,
                    QStringLiteral(OPENGL_CHECK_PATH), QStringLiteral("--app"),
                    QStringLiteral("Customer/Output"), QStringLiteral("--read-only"),
                    QStringLiteral("--probe-version"), QStringLiteral("4")});
        const bool finished = tool.waitForFinished(60000);
        ::close(readerless[1]);
        QVERIFY(finished);
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        QVERIFY2(err.contains(QLatin1String("opengl-check: cannot write to standard output")),
                 qPrintable(err));
        QCOMPARE(tool.exitCode(), 3);
        QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QCOMPARE(snapshot(settings), settingsBefore);
    }

    // Help and version text is output too: Qt prints it and exits on its own, and a text that did
    // not reach its reader still makes the run a failure.
    void unwritableHelp_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")};
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")};
        QTest::newRow("list lint --help")
            << QStringList{QStringLiteral("list"), QStringLiteral("lint"), QStringLiteral("--help")};
    }

    void unwritableHelp()
    {
        QFETCH(QStringList, arguments);
        QProcess tool;
        tool.start(QStringLiteral("/bin/sh"),
                   QStringList{QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" >/dev/full"),
                               QStringLiteral(OPENGL_CHECK_PATH)} +
                       arguments);
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        QVERIFY2(err.contains(QLatin1String("opengl-check: cannot write to standard output")),
                 qPrintable(err));
        QCOMPARE(tool.exitCode(), 3);
    }

    // A cache larger than the check reads is not copied (the check ignores it anyway): the run
    // says so, behaves as with an unreadable cache, and leaves the original and $TMPDIR as they were.
    void readOnlySkipsAnOversizedCache()
    {
        const QString cache =
            writeCustomerFile(QStringLiteral("data/Customer/Huge/DevicesList"), "Old Entry\n");
        {
            QFile file(cache);
            QVERIFY(file.open(QIODevice::ReadWrite) && file.resize(qint64(3) << 30)); // sparse: no disk
        }
        const auto cacheBefore = qMakePair(QFileInfo(cache).size(), QFileInfo(cache).lastModified());
        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        ToolRun run;
        run.arguments = QStringList{QStringLiteral("--app"),       QStringLiteral("Customer/Huge"),
                                    QStringLiteral("--read-only"), QStringLiteral("--strategy"),
                                    QStringLiteral("strict"),      QStringLiteral("--probe-version"),
                                    QStringLiteral("4"),           QStringLiteral("--json")};
        run.platform = QStringLiteral("offscreen");
        run.env = downloadServerEnvironment(LocalHttpServer::refusedUrl());
        run.env.insert(QStringLiteral("TMPDIR"), temporary.path());
        run.workDir = temporary.path(); // no fallback list there
        const Result result = runTool(run);
        QCOMPARE(result.exitCode, 0);
        const QJsonObject json = QJsonDocument::fromJson(result.out.toUtf8()).object();
        QCOMPARE(
            json.value(QLatin1String("readOnlyCacheNotCopied")).toString(),
            QStringLiteral("the cache (%1 bytes) is larger than the %2 bytes the check reads; it was not "
                           "copied, and the check ran as it does with an unreadable cache")
                .arg(qint64(3) << 30)
                .arg(OPENGLSWITCHER_BLOCK_LIST_MAX_BYTES));
        QCOMPARE(json.value(QLatin1String("blockList")).toObject().value(QLatin1String("source")).toString(),
                 QStringLiteral("none"));
        if (schemaValidatorAvailable())
            QCOMPARE(schemaViolation(result.out.toUtf8(), QStringLiteral(REPORT_SCHEMA)), QString());
        QCOMPARE(qMakePair(QFileInfo(cache).size(), QFileInfo(cache).lastModified()), cacheBefore);
        QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QFile::remove(cache);
    }

    // Every outcome reports the same fields, and real reports follow the schema in docs/.
    void reportFollowsTheSchema_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("server");    // "list", "refused", "never answers"
        QTest::addColumn<QString>("situation"); // of the conclusion
        QTest::addColumn<QString>("cause");     // its key; empty: null
        QTest::newRow("real probe, tolerant")
            << QStringList{} << QString() << QString() << "software-no-gpu" << QString();
        // The user's QT_QPA_PLATFORM chose a platform without OpenGL.
        QTest::newRow("no OpenGL") << QStringList{} << QStringLiteral("minimal") << QString() << "environment"
                                   << "unknown-opengl-error";
        QTest::newRow("strict, blocked")
            << QStringList{"--strategy", "strict", "--probe-renderer", "AMD Radeon HD 3000 Series"}
            << QStringLiteral("offscreen") << QStringLiteral("list") << "blocked"
            << "problematic-driver";
        QTest::newRow("strict, refused")
            << QStringList{"--strategy", "strict", "--probe-version", "3"} << QStringLiteral("offscreen")
            << QStringLiteral("refused") << "passed" << QString();
        QTest::newRow("version 2") << QStringList{"--probe-version", "2"} << QStringLiteral("offscreen")
                                   << QString() << "version"
                                   << "unsupported-opengl-version";
        QTest::newRow("strict, real probe, no OpenGL")
            << QStringList{"--strategy", "strict"} << QStringLiteral("minimal") << QStringLiteral("refused")
            << "environment" << QString();
    }

    void reportFollowsTheSchema()
    {
        if (!schemaValidatorAvailable())
            QSKIP("no python3 with the jsonschema module (Debian's python3-jsonschema) to validate with");
        QFETCH(QStringList, arguments);
        QFETCH(QString, platform);
        QFETCH(QString, server);
        QFETCH(QString, situation);
        QFETCH(QString, cause);
        LocalHttpServer local(QByteArrayLiteral("GeForce 210\nRadeon HD 3000\n"));
        ToolRun run;
        run.arguments = arguments + QStringList{QStringLiteral("--json"), QStringLiteral("--settings"),
                                                configFile(QStringLiteral("schema.ini"))};
        run.platform = platform;
        if (!server.isEmpty())
            run.env = downloadServerEnvironment(
                server == QLatin1String("list") ? local.baseUrl() : LocalHttpServer::refusedUrl());
        const Result result = runTool(run);
        QVERIFY2(result.exitCode >= 0 && result.exitCode <= 3 && result.exitCode != 2,
                 qPrintable(result.err));
        QCOMPARE(schemaViolation(result.out.toUtf8(), QStringLiteral(REPORT_SCHEMA)), QString());
        const QJsonObject json = QJsonDocument::fromJson(result.out.toUtf8()).object();
        QCOMPARE(json.value(QLatin1String("schemaVersion")).toInt(), 5);
        QCOMPARE(
            json.value(QLatin1String("conclusion")).toObject().value(QLatin1String("situation")).toString(),
            situation);
        QCOMPARE(json.value(QLatin1String("cause")),
                 cause.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(cause));
        if (server == QLatin1String("list"))
            QCOMPARE(
                json.value(QLatin1String("blockList")).toObject().value(QLatin1String("matchedLine")).toInt(),
                2);
    }

    // What explains most failures is named: an environment variable that changes the OpenGL the
    // probe gets, and the context the probe got.
    void reportNamesTheOpenglEnvironment()
    {
        ToolRun run;
        run.env = {{QStringLiteral("MESA_GL_VERSION_OVERRIDE"), QStringLiteral("2.1")}};
        const Result result = runTool(run);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.out.contains(QLatin1String("Environment       MESA_GL_VERSION_OVERRIDE=2.1")),
                 qPrintable(result.out));
        QVERIFY(result.out.contains(QLatin1String("GL version        2.1")));
        QVERIFY2(result.out.contains(
                     QLatin1String("Conclusion        The environment forces the OpenGL version or "
                                   "driver (MESA_GL_VERSION_OVERRIDE=2.1), and it gets ")),
                 qPrintable(result.out));
        // Tried first: without it the check passes.
        QVERIFY2(result.out.contains(QLatin1String("Next step         Start the application without "
                                                   "MESA_GL_VERSION_OVERRIDE (tried: the check passes on '")),
                 qPrintable(result.out));
        QVERIFY(result.out.contains(QLatin1String("Context           ")));
        QVERIFY(result.out.contains(QLatin1String("Qt                ")));
    }

    // The real probe on this machine's display passes and the counter is stored.
    void passingCheck()
    {
        const QString settings = configFile(QStringLiteral("pass.ini"));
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
        const QString settings = configFile(QStringLiteral("fail.ini"));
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

    // What is at the settings path and is no regular file of this user stops the check with one
    // line and exit 3 before anything is read or written; the node stays as it was.
    void settingsPathThatIsNotAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("directory") << "directory"
                                   << "is a directory" << false;
        QTest::newRow("FIFO") << "fifo"
                              << "is a FIFO" << false;
        QTest::newRow("FIFO, --read-only") << "fifo"
                                           << "is a FIFO" << true;
        QTest::newRow("/dev/null") << "/dev/null"
                                   << "is a character device" << false;
        QTest::newRow("/dev/null, --read-only") << "/dev/null"
                                                << "is a character device" << true;
        QTest::newRow("symbolic link to /dev/null") << "link"
                                                    << "is a symbolic link" << false;
    }

    void settingsPathThatIsNotAFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        QFETCH(bool, readOnly);
        const QString dir = m_dir.filePath(QStringLiteral("settings-node-%1").arg(++m_settingsNodes));
        QVERIFY(QDir().mkpath(dir));
        QString path = dir + QStringLiteral("/settings.ini");
        const QByteArray encoded = QFile::encodeName(path);
        if (kind == QLatin1String("directory"))
            QVERIFY(QDir().mkpath(path));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(encoded.constData(), 0600), 0);
        else if (kind == QLatin1String("link"))
            QCOMPARE(::symlink("/dev/null", encoded.constData()), 0);
        else
            path = kind;
        struct stat before;
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &before), 0);
        const QStringList listing =
            QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);

        QStringList arguments{QStringLiteral("--settings"),      path,
                              QStringLiteral("--probe-version"), QStringLiteral("4"),
                              QStringLiteral("--strategy"),      QStringLiteral("tolerant")};
        if (readOnly)
            arguments << QStringLiteral("--read-only");
        const Result result = runTool(arguments);
        QCOMPARE(result.exitCode, 3);
        QVERIFY2(
            result.err.startsWith(QStringLiteral("opengl-check: the settings file %1 %2; ").arg(path, why)),
            qPrintable(result.err));
        QCOMPARE(result.err.count(QLatin1Char('\n')), 1);
        QVERIFY(result.out.isEmpty());
        struct stat after;
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_rdev, before.st_rdev);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 listing);
    }

    // The settings file is written where the --settings gate judged it: a directory of its path
    // swapped during the check (the file's own or one above it, for a link elsewhere or another
    // directory; as a user may do where root's configuration directory is theirs) makes the
    // write fail with exit 3, naming the directory, and nothing is written anywhere: not where
    // the link points, not in the directory moved away. The swap comes when the check asks the
    // download server for the list, and the check then waits for its bound. Root is not needed:
    // as root the gate also holds the file to root's configuration directory (XDG_CONFIG_HOME).
    void settingsDirectorySwappedDuringTheCheck_data()
    {
        QTest::addColumn<QString>("swapped"); // the directory swapped, below the test's own; empty: none
        QTest::addColumn<QString>("by");      // "link" or "directory"
        QTest::newRow("no swap") << QString() << QString();
        QTest::newRow("the file's directory, for a link") << "upper/dir"
                                                          << "link";
        QTest::newRow("a directory above it, for a link") << "upper"
                                                          << "link";
        QTest::newRow("the file's directory, for another directory") << "upper/dir"
                                                                     << "directory";
    }

    void settingsDirectorySwappedDuringTheCheck()
    {
        QFETCH(QString, swapped);
        QFETCH(QString, by);
        const QString base = configFile(QStringLiteral("swap-") + QString::number(++m_settingsNodes));
        const QString elsewhere =
            m_dir.filePath(QStringLiteral("elsewhere-") + QString::number(m_settingsNodes));
        QVERIFY(QDir().mkpath(base + QStringLiteral("/upper/dir")));
        QVERIFY(QDir().mkpath(elsewhere + QStringLiteral("/dir")));
        const QByteArray before("[General]\nopenglFailureCount=3\n");
        writeFixture(base + QStringLiteral("/upper/dir"), QStringLiteral("settings.ini"), before);
        LocalHttpServer server;
        bool swappedAsMeant = swapped.isEmpty();
        server.setHandler([&](const LocalHttpServer::Request&) {
            if (!swapped.isEmpty()) {
                const QByteArray victim = QFile::encodeName(base + QLatin1Char('/') + swapped);
                const QByteArray target = QFile::encodeName(
                    swapped == QLatin1String("upper") ? elsewhere : elsewhere + QStringLiteral("/dir"));
                swappedAsMeant =
                    ::rename(victim.constData(), victim + "-moved") == 0 &&
                    (by == QLatin1String("link") ? ::symlink(target.constData(), victim.constData())
                                                 : ::mkdir(victim.constData(), 0700)) == 0;
            }
            return answer(200, "UHD\n", LocalHttpServer::Delivery::NeverAnswer);
        });
        ToolRun run;
        run.arguments =
            QStringList{QStringLiteral("--probe-version"), QStringLiteral("4"),
                        QStringLiteral("--strategy"),      QStringLiteral("strict"),
                        QStringLiteral("--settings"),      base + QStringLiteral("/upper/dir/settings.ini")};
        run.platform = QStringLiteral("offscreen");
        run.env.insert(downloadServerEnvironment(server.baseUrl()));
        // The server holds the check past its bound only so that the swap happens during it.
        run.env.insert(QLatin1String(shortBoundsName), shortBoundsVariable({downloadBound}));
        run.workDir = m_dir.path();
        const Result result = runTool(run);
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(swappedAsMeant);
        const auto everything = [](const QString& dir) {
            QStringList files;
            QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next().mid(dir.size());
            files.sort();
            return files;
        };
        if (swapped.isEmpty()) {
            QVERIFY2(result.exitCode == 0, qPrintable(result.err));
            QSettings after(base + QStringLiteral("/upper/dir/settings.ini"), QSettings::IniFormat);
            QCOMPARE(after.value(QStringLiteral("openglFailureCount")).toInt(), 0);
            return;
        }
        QVERIFY2(result.exitCode == 3, qPrintable(result.out + result.err));
        QVERIFY2(result.err.contains(
                     QStringLiteral("its directory %1 was replaced while the check ran, and nothing "
                                    "was written")
                         .arg(QDir(base).canonicalPath() + QLatin1Char('/') + swapped)),
                 qPrintable(result.err));
        QCOMPARE(everything(elsewhere), QStringList{QStringLiteral("/dir")});
        const QString moved = base + QLatin1Char('/') + swapped + QStringLiteral("-moved");
        QCOMPARE(readAll(moved + (swapped == QLatin1String("upper") ? QStringLiteral("/dir") : QString()) +
                         QStringLiteral("/settings.ini")),
                 before);
        if (by == QLatin1String("directory"))
            QCOMPARE(everything(base + QLatin1Char('/') + swapped), QStringList());
    }

    // --settings names a file that the store may replace or set aside: only a missing one, an empty
    // one or a settings file. Anything else, and as root anything outside root's configuration
    // directory (here XDG_CONFIG_HOME), is refused with one line and exit 2 before anything is
    // copied or written; the file keeps its bytes, mode and inode, and its directory its entries.
    void settingsArgument_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // a null array: no file
        QTest::addColumn<QString>("place");    // config, outside, linked (out of it) or dotdot
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Environment>("env");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("why");
        const bool root = ::geteuid() == 0;
        const QStringList check{QStringLiteral("--probe-version"), QStringLiteral("4"),
                                QStringLiteral("--strategy"), QStringLiteral("tolerant")};
        const QStringList readOnly = check + QStringList{QStringLiteral("--read-only")};
        const QStringList dialog{QStringLiteral("dialog"), QStringLiteral("--cause"), QStringLiteral("1")};
        const QString notSettings = QStringLiteral(
            "is no settings file (a missing file, an empty one or an INI settings file may be named): ");
        const QString badLine =
            notSettings +
            QStringLiteral("its line %1 is neither a key=value line, a [section] nor a ; comment");
        const QByteArray passwd("root:x:0:0:root:/root:/bin/bash\n"
                                "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n");
        const QByteArray sudoers(
            "#\n# This file MUST be edited with the 'visudo' command as root.\n#\n"
            "Defaults\tenv_reset\nroot\tALL=(ALL:ALL) ALL\n@includedir /etc/sudoers.d\n");
        const QByteArray ini("[General]\nopenglFailureCount=3\nhostSetting=kept\n"
                             "[Links]\nDownloadDriver=https://drivers.example/\n");
        const Environment none;

        QTest::newRow("passwd-like") << passwd << "config" << check << none << 2 << badLine.arg(1);
        QTest::newRow("passwd-like, --read-only")
            << passwd << "config" << readOnly << none << 2 << badLine.arg(1);
        QTest::newRow("passwd-like, dialog") << passwd << "config" << dialog << none << 2 << badLine.arg(1);
        QTest::newRow("sudoers-like") << sudoers << "config" << check << none << 2 << badLine.arg(1);
        // QSettings reads this one without a format error, as the key "root\tALL".
        QTest::newRow("sudoers rules only")
            << QByteArray("root\tALL=(ALL:ALL) ALL\n%sudo\tALL=(ALL:ALL) ALL\n") << "config" << check << none
            << 2 << badLine.arg(1);
        QTest::newRow("binary") << QByteArray("\x7f"
                                              "ELF\x02\x01\x01\0\0\0key=1\n",
                                              16)
                                << "config" << check << none << 2
                                << notSettings + QStringLiteral("it holds a NUL byte");
        QTest::newRow("INI with a format error")
            << QByteArray("[General]\nopenglFailureCount=1\n[broken\nkey=1\n") << "config" << check << none
            << 2 << badLine.arg(3);
        QTest::newRow("larger than 16 MiB")
            << QByteArray(16 * 1024 * 1024 + 1, ';') << "config" << check << none << 2
            << notSettings + QStringLiteral("it is larger than 16 MiB");

        QTest::newRow("valid INI") << ini << "config" << check << none << 0 << QString();
        QTest::newRow("valid INI, dialog") << ini << "config" << dialog << none << 0 << QString();
        QTest::newRow("hand-edited INI")
            << QByteArray("\xef\xbb\xbf; kept by hand\n\n  openglFailureCount = 2 ; two\n"
                          "path=C:\\\\Users\\\\me\nquoted=\"a;b\"\n[Acme%20Player]\nsize=3\n")
            << "config" << check << none << 0 << QString();
        QTest::newRow("empty") << QByteArray("") << "config" << check << none << 0 << QString();
        QTest::newRow("blank lines") << QByteArray("\n \n\t\r\n") << "config" << check << none << 0
                                     << QString();
        QTest::newRow("missing") << QByteArray() << "config" << check << none << 0 << QString();
        QTest::newRow("empty value") << QByteArray() << "none" << check << none << 2
                                     << QStringLiteral("--settings names no file: its value is empty");

        const int asRoot = root ? 2 : 0;
        const QString outside =
            root ? QStringLiteral("lies outside root's configuration directory ") + m_dir.filePath("config")
                 : QString();
        QTest::newRow("valid INI outside the configuration directory")
            << ini << "outside" << check << none << asRoot << outside;
        QTest::newRow("missing file outside the configuration directory")
            << QByteArray() << "outside" << check << none << asRoot << outside;
        QTest::newRow("valid INI through a link out of the configuration directory")
            << ini << "linked" << check << none << asRoot << outside;
        QTest::newRow("valid INI through '..' out of the configuration directory")
            << ini << "dotdot" << check << none << asRoot << outside;
        QTest::newRow("no configuration directory known")
            << ini << "outside" << check
            << Environment{{QStringLiteral("HOME"), QString()},
                           {QStringLiteral("XDG_CONFIG_HOME"), QString()}}
            << asRoot
            << (root ? QStringLiteral("cannot be checked against root's configuration directory")
                     : QString());
    }

    void settingsArgument()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, place);
        QFETCH(QStringList, arguments);
        QFETCH(Environment, env);
        QFETCH(int, exitCode);
        QFETCH(QString, why);
        const QString id = QString::number(++m_settingsNodes);
        const QString inside = m_dir.filePath(QStringLiteral("config/gate-") + id);
        const QString outside = m_dir.filePath(QStringLiteral("outside-") + id);
        QVERIFY(QDir().mkpath(inside));
        QVERIFY(QDir().mkpath(outside));
        const QString file =
            (place == QLatin1String("config") ? inside : outside) + QStringLiteral("/settings.ini");
        QString path = file;
        if (place == QLatin1String("none")) {
            path.clear();
        } else if (place == QLatin1String("linked")) {
            QCOMPARE(::symlink(QFile::encodeName(outside).constData(),
                               QFile::encodeName(inside + QStringLiteral("/out")).constData()),
                     0);
            path = inside + QStringLiteral("/out/settings.ini");
        } else if (place == QLatin1String("dotdot")) {
            path = inside + QStringLiteral("/../../outside-") + id + QStringLiteral("/settings.ini");
        }
        const QByteArray encoded = QFile::encodeName(file);
        QMap<QString, QVariant> valuesBefore;
        struct stat before = {};
        if (!bytes.isNull()) {
            writeFixture(QFileInfo(file).path(), QStringLiteral("settings.ini"), bytes);
            QCOMPARE(::chmod(encoded.constData(), 0640), 0);
            QCOMPARE(::lstat(encoded.constData(), &before), 0);
            QSettings read(file, QSettings::IniFormat);
            for (const QString& key : read.allKeys())
                valuesBefore.insert(key, read.value(key));
        }
        const auto listing = [](const QString& dir) {
            return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        };
        const QStringList insideBefore = listing(inside);
        const QStringList outsideBefore = listing(outside);

        ToolRun run;
        run.arguments = arguments + QStringList{QStringLiteral("--settings"), path};
        run.platform = QStringLiteral("offscreen");
        run.env = env;
        run.env.insert(downloadServerEnvironment(LocalHttpServer::refusedUrl()));
        run.workDir = m_dir.path();
        const Result result = runTool(run);
        QVERIFY2(result.exitCode == exitCode, qPrintable(result.err));
        if (exitCode == 0) {
            if (arguments.value(0) == QLatin1String("dialog"))
                return;
            QSettings after(file, QSettings::IniFormat);
            QCOMPARE(after.status(), QSettings::NoError);
            QCOMPARE(after.value(QStringLiteral("openglFailureCount")).toInt(), 0);
            for (auto it = valuesBefore.constBegin(); it != valuesBefore.constEnd(); ++it)
                if (it.key() != QLatin1String("openglFailureCount"))
                    QCOMPARE(after.value(it.key()), it.value());
            return;
        }
        const QString expected = path.isEmpty() ? QStringLiteral("opengl-check: ") + why
                                                : QStringLiteral("opengl-check: --settings %1 %2")
                                                      .arg(QFileInfo(path).absoluteFilePath(), why);
        QVERIFY2(result.err.startsWith(expected), qPrintable(result.err));
        QCOMPARE(result.err.count(QLatin1Char('\n')), 1);
        QVERIFY(result.out.isEmpty());
        if (bytes.isNull()) {
            QVERIFY(!QFileInfo::exists(file));
        } else {
            struct stat after;
            QCOMPARE(::lstat(encoded.constData(), &after), 0);
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(after.st_mode, before.st_mode);
            QFile kept(file);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QVERIFY(kept.readAll() == bytes);
        }
        QCOMPARE(listing(inside), insideBefore);
        QCOMPARE(listing(outside), outsideBefore);
    }

    // An application's own settings file that does not parse never aborts the start: the check
    // passes, the file is kept aside whole, and the new one holds what could be read and the
    // stored counter. (Named with --settings, such a file is refused: settingsArgument().)
    void malformedSettingsFile()
    {
        const QByteArray bytes("[General]\nopenglFailureCount=2\nhostSetting=kept\n[broken\n\xff=\n");
        const QString settings =
            writeCustomerFile(QStringLiteral("config/Malformed/Store/settings.ini"), bytes);
        const Result result = runTool({QStringLiteral("--app"), QStringLiteral("Malformed/Store"),
                                       QStringLiteral("--probe-version"), QStringLiteral("4")},
                                      QStringLiteral("offscreen"));
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.err.contains(QLatin1String("could not be read; it was kept as")),
                 qPrintable(result.err));
        const QDir directory = QFileInfo(settings).dir();
        const QStringList aside =
            directory.entryList({QStringLiteral("settings.ini.unreadable-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(directory.filePath(aside.front()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bytes);
        QSettings rewritten(settings, QSettings::IniFormat);
        QCOMPARE(rewritten.value(QStringLiteral("openglFailureCount")).toInt(), 0);
        QCOMPARE(rewritten.value(QStringLiteral("hostSetting")).toString(), QStringLiteral("kept"));
        // Standard error names the file by its own path, and the report says so too.
        const QString asidePath = directory.filePath(aside.front());
        QVERIFY2(
            result.err.contains(QStringLiteral("The settings file %1 could not be read; it was kept as %2")
                                    .arg(settings, asidePath)),
            qPrintable(result.err));
        QVERIFY2(
            result.out.contains(QStringLiteral("Settings aside    unreadable, set aside as ") + asidePath),
            qPrintable(result.out));
        QVERIFY2(result.out.contains(QStringLiteral("was set aside as ") + asidePath),
                 qPrintable(result.out));
    }

    // A Strict check against a real server whose list blocks the (fixed) renderer, as JSON.
    void strictCheckAsJson()
    {
        const QByteArray served("GeForce 210\nRadeon HD 3000\n");
        LocalHttpServer server(served);
        // Restored afterwards, not removed: without it a later Strict run would look the built-in
        // server's name up, a lookup that leaves the machine.
        const QByteArray loopbackServer = qgetenv("NORVANE_DOWNLOAD_SERVER");
        qputenv("NORVANE_DOWNLOAD_SERVER", server.baseUrl().toString().toUtf8());
        const Result result =
            runTool({QStringLiteral("--strategy"), QStringLiteral("strict"), QStringLiteral("--json"),
                     QStringLiteral("--settings"), configFile(QStringLiteral("json.ini")),
                     QStringLiteral("--probe-version"), QStringLiteral("4"),
                     QStringLiteral("--probe-renderer"), QStringLiteral("AMD Radeon HD 3000 Series")},
                    QStringLiteral("minimal"));
        qputenv("NORVANE_DOWNLOAD_SERVER", loopbackServer);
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
        QCOMPARE(download.value(QLatin1String("bytesReceived")).toInt(), served.size());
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

    // A server value that cannot be used is reported as invalid, and no report shows its password.
    void invalidServerIsReportedMasked()
    {
        const QStringList check{QStringLiteral("--strategy"),       QStringLiteral("strict"),
                                QStringLiteral("--probe-version"),  QStringLiteral("4"),
                                QStringLiteral("--probe-renderer"), QStringLiteral("Some Renderer"),
                                QStringLiteral("--settings"),       configFile(QStringLiteral("masked.ini"))};
        ToolRun run;
        run.platform = QStringLiteral("offscreen");
        run.env = {{QStringLiteral("NORVANE_DOWNLOAD_SERVER"),
                    QStringLiteral("http://user:secret@127.0.0.1:99999")}};
        run.arguments = check;
        const Result text = runTool(run);
        run.arguments = check + QStringList{QStringLiteral("--json")};
        const Result json = runTool(run);
        QCOMPARE(text.exitCode, 0);
        QVERIFY2(text.out.contains(QLatin1String(
                     "Block list URL    http://user:***@127.0.0.1:99999/dl/support/DevicesList\n")),
                 qPrintable(text.out));
        QVERIFY2(
            text.out.contains(QLatin1String("Download          invalid server address, not a valid URL")),
            qPrintable(text.out));
        const QJsonObject report = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(report.value(QLatin1String("server")).toString(),
                 QStringLiteral("http://user:***@127.0.0.1:99999"));
        const QJsonObject list = report.value(QLatin1String("blockList")).toObject();
        QCOMPARE(list.value(QLatin1String("url")).toString(),
                 QStringLiteral("http://user:***@127.0.0.1:99999/dl/support/DevicesList"));
        const QJsonObject download = list.value(QLatin1String("download")).toObject();
        QCOMPARE(download.value(QLatin1String("verdict")).toString(), QStringLiteral("invalid-server"));
        QCOMPARE(download.value(QLatin1String("verdictText")).toString(),
                 QStringLiteral("invalid server address"));
        for (const Result* result : {&text, &json})
            QVERIFY2(!(result->out + result->err).contains(QLatin1String("secret")), qPrintable(result->out));
    }

    // --request-notice makes the notice appear; --screenshot renders and closes it.
    void noticeScreenshot()
    {
        const QString png = m_dir.filePath(QStringLiteral("notice.png"));
        const QString settings = configFile(QStringLiteral("notice.ini"));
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
        QTest::newRow("by number") << QStringList{QStringLiteral("--cause"), QStringLiteral("4"),
                                                  QStringLiteral("--mode"), QStringLiteral("2")};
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

    // --language puts the library's catalogue (and Qt's, for the buttons) on the dialog: the
    // Japanese picture is not the English one, and a locale name finds its language.
    void dialogScreenshotInLanguage()
    {
        QImage images[3];
        const QStringList languages{QString(), QStringLiteral("ja"), QStringLiteral("ja_JP")};
        for (int i = 0; i < 3; ++i) {
            const QString png = m_dir.filePath(QStringLiteral("dialog-%1.png").arg(i));
            QStringList arguments{QStringLiteral("dialog"),
                                  QStringLiteral("--cause"),
                                  QStringLiteral("problematic-driver"),
                                  QStringLiteral("--strategy"),
                                  QStringLiteral("strict"),
                                  QStringLiteral("--mode"),
                                  QStringLiteral("question"),
                                  QStringLiteral("--screenshot"),
                                  png};
            if (!languages[i].isEmpty())
                arguments << QStringLiteral("--language") << languages[i];
            const Result result = runTool(arguments, QStringLiteral("offscreen"));
            QCOMPARE(result.exitCode, 0);
            images[i] = QImage(png);
            QVERIFY(!images[i].isNull());
        }
        QVERIFY(images[1] != images[0]);
        QCOMPARE(images[2], images[1]);
    }

private:
    // A path in the test's configuration directory (XDG_CONFIG_HOME), where --settings may name a
    // file also when the suite runs as root.
    QString configFile(const QString& name) const { return m_dir.filePath(QStringLiteral("config/") + name); }

    QString writeList(const QString& name, const QByteArray& bytes)
    {
        return writeFixture(m_dir.path(), name, bytes);
    }

    // A file of the customer's application under the test's XDG locations, with its directories.
    QString writeCustomerFile(const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(m_dir.filePath(name)).path());
        return writeList(name, bytes);
    }

    static QPair<QByteArray, QDateTime> snapshot(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        return qMakePair(file.readAll(), QFileInfo(path).lastModified());
    }

    QTemporaryDir m_dir;
    int m_settingsNodes = 0;
};

QTEST_GUILESS_MAIN(tst_OpenglCheck)
#include "tst_openglcheck.moc"
