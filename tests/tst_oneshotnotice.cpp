// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The one-shot driver-update notice inside the start-up check, shown as a real modal dialog
// under the offscreen platform and closed from a timer.

#include "support/FakeSettingsManager.h"
#include "support/LinkClicks.h"
#include "support/LogCapture.h"
#include "support/RecordingLinksGenerator.h"
#include "support/ScriptedInfoSource.h"

#include <OpenglSwitcherAPI/OpenglErrorDialog.h>
#include <OpenglSwitcherAPI/OpenglInitializer.h>

#include <host/ICustomizationManager.h>
#include <host/StyleHint.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Norvane::App;

namespace {

// Presence of this key is what requests the notice: the check asks with Contains and takes the
// request back with Remove, so the tests look at whether the key exists, not at its number.
const std::string requestKey = "showSwitchDescription";

// Writes to the same journal as the settings, links and info source fakes, so one list shows the
// order of calls across all of them.
class RecordingCustomization : public ICustomizationManager
{
public:
    explicit RecordingCustomization(CallJournal* journal) : m_journal(journal) {}
    std::string GetWindowIconPath() const override
    {
        m_journal->push_back("GetWindowIconPath");
        return iconPath;
    }
    // Handed back byte for byte, embedded NULs included, which the iconPath test depends on.
    std::string iconPath;

private:
    CallJournal* m_journal;
};

// What the user saw in the notice, captured while it was on screen.
struct SeenNotice
{
    // Copies rather than widget pointers, because the tests read them after run() has returned and
    // the dialog has been closed.
    QString title;
    QString description;
    QString suggestion;
    QString urlDescription;
    QString link;
    QDialogButtonBox::StandardButtons buttons;
    QString okHint;
    bool linksVisible = false;
    bool checkBoxVisible = false;
    bool iconSet = false;
    bool parentIsCaller = false;
    QString clickedLink; // what a click on the driver link delivered, when the closer clicked it
};

enum class CloseBy { OkButton, WindowClose };

// Watches for modal dialogs while a check runs, records each and closes it the way a user would.
class NoticeCloser : public QObject
{
public:
    // Must exist before the check starts: InitializeOpengl blocks while the notice is open, and
    // only the event loop of that modal dialog lets the timer fire and poll() answer it.
    NoticeCloser(CloseBy how, QWidget* expectedParent, bool clickLink)
        : m_how(how), m_expectedParent(expectedParent), m_clickLink(clickLink)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &NoticeCloser::poll);
        m_timer.start();
    }

    QList<SeenNotice> seen;

private:
    void poll()
    {
        // The cast gives null both when no modal widget is active and when the active one is of
        // another type, so such ticks do nothing. The comparison with m_lastClosed keeps one
        // dialog from being recorded twice.
        auto* dialog = qobject_cast<OpenglErrorDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog == m_lastClosed)
            return;
        // The object names used here and below must match those set in the dialog; a widget
        // renamed there has to be renamed here too.
        const auto label = [dialog](const char* name) {
            return dialog->findChild<QLabel*>(QString::fromLatin1(name))->text();
        };
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        SeenNotice notice;
        notice.title = dialog->windowTitle();
        notice.description = label("description");
        notice.suggestion = label("suggestion");
        notice.urlDescription = label("urlDescriptionsLabel");
        notice.link = label("downloadDriverLink");
        notice.buttons = buttons->standardButtons();
        notice.okHint = Norvane::Util::styleHint(buttons->button(QDialogButtonBox::Ok));
        // isVisible() is true only while all ancestors are visible as well, so the flags have to
        // be read before the dialog is closed.
        notice.linksVisible = dialog->findChild<QWidget*>(QStringLiteral("linksFrame"))->isVisible();
        notice.checkBoxVisible =
            dialog->findChild<QCheckBox*>(QStringLiteral("useSoftwareOpenGL"))->isVisible();
        // An icon built from a file name can be non-null although the file is missing or
        // unreadable. Asking for a 16x16 pixmap shows whether an image was really loaded.
        notice.iconSet = !dialog->windowIcon().isNull() && !dialog->windowIcon().pixmap(16, 16).isNull();
        // With no expected parent this is true for a dialog without a parent, so only a test that
        // sets Harness::parent learns something from it.
        notice.parentIsCaller = dialog->parentWidget() == m_expectedParent;
        if (m_clickLink)
            notice.clickedLink = clickLink(dialog->findChild<QLabel*>(QStringLiteral("downloadDriverLink")));
        seen.append(notice);
        // Marked before the close, so that a tick arriving while the dialog is still on its way
        // out finds it already handled.
        m_lastClosed = dialog;
        if (m_how == CloseBy::OkButton)
            buttons->button(QDialogButtonBox::Ok)->click();
        else
            dialog->close();
    }

    CloseBy m_how;
    QWidget* m_expectedParent;
    bool m_clickLink;
    // A QPointer turns null when the dialog is destroyed, so a later dialog that happens to get
    // the same address is not taken for the old one.
    QPointer<QWidget> m_lastClosed;
    QTimer m_timer;
};

