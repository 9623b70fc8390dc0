// The host layer's default services: the INI settings store, the links table and the
// customization service.

#include <host/FileCustomizationManager.h>
#include <host/IniSettingsManager.h>
#include <host/KeyTableLinksManager.h>

#include <QIcon>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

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
    QTemporaryDir m_dir;
};

QTEST_MAIN(tst_DefaultServices)
#include "tst_defaultservices.moc"
