// The host layer's default services: the INI settings store, the links table and the
// customization service.

#include <host/FileCustomizationManager.h>
#include <host/IniSettingsManager.h>
#include <host/KeyTableLinksManager.h>

#include <QIcon>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

#include <sys/stat.h>

using namespace Norvane;
using namespace Norvane::App;

class tst_DefaultServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }

    void settingsPersistAcrossInstances()
    {
        const QString file = m_dir.filePath(QStringLiteral("persist.ini"));
        {
            IniSettingsManager settings(file);
            QVERIFY(!settings.Contains("openglFailureCount"));
            QCOMPARE(settings.GetInt("openglFailureCount", 0), 0);
            QCOMPARE(settings.GetInt("openglFailureCount", -9), -9);
            settings.SetInt("openglFailureCount", 5);
            settings.SetInt("showSwitchDescription", 1);
        }
        // Written through at once: the file holds the values before any instance goes away.
        QVERIFY(QFileInfo(file).size() > 0);
        {
            IniSettingsManager settings(file);
            QVERIFY(settings.Contains("openglFailureCount"));
            QCOMPARE(settings.GetInt("openglFailureCount", 0), 5);
            settings.Remove("showSwitchDescription");
        }
        IniSettingsManager settings(file);
        QVERIFY(!settings.Contains("showSwitchDescription"));
        QCOMPARE(settings.GetInt("openglFailureCount", 0), 5);
    }

    void keysAreUtf8()
    {
        const QString file = m_dir.filePath(QStringLiteral("utf8.ini"));
        IniSettingsManager(file).SetInt("Zähler", 3);
        QCOMPARE(IniSettingsManager(file).GetInt("Zähler", 0), 3);
    }

    void nonNumericValueReadsAsDefault()
    {
        const QString file = m_dir.filePath(QStringLiteral("edited.ini"));
        QFile edited(file);
        QVERIFY(edited.open(QIODevice::WriteOnly));
        edited.write("[General]\nopenglFailureCount=lots\n");
        edited.close();
        IniSettingsManager settings(file);
        QVERIFY(settings.Contains("openglFailureCount"));
        QCOMPARE(settings.GetInt("openglFailureCount", 0), 0);
    }

    // A store that cannot keep a value must say so instead of losing it silently.
    void unwritableFileThrows()
    {
        IniSettingsManager settings(m_dir.path()); // a directory, not a file
        QVERIFY_EXCEPTION_THROWN(settings.SetInt("openglFailureCount", 0), std::runtime_error);
    }

    // A file that QSettings cannot read as it is never aborts a start-up and never loses a byte:
    // it goes aside whole, a warning names both paths, and the store goes on with what it read.
    void unreadableFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("counterBefore"); // what the store could read
        QTest::newRow("unclosed group")
            << QByteArray("[General]\nopenglFailureCount=2\nkeep=1\n[broken\n\xff\xfe=\n") << 2;
        // QSettings notices this one only when it reads the file again while writing.
        QTest::newRow("line without a value")
            << QByteArray("openglFailureCount=3\nkeep=1\nstray line\n") << 3;
        // A group never closed, though its line has an '=' as a value's would.
        QTest::newRow("unclosed group with =") << QByteArray("openglFailureCount=4\nkeep=1\n[group=x\n") << 4;
    }

    void unreadableFileIsKeptAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, counterBefore);
        const QString name =
            QStringLiteral("malformed-%1.ini")
                .arg(
                    QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        const QString file = m_dir.filePath(name);
        writeFile(file, bytes);

        IniSettingsManager settings(file);
        QCOMPARE(settings.GetInt("openglFailureCount", 0), counterBefore);
        QVERIFY(settings.setAsidePath().isEmpty()); // reading alone changes nothing
        QCOMPARE(readFile(file), bytes);

        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QStringLiteral("^The settings file %1 could not be read; it was kept as "
                                              "%1\\.unreadable-[0-9TZ]+ and the settings start")
                                   .arg(QRegularExpression::escape(file))));
        settings.SetInt("openglFailureCount", 0);
        QVERIFY(!settings.setAsidePath().isEmpty());
        QCOMPARE(readFile(settings.setAsidePath()), bytes);

        IniSettingsManager reread(file);
        QCOMPARE(reread.GetInt("openglFailureCount", -1), 0);
        QCOMPARE(reread.GetInt("keep", 0), 1);
        reread.SetInt("openglFailureCount", 1); // a clean file now: nothing more goes aside
        QCOMPARE(QDir(m_dir.path()).entryList({name + QLatin1Char('*')}, QDir::Files).size(), 2);
    }

    void wellFormedFileStaysInPlace()
    {
        const QString file = m_dir.filePath(QStringLiteral("fine.ini"));
        writeFile(file, "[General]\nopenglFailureCount=2\n");
        IniSettingsManager settings(file);
        settings.SetInt("openglFailureCount", 0);
        QVERIFY(settings.setAsidePath().isEmpty());
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("fine.ini*")}, QDir::Files),
                 QStringList{"fine.ini"});
    }

    // A FIFO would block QSettings for good, a huge file would cost the start its memory: both
    // go aside before anything reads them.
    void oddFileIsKeptAsideUnread_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("larger than 16 MiB") << "huge";
    }

    void oddFileIsKeptAsideUnread()
    {
        QFETCH(QString, kind);
        const QString file = m_dir.filePath(QStringLiteral("odd-%1.ini").arg(kind));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        else
            writeFile(file, "openglFailureCount=7\n" + QByteArray(16 * 1024 * 1024, '#'));
        const bool wasFile = QFileInfo(file).isFile();
        const qint64 size = QFileInfo(file).size();

        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("is not a regular file of settings")));
        IniSettingsManager settings(file);
        QCOMPARE(settings.GetInt("openglFailureCount", 0), 0);
        const QFileInfo aside(settings.setAsidePath());
        QCOMPARE(aside.isFile(), wasFile);
        QCOMPARE(aside.size(), size);
        settings.SetInt("openglFailureCount", 1);
        QCOMPARE(IniSettingsManager(file).GetInt("openglFailureCount", 0), 1);

        if (kind == QLatin1String("fifo")) {
            QVERIFY(QFile::remove(file));
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
            KeyTableLinksManager links(file); // no overrides from a FIFO, and no wait for one
            QCOMPARE(links.GetLink(FAQ_URL_erroropengl), KeyTableLinksManager().GetLink(FAQ_URL_erroropengl));
        }
    }

    void linksHaveDefaults()
    {
        const KeyTableLinksManager links;
        QVERIFY(links.GetLink(FAQ_URL_erroropengl).startsWith(QLatin1String("https://")));
        QVERIFY(links.GetLink(DRIVER_UPDATE_GUIDE_URL_other).startsWith(QLatin1String("https://")));
        QVERIFY(links.GetLink(FAQ_URL_erroropengl) != links.GetLink(DRIVER_UPDATE_GUIDE_URL_other));
        QCOMPARE(links.GetLink(static_cast<URLKeys>(77)), QString());
        QCOMPARE(KeyTableLinksManager::keyString(FAQ_URL_erroropengl), QStringLiteral("FAQ_URL_erroropengl"));
        QCOMPARE(KeyTableLinksManager::keyString(DRIVER_UPDATE_GUIDE_URL_other),
                 QStringLiteral("DRIVER_UPDATE_GUIDE_URL_other"));
    }

    void linksOverriddenFromFile()
    {
        const QString file = m_dir.filePath(QStringLiteral("links.ini"));
        {
            QSettings overrides(file, QSettings::IniFormat);
            overrides.setValue(QStringLiteral("Links/DRIVER_UPDATE_GUIDE_URL_other"),
                               QStringLiteral("http://intranet.example/drivers"));
        }
        const KeyTableLinksManager defaults;
        const KeyTableLinksManager links(file);
        QCOMPARE(links.GetLink(DRIVER_UPDATE_GUIDE_URL_other),
                 QStringLiteral("http://intranet.example/drivers"));
        QCOMPARE(links.GetLink(FAQ_URL_erroropengl), defaults.GetLink(FAQ_URL_erroropengl));

        // The links manager is what the library converts to a generator.
        const std::shared_ptr<ILinksManager> manager = std::make_shared<KeyTableLinksManager>(file);
        const std::shared_ptr<ILinksGenerator> generator = manager;
        QCOMPARE(generator->GetLink(DRIVER_UPDATE_GUIDE_URL_other),
                 QStringLiteral("http://intranet.example/drivers"));
    }

    void defaultWindowIconLoads()
    {
        const FileCustomizationManager customization;
        const QIcon icon(QString::fromStdString(customization.GetWindowIconPath()));
        QVERIFY(!icon.isNull());
        QVERIFY(!icon.pixmap(32, 32).isNull());
        QCOMPARE(FileCustomizationManager("/some/where.png").GetWindowIconPath(),
                 std::string("/some/where.png"));
    }

private:
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_dir;
};

QTEST_MAIN(tst_DefaultServices)
#include "tst_defaultservices.moc"