// A complete set of services for one or more checks. State carries over between runs on the same
// object: settings, journal and outcome are not reset, which is how a second run can show that the
// request is gone.
struct Harness
{
    // Declared first because the initializers below take its address; being destroyed last, it
    // also outlives the fakes that write to it.
    CallJournal journal;
    std::shared_ptr<FakeSettingsManager> settings = std::make_shared<FakeSettingsManager>(&journal);
    std::shared_ptr<RecordingCustomization> customization =
        std::make_shared<RecordingCustomization>(&journal);
    std::shared_ptr<RecordingLinksGenerator> links = std::make_shared<RecordingLinksGenerator>(&journal);
    std::shared_ptr<ScriptedInfoSource> source = std::make_shared<ScriptedInfoSource>();
    // Has to follow source, which it takes while the members are being initialized.
    ScopedInfoSource installed{source};
    QWidget* parent = nullptr;
    bool clickLink = false;     // whether the closer clicks the driver link before it closes the notice
    OpenglCheckOutcome outcome; // what the last run reported

    // Version 3 is enough for the check to pass and the notice to appear; version 2 makes the
    // check fail before the request is touched.
    explicit Harness(int version = 3)
    {
        source->journal = &journal;
        source->answer = [version] { return oglInfo(version, "Mesa Intel(R) UHD Graphics 620"); };
        settings->values[requestKey] = 1;
    }

    // Runs the check while a closer answers the notice; returns whether the check passed.
    bool run(CloseBy how, QList<SeenNotice>* seen, InitializationStrategy strategy = Tolerant)
    {
        // A std::logic_error is how the check reports failure and becomes false here. Other
        // exceptions pass through to the test, and then *seen keeps its previous content.
        NoticeCloser closer(how, parent, clickLink);
        bool passed = true;
        try {
            InitializeOpengl(settings, customization, links, parent, strategy, outcome);
        } catch (const std::logic_error&) {
            passed = false;
        }
        *seen = closer.seen;
        return passed;
    }
};

} // namespace

// Lets CloseBy be a test data column. It specializes a Qt template, so it has to stand outside the
// anonymous namespace.
Q_DECLARE_METATYPE(CloseBy)

