// opengl-check as a program: its report and its exit statuses.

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

Result runTool(const QStringList& arguments, const QString& platform = QString())
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(OPENGL_CHECK_PATH), arguments);
    if (!process.waitForFinished(60000))
        return {};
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
        QTest::newRow("unknown strategy") << QStringList{QStringLiteral("--strategy"), QStringLiteral("lenient")}
                                          << QStringLiteral("unknown strategy 'lenient'");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate")}
                                        << QStringLiteral("Unknown option 'frobnicate'");
        QTest::newRow("missing value") << QStringList{QStringLiteral("--settings")}
                                       << QStringLiteral("Missing value after '--settings'");
        QTest::newRow("unknown command") << QStringList{QStringLiteral("explode")}
                                         << QStringLiteral("unknown command 'explode'");
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Result result = runTool(arguments, QStringLiteral("minimal"));
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.startsWith(QStringLiteral("opengl-check: ") + message), qPrintable(result.err));
        QVERIFY2(result.err.contains(QLatin1String("--strategy")), "the usage follows the message");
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
        QCOMPARE(QSettings(settings, QSettings::IniFormat).value(QStringLiteral("openglFailureCount")).toInt(), 0);
    }

    // A platform without OpenGL fails the check; the report quotes the log line and the reason.
    void failingCheck()
    {
        const QString settings = m_dir.filePath(QStringLiteral("fail.ini"));
        QSettings(settings, QSettings::IniFormat).setValue(QStringLiteral("openglFailureCount"), 4);
        const Result result = runTool({QStringLiteral("--settings"), settings}, QStringLiteral("minimal"));
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.out.contains(QLatin1String("Outcome           failed")), qPrintable(result.out));
        QVERIFY(result.out.contains(QLatin1String("Log line          Failed to initialize OpenGL. Reason='std::exception")));
        QVERIFY(result.out.contains(QLatin1String("cannot create an OpenGL context on Qt platform 'minimal'")));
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

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(tst_OpenglCheck)
#include "tst_openglcheck.moc"