class tst_OneShotNotice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so both environment variables are set before any check
    // starts.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
        qputenv("NORVANE_DOWNLOAD_SERVER", "http://127.0.0.1:9");
        // A real image file for the window icon.
        m_icon = m_dir.filePath(QStringLiteral("icon.png"));
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(QColor(0x20, 0x60, 0xc0));
        QVERIFY(image.save(m_icon));
    }

    // Runs after every data row. It keeps processing events until no top-level widget is left, so
    // a notice awaiting deferred deletion cannot reach the next test, and one that is never
    // deleted fails this one.
    void cleanup() { QTRY_COMPARE(QApplication::topLevelWidgets().size(), 0); }

    void shownOnceThenGone_data()
    {
        QTest::addColumn<CloseBy>("closeBy");
        QTest::newRow("OK button") << CloseBy::OkButton;
        QTest::newRow("window close") << CloseBy::WindowClose;
    }

    void shownOnceThenGone()
    {
        QFETCH(CloseBy, closeBy);
        Harness h;
        h.customization->iconPath = m_icon.toStdString();
        QList<SeenNotice> seen;
        QVERIFY(h.run(closeBy, &seen));

        QCOMPARE(seen.size(), 1);
        QVERIFY(h.outcome.noticeShown());
        const SeenNotice& notice = seen.front();
        QCOMPARE(notice.title, QStringLiteral("Incompatible OpenGL version"));
        QCOMPARE(notice.description, QStringLiteral("Obsolete or incompatible OpenGL version detected."));
        QCOMPARE(notice.suggestion, QStringLiteral("Application may not function properly."));
        QCOMPARE(notice.urlDescription,
                 QStringLiteral("Click the link below to download and install the latest driver."));
        QCOMPARE(
            notice.link,
            QStringLiteral("<a href=\"https://support.example/drivers\" style=\"\">Download driver</a>"));
        QCOMPARE(notice.buttons, QDialogButtonBox::Ok);
        QCOMPARE(notice.okHint, QStringLiteral("activeButton"));
        QVERIFY(notice.linksVisible);
        QVERIFY(!notice.checkBoxVisible);
        QVERIFY(notice.iconSet);

        // The request is removed before the notice exists; the check then passes as usual.
        QCOMPARE(h.journal, (CallJournal{"probe", "Contains showSwitchDescription",
                                         "Remove showSwitchDescription", "GetWindowIconPath", "GetLink 48",
                                         "GetLink 10", "SetInt openglFailureCount 0"}));
        QVERIFY(!h.settings->value(requestKey));
        // The notice keeps no share of the links manager after it is gone.
        QCOMPARE(h.links.use_count(), 1);

        QList<SeenNotice> again;
        QVERIFY(h.run(closeBy, &again));
        QVERIFY(again.isEmpty());
        // The outcome still held true from the first run, so this also shows that a check without
        // a notice overwrites it.
        QVERIFY(!h.outcome.noticeShown());
    }

    void parentIsTheCallersWindow()
    {
        QWidget window;
        Harness h;
        h.parent = &window;
        QList<SeenNotice> seen;
        QVERIFY(h.run(CloseBy::OkButton, &seen));
        QCOMPARE(seen.size(), 1);
        QVERIFY(seen.front().parentIsCaller);
    }

    // The icon path is read up to its first NUL; a path that names no image gives no icon.
    void iconPath_data()
    {
        QTest::addColumn<QByteArray>("suffix");
        QTest::addColumn<bool>("iconSet");
        // The length is given because the constructor would otherwise stop at the leading NUL: one
        // NUL plus the five characters of "/junk" make 6. Read up to the NUL, the path is the real
        // icon.png again; the next row yields icon.png.missing, which does not exist.
        QTest::newRow("NUL and junk") << QByteArray("\0/junk", 6) << true;
        QTest::newRow("no such file") << QByteArray(".missing") << false;
    }

    void iconPath()
    {
        QFETCH(QByteArray, suffix);
        QFETCH(bool, iconSet);
        Harness h;
        // The size is passed along so that the NUL survives the conversion to std::string.
        h.customization->iconPath = m_icon.toStdString() + std::string(suffix.constData(), suffix.size());
        QList<SeenNotice> seen;
        QVERIFY(h.run(CloseBy::OkButton, &seen));
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.front().iconSet, iconSet);
    }

    void failedProbeKeepsTheRequest_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::newRow("version 2") << false;
        QTest::newRow("probe throws") << true;
    }

    // The probe comes before the look at the request, so a failed check shows nothing and leaves
    // the key for a later start. A source that throws std::runtime_error also ends as a failed
    // check, which run() returns as false.
    void failedProbeKeepsTheRequest()
    {
        QFETCH(bool, throws);
        Harness h(2);
        if (throws)
            h.source->answer = []() -> Norvane::Ogl::OglInfo { throw std::runtime_error("no driver"); };
        QList<SeenNotice> seen;
        QVERIFY(!h.run(CloseBy::OkButton, &seen));
        QVERIFY(seen.isEmpty());
        QVERIFY(h.settings->value(requestKey));
    }

    // Strict shows the same Tolerant notice, and a check that fails later still consumed the request.
    void strictCheckThatFailsLater()
    {
        QTemporaryDir work;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        // Looked up relative to the current directory, hence the change to a temporary one. Its
        // entry "UHD Graphics" is part of the harness's renderer "Mesa Intel(R) UHD Graphics 620",
        // so Strict fails although version 3 is accepted.
        QFile fallback(QStringLiteral("DevicesList"));
        QVERIFY(fallback.open(QIODevice::WriteOnly));
        fallback.write("UHD Graphics\n");
        fallback.close();

        Harness h;
        QList<SeenNotice> seen;
        // The result is kept and verified only after the directory is restored, since a failing
        // QVERIFY returns at once and would leave later tests in the temporary directory.
        const bool passed = h.run(CloseBy::OkButton, &seen, Strict);
        QDir::setCurrent(previous);
        QVERIFY(!passed);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.front().description,
                 QStringLiteral("Obsolete or incompatible OpenGL version detected."));
        QCOMPARE(seen.front().suggestion, QStringLiteral("Application may not function properly."));
        QVERIFY(!h.settings->value(requestKey));
    }

    void throwingContainsEscapes()
    {
        // Not derived from std::exception, so a handler for standard exceptions inside the check
        // could not catch it.
        struct StoreBroken
        {
        };
        Harness h;
        h.settings->throwFrom = [](const std::string& operation) {
            if (operation == "Contains")
                throw StoreBroken{};
        };
        LogCapture log;
        QVERIFY_EXCEPTION_THROWN(InitializeOpengl(h.settings, h.customization, h.links, nullptr, Tolerant),
                                 StoreBroken);
        QVERIFY(log.entries.empty());
    }

    // Once Remove has run, an exception from the customization service leaves the request removed.
    void throwingCustomizationLeavesTheRequestRemoved()
    {
        // The icon path is requested after Remove and before the links, so the exception arrives
        // before a dialog is shown and no closer is needed.
        class BrokenCustomization : public ICustomizationManager
        {
        public:
            std::string GetWindowIconPath() const override { throw std::runtime_error("no branding"); }
        };
        Harness h;
        LogCapture log;
        QVERIFY_EXCEPTION_THROWN(
            InitializeOpengl(h.settings, std::make_shared<BrokenCustomization>(), h.links, nullptr, Tolerant),
            std::runtime_error);
        QVERIFY(!h.settings->value(requestKey));
        QVERIFY(log.entries.empty());
        // Unwinding has released every share the check took; only the harness still holds the
        // links manager.
        QCOMPARE(h.links.use_count(), 1);
    }

    void linkKeepsItsBytes_data() { addLinkRows(); }

    // The notice's link holds the URL as the host built it, and a click hands on that URL.
    void linkKeepsItsBytes()
    {
        QFETCH(QString, url);
        QFETCH(QString, attribute);
        QFETCH(QString, delivered);
        Harness h;
        // url is what the links generator returns, attribute the text expected inside href, and
        // delivered what the click must hand on. They are separate columns because escaping in the
        // markup may differ from the URL itself.
        h.links->urls[Norvane::DRIVER_UPDATE_GUIDE_URL_other] = url;
        // Set before run(), which copies the flag into the closer.
        h.clickLink = true;
        QList<SeenNotice> seen;
        QVERIFY(h.run(CloseBy::OkButton, &seen));
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.front().link, QStringLiteral("<a href=\"") + attribute +
                                        QStringLiteral("\" style=\"\">Download driver</a>"));
        QCOMPARE(seen.front().clickedLink, delivered);
    }

private:
    // A member, so the icon file and data directory last for all tests and are removed with the
    // test object.
    QTemporaryDir m_dir;
    QString m_icon;
};

QTEST_MAIN(tst_OneShotNotice)
#include "tst_oneshotnotice.moc"
