// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The start-up check's frame: version probe, failure reasons, failure counter, strategy,
// log line, exception, what it reports to the host, its errors on misuse and the order of its
// host calls.

#include "support/FakeSettingsManager.h"
#include "support/Fixture.h"
#include "support/LogCapture.h"
#include "support/RecordingLinksGenerator.h"
#include "support/ScriptedInfoSource.h"

#include <OpenglSwitcherAPI/OpenglInitializer.h>

#include <host/FileCustomizationManager.h>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>
#include <boost/throw_exception.hpp>

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <stdexcept>
#include <thread>
#include <typeinfo>

using namespace Norvane::App;

namespace {

// Ends inside an open quote: a full log line is this prefix, the reason, then "'. Failure count="
// and the number. The tests rebuild the expected line from these pieces, so a change to the log
// format must be made here too.
const std::string logPrefix = "Failed to initialize OpenGL. Reason='";
const std::string versionReason = "OglManager::GetOglVersion() returned unsupported version";
// Only the start of the reason is fixed for a probe that throws. Diagnostic text follows it, so
// tests compare these two prefixes with a starts-with check, while versionReason is compared
// whole.
const std::string stdExceptionPrefix =
    "std::exception has been thrown in OglManager::GetOglVersion(). Diag info = ";
const std::string unknownPrefix =
    "Unknown exception has been thrown in OglManager::GetOglVersion(). Diag info = ";
// Compared character for character with the function name attached to the exception. It spells out
// the overload with five parameters, the one without an outcome, so a change to that signature has
// to be repeated here.
const char functionText[] =
    "Norvane::App::OpenglStatus Norvane::App::InitializeOpengl(const std::shared_ptr<ISettingsManager> &, "
    "const std::shared_ptr<ICustomizationManager> &, const std::shared_ptr<ILinksManager> &, QWidget *, "
    "Norvane::App::InitializationStrategy)";

// Selects how the scripted probe behaves: return a version number, throw something derived from
// std::exception, or throw a type outside that hierarchy. The check words its failure reason
// differently for each of the three.
enum class ProbeKind { Version, ThrowsRuntimeError, ThrowsInt };

// One isolated setup for a check: settings store, scripted probe and log capture write to a common
// journal, which lets tests compare the order of calls across all three. Create a new Harness for
// each case that needs an empty journal and store.
struct Harness
{
    // Has to stay the first member. Members are initialised in declaration order, and both
    // settings and log receive this journal's address; being destroyed last, it also outlives
    // them.
    CallJournal journal;
    std::shared_ptr<FakeSettingsManager> settings = std::make_shared<FakeSettingsManager>(&journal);
    std::shared_ptr<ScriptedInfoSource> source = std::make_shared<ScriptedInfoSource>();
    // Declared after source because it is initialised from it.
    ScopedInfoSource installed{source};
    LogCapture log{&journal};

    explicit Harness(ProbeKind kind = ProbeKind::Version, int version = 4)
    {
        source->journal = &journal;
        // Captures by value because the probe is called long after the constructor's parameters
        // are gone. The version is read only when kind is Version; the other two kinds throw
        // before reaching the return.
        source->answer = [kind, version]() -> Norvane::Ogl::OglInfo {
            switch (kind) {
            case ProbeKind::ThrowsRuntimeError:
                throw std::runtime_error("driver went away");
            case ProbeKind::ThrowsInt:
                throw 42;
            case ProbeKind::Version:
                break;
            }
            return oglInfo(version);
        };
    }

    // What the overload filled in, and what the exception carried.
    OpenglCheckOutcome filled;
    // Stays empty when the check returns, and also when the caught exception has no outcome
    // attached, so tests can tell "no outcome" from an outcome that is null.
    std::optional<OpenglCheckOutcome> carried;

    // Runs the check through the overload that fills in an outcome; returns the caught
    // exception's what() text, empty when it returned.
    std::string runReporting(InitializationStrategy strategy)
    {
        try {
            // The null customization and links are accepted only while no notice is requested. A
            // test that stores showSwitchDescription must pass real services, or the check ends in
            // std::invalid_argument, which the handler below would catch as a std::logic_error.
            if (InitializeOpengl(settings, nullptr, nullptr, nullptr, strategy, filled) != Success)
                return "returned a status other than Success";
            return std::string();
        } catch (const std::logic_error& e) {
            // get_error_info returns a null pointer when the exception has no such entry, hence
            // the test before copying. The copy is needed because the pointer refers into the
            // exception, which ends with this handler.
            if (const OpenglCheckOutcome* outcome = boost::get_error_info<OpenglCheckOutcomeInfo>(e))
                carried = *outcome;
            return e.what();
        }
    }

    // Runs the check; returns the caught exception's what() text, empty when it returned.
    std::string run(InitializationStrategy strategy = Tolerant)
    {
        // Only std::logic_error and types derived from it become text. Anything else passes
        // through to the test, and an unexpected status is turned into a non-empty text so that it
        // cannot pass for success.
        try {
            const OpenglStatus status = InitializeOpengl(settings, nullptr, nullptr, nullptr, strategy);
            if (status != Success)
                return "returned a status other than Success";
            return std::string();
        } catch (const std::logic_error& e) {
            return e.what();
        }
    }
};

} // namespace

// QFETCH and addColumn need these types registered as metatypes. The macro specialises a Qt
// template, so it must stand at global scope, outside the unnamed namespace that holds ProbeKind.
Q_DECLARE_METATYPE(ProbeKind)
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(CallJournal)
Q_DECLARE_METATYPE(OpenglCheckOutcome::Probe)
Q_DECLARE_METATYPE(std::optional<CauseOfFailure>)

enum class Misuse { NullSettings, NullLinksWithNotice, NullCustomizationWithNotice, WorkerThread };
Q_DECLARE_METATYPE(Misuse)

class tst_InitializeOpengl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other test functions. The environment applies to the whole
    // process, so a test that changes a variable has to put the old value back for those that
    // follow.
    void initTestCase()
    {
        // Keep every file the check might touch away from the user's own data.
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
        // Strict checks here find no block-list server: nothing listens on the discard port.
        qputenv("NORVANE_DOWNLOAD_SERVER", "http://127.0.0.1:9");
    }

    // The rows for 3 and 2 sit on either side of the limit: 3 is the lowest version that passes.
    // Zero, negative numbers and the smallest int show that nothing below the limit gets special
    // treatment.
    void versionProbe_data()
    {
        QTest::addColumn<ProbeKind>("kind");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<std::string>("reasonPrefix");

        QTest::newRow("4 passes") << ProbeKind::Version << 4 << true << std::string();
        QTest::newRow("3 passes") << ProbeKind::Version << 3 << true << std::string();
        QTest::newRow("2 fails") << ProbeKind::Version << 2 << false << versionReason;
        QTest::newRow("0 fails") << ProbeKind::Version << 0 << false << versionReason;
        QTest::newRow("-1 fails") << ProbeKind::Version << -1 << false << versionReason;
        QTest::newRow("INT_MIN fails")
            << ProbeKind::Version << std::numeric_limits<int>::min() << false << versionReason;
        // The version 0 in the throwing rows is a filler, since the probe throws before it would
        // use it.
        QTest::newRow("std::runtime_error")
            << ProbeKind::ThrowsRuntimeError << 0 << false << stdExceptionPrefix;
        QTest::newRow("int thrown") << ProbeKind::ThrowsInt << 0 << false << unknownPrefix;
    }

    // Checks both visible results of a probe: the exception text and the log. A pass must leave
    // both empty; a failure must give exactly one error line with the expected reason.
    void versionProbe()
    {
        QFETCH(ProbeKind, kind);
        QFETCH(int, version);
        QFETCH(bool, passes);
        QFETCH(std::string, reasonPrefix);

        Harness h(kind, version);
        const std::string what = h.run();

        if (passes) {
            QCOMPARE(what, std::string());
            QVERIFY(h.log.entries.empty());
            return;
        }
        // rfind with position 0 can match only at the very start, so comparing the result with 0
        // is a starts-with test. The rest of the text is a call stack and is not compared.
        QVERIFY(what.rfind("OpenGL initialization failed\n", 0) == 0);
        QCOMPARE(h.log.entries.size(), size_t(1));
        const std::string& line = h.log.entries.front().message;
        QCOMPARE(h.log.entries.front().severity, google::GLOG_ERROR);
        QVERIFY2(line.rfind(logPrefix + reasonPrefix, 0) == 0, line.c_str());
        // The suffix "'. Failure count=0" is 18 characters long. The size test comes first because
        // line.size() - 18 would wrap around for a shorter line. The count is 0 because this
        // harness stores no counter.
        QVERIFY2(line.size() >= 18 && line.compare(line.size() - 18, 18, "'. Failure count=0") == 0,
                 line.c_str());
        if (kind == ProbeKind::Version) // the reason is exactly the sentence, nothing after it
            QCOMPARE(line, logPrefix + versionReason + "'. Failure count=0");
        if (kind == ProbeKind::ThrowsRuntimeError) // Boost's verbose text carries what()
            QVERIFY2(line.find("driver went away") != std::string::npos, line.c_str());
    }

    // A failure reports the stored counter without changing it, while a pass sets it to 0. With 5
    // stored, version 2 logs "Failure count=5" and leaves 5; with 7 stored, version 3 logs nothing
    // and leaves 0.
    void failureCounter_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<std::optional<int>>("stored");
        QTest::addColumn<std::string>("loggedCount"); // empty: no log line
        QTest::addColumn<std::optional<int>>("storedAfter");

        QTest::newRow("failed, 5 stored")
            << 2 << std::optional<int>(5) << std::string("5") << std::optional<int>(5);
        // Without a stored counter the log says 0, but the key must still be absent afterwards:
        // the default used for reading is not written back.
        QTest::newRow("failed, none stored")
            << 2 << std::optional<int>() << std::string("0") << std::optional<int>();
        QTest::newRow("failed, -3 stored")
            << 1 << std::optional<int>(-3) << std::string("-3") << std::optional<int>(-3);
        QTest::newRow("passed, 7 stored")
            << 3 << std::optional<int>(7) << std::string() << std::optional<int>(0);
        // A pass writes 0 even when the key did not exist before, so the store goes from empty to
        // holding a counter.
        QTest::newRow("passed, none stored")
            << 3 << std::optional<int>() << std::string() << std::optional<int>(0);
    }

    void failureCounter()
    {
        QFETCH(int, version);
        QFETCH(std::optional<int>, stored);
        QFETCH(std::string, loggedCount);
        QFETCH(std::optional<int>, storedAfter);

        // The key is set only when the row has a value. This keeps "absent" apart from "stored as
        // 0", a difference the last comparison depends on.
        Harness h(ProbeKind::Version, version);
        if (stored)
            h.settings->values["openglFailureCount"] = *stored;
        // The returned text is ignored on purpose here; only the log line and the stored counter
        // matter to this test.
        h.run();

        if (loggedCount.empty()) {
            QVERIFY(h.log.entries.empty());
        } else {
            QCOMPARE(h.log.entries.size(), size_t(1));
            QCOMPARE(h.log.entries.front().message,
                     logPrefix + versionReason + "'. Failure count=" + loggedCount);
        }
        // Compares optionals, so an absent key equals only an expected empty optional and not an
        // expected 0.
        QCOMPARE(h.settings->value("openglFailureCount"), storedAfter);
    }

    // Only equality with Strict counts: every other value is Tolerant, call for call.
    void otherStrategiesActAsTolerant_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("passing probe") << 4;
        QTest::newRow("failing probe") << 2;
    }

    // Records the journal of a Tolerant run as the baseline, then repeats the run with the values
    // 2, -1 and 1000 and expects the same calls in the same order.
    void otherStrategiesActAsTolerant()
    {
        QFETCH(int, version);
        Harness tolerant(ProbeKind::Version, version);
        const std::string tolerantWhat = tolerant.run(Tolerant);
        const CallJournal tolerantCalls = tolerant.journal;
        for (int value : {2, -1, 1000}) {
            Harness other(ProbeKind::Version, version);
            // Only whether the texts are empty is compared, because the text of a failure also
            // contains a call stack.
            QCOMPARE(other.run(static_cast<InitializationStrategy>(value)).empty(), tolerantWhat.empty());
            QCOMPARE(other.journal, tolerantCalls);
        }
    }

    // Calls the check directly rather than through run(), which keeps only the what() text and
    // would lose the attached Boost data.
    void exceptionCarriesStackAndLocation()
    {
        Harness h(ProbeKind::Version, 2);
        try {
            InitializeOpengl(h.settings, nullptr, nullptr, nullptr, Tolerant);
            QFAIL("the check did not throw");
        } catch (const std::logic_error& e) {
            const std::string what = e.what();
            QVERIFY(what.rfind("OpenGL initialization failed\n", 0) == 0);
            QVERIFY2(what.size() > std::string("OpenGL initialization failed\n").size(), "no call stack");

            // typeid on a reference to a polymorphic object gives its dynamic type. This requires
            // the exact wrapper that boost::throw_exception creates, so a plain throw, or one of a
            // derived class, would fail.
            QVERIFY(typeid(e) == typeid(boost::wrapexcept<std::logic_error>));
            // std::logic_error and boost::exception are unrelated bases of the wrapper, so only a
            // dynamic_cast can get from one to the other.
            const auto* boostPart = dynamic_cast<const boost::exception*>(&e);
            QVERIFY(boostPart);
            QCOMPARE(std::string(*boost::get_error_info<boost::throw_function>(*boostPart)),
                     std::string(functionText));
            const std::string file = *boost::get_error_info<boost::throw_file>(*boostPart);
            // The path must begin with the project directory, so an absolute build path fails. The
            // extension is left open here, unlike in the log line's test, which requires the .cpp
            // file.
            QVERIFY2(file.rfind("OpenglSwitcherAPI/OpenglInitializer", 0) == 0, file.c_str());
            QVERIFY(*boost::get_error_info<boost::throw_line>(*boostPart) > 0);

            const std::string diagnostics = boost::diagnostic_information(e);
            QVERIFY(diagnostics.find("OpenglSwitcherAPI/OpenglInitializer") != std::string::npos);
            QVERIFY(diagnostics.find(functionText) != std::string::npos);
            // Beside them, the summary of what the check found.
            QVERIFY2(diagnostics.find("failed, cause UnsupportedOpenglVersion") != std::string::npos,
                     diagnostics.c_str());
        }
    }

    // Compares the whole file name, directory included: neither a bare file name nor an absolute
    // path would match.
    void logLineNamesItsSourceFile()
    {
        Harness h(ProbeKind::Version, 0);
        h.run();
        QCOMPARE(h.log.entries.size(), size_t(1));
        QCOMPARE(QString::fromStdString(h.log.entries.front().file),
                 QStringLiteral("OpenglSwitcherAPI/OpenglInitializer.cpp"));
    }

    // What the check reports matches what it did: the log line of a failed check is made of the
    // outcome's reason and count, a passed check stored the outcome's count, and the exception
    // carries the same outcome that the overload fills in.
    void outcomeMatchesWhatTheCheckDid_data()
    {
        // Each row gives the probe, the strategy, the list file and the stored counter, followed
        // by the outcome they should lead to. The stored counter and failureCount are separate
        // columns because they differ when the probe succeeds.
        QTest::addColumn<ProbeKind>("kind");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("strategy");
        QTest::addColumn<QByteArray>("fallbackList"); // the block list in the working directory
        QTest::addColumn<std::optional<int>>("stored");
        QTest::addColumn<OpenglCheckOutcome::Probe>("probe");
        QTest::addColumn<std::optional<CauseOfFailure>>("cause");
        QTest::addColumn<int>("failureCount");
        QTest::addColumn<int>("matchedLine"); // 0: not blocked

        using P = OpenglCheckOutcome::Probe;
        // An empty optional as the expected cause means that the check passes; the test function
        // branches on it.
        const std::optional<CauseOfFailure> passed;
        // The probe's renderer is "Test Renderer 9000", so the second entry is expected to match
        // although it is only part of the name. Lines are counted from 1, which gives matchedLine
        // 2 and leaves 0 free to mean no match.
        const QByteArray list("GeForce 210\nTest Renderer\n");
        QTest::newRow("version 2") << ProbeKind::Version << 2 << int(Tolerant) << QByteArray()
                                   << std::optional<int>(5) << P::UnsupportedVersion
                                   << std::optional<CauseOfFailure>(UnsupportedOpenglVersion) << 5 << 0;
        QTest::newRow("std::runtime_error")
            << ProbeKind::ThrowsRuntimeError << 0 << int(Tolerant) << QByteArray() << std::optional<int>()
            << P::ThrewStdException << std::optional<CauseOfFailure>(UnknownOpenglError) << 0 << 0;
        QTest::newRow("int thrown") << ProbeKind::ThrowsInt << 0 << int(Tolerant) << QByteArray()
                                    << std::optional<int>(1) << P::ThrewOther
                                    << std::optional<CauseOfFailure>(UnknownOpenglError) << 1 << 0;
        // The count of a blocked renderer is the one prepared for a pass, not the stored 2.
        QTest::newRow("blocked renderer")
            << ProbeKind::Version << 4 << int(Strict) << list << std::optional<int>(2) << P::Supported
            << std::optional<CauseOfFailure>(ProblematicDriver) << 0 << 2;
        // A failed probe names the cause, even when the block list also has the renderer.
        QTest::newRow("version 1 and blocked")
            << ProbeKind::Version << 1 << int(Strict) << list << std::optional<int>(7)
            << P::UnsupportedVersion << std::optional<CauseOfFailure>(UnsupportedOpenglVersion) << 7 << 2;
        // The list contains the renderer, yet the check passes with matchedLine 0: under Tolerant
        // the list is not consulted.
        QTest::newRow("passed, tolerant") << ProbeKind::Version << 3 << int(Tolerant) << list
                                          << std::optional<int>(4) << P::Supported << passed << 0 << 0;
        // The counterpart to the blocked rows: the list is read, but its only entry does not
        // match, so the check passes and the count becomes 0 despite the stored 4.
        QTest::newRow("passed, strict, not blocked")
            << ProbeKind::Version << 4 << int(Strict) << QByteArray("GeForce 210\n") << std::optional<int>(4)
            << P::Supported << passed << 0 << 0;
    }

    // Runs one row and compares the outcome with three other sources: the exception, the log line
    // and the settings store. The block-list fields come last, because under Tolerant they have
    // only fixed empty values.
    void outcomeMatchesWhatTheCheckDid()
    {
        QFETCH(ProbeKind, kind);
        QFETCH(int, version);
        QFETCH(int, strategy);
        QFETCH(QByteArray, fallbackList);
        QFETCH(std::optional<int>, stored);
        QFETCH(OpenglCheckOutcome::Probe, probe);
        QFETCH(std::optional<CauseOfFailure>, cause);
        QFETCH(int, failureCount);
        QFETCH(int, matchedLine);

        // Nothing answers on the download server's port: a Strict check reads the fallback list in
        // the working directory.
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString previousDirectory = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        // Restores the directory on every exit, including the early return of a failed QVERIFY. As
        // it is declared after work, it runs before work deletes the temporary directory, so the
        // process has already left it.
        const auto restore = qScopeGuard([&] { QDir::setCurrent(previousDirectory); });
        // The name is relative and so resolves in the directory just entered; writing before
        // setCurrent would put the list where the check does not look.
        writeFixture(QStringLiteral("DevicesList"), fallbackList);

        Harness h(kind, version);
        if (stored)
            h.settings->values["openglFailureCount"] = *stored;
        const std::string what = h.runReporting(static_cast<InitializationStrategy>(strategy));
        const OpenglCheckOutcome& outcome = h.filled;

        QVERIFY(!outcome.isNull());
        QCOMPARE(outcome.passed(), !cause);
        QCOMPARE(outcome.causeOfFailure(), cause);
        QCOMPARE(outcome.probe(), probe);
        QCOMPARE(outcome.strategy(), static_cast<InitializationStrategy>(strategy));
        QCOMPARE(outcome.failureCount(), failureCount);
        // A probe that throws yields no version, so the outcome must hold an empty optional and
        // not the row's filler 0.
        QCOMPARE(outcome.openglVersion(),
                 kind == ProbeKind::Version ? std::optional<int>(version) : std::optional<int>());
        QVERIFY(!outcome.noticeShown());

        if (cause) {
            QVERIFY(what.rfind("OpenGL initialization failed\n", 0) == 0);
            QVERIFY2(h.carried, "the exception carries no outcome");
            // The outcomes are compared through their summary text, and the failure reason
            // separately in the next step.
            QCOMPARE(to_string(*h.carried), to_string(outcome));
            QCOMPARE(h.carried->failureReason(), outcome.failureReason());
            QCOMPARE(h.log.entries.size(), size_t(1));
            QCOMPARE(h.log.entries.front().message, logPrefix + outcome.failureReason() +
                                                        "'. Failure count=" + std::to_string(failureCount));
            if (kind == ProbeKind::Version && version < 3)
                QCOMPARE(outcome.failureReason(), versionReason);
            if (kind == ProbeKind::ThrowsRuntimeError)
                QVERIFY(outcome.failureReason().rfind(stdExceptionPrefix, 0) == 0);
            if (kind == ProbeKind::ThrowsInt)
                QVERIFY(outcome.failureReason().rfind(unknownPrefix, 0) == 0);
            // A failed check must leave the store alone. For the blocked renderer this means that
            // 2 stays stored although the outcome and the log line both say 0.
            QCOMPARE(h.settings->value("openglFailureCount"), stored);
        } else {
            QCOMPARE(what, std::string());
            QVERIFY(h.log.entries.empty());
            QVERIFY(outcome.failureReason().empty());
            // Looks at the last journal entry, so it also requires that storing the counter is the
            // final host call of a passing check.
            QCOMPARE(h.journal.back(), "SetInt openglFailureCount " + std::to_string(outcome.failureCount()));
        }

        QCOMPARE(outcome.blockListConsulted(), strategy == Strict);
        QCOMPARE(outcome.rendererBlocked(), matchedLine > 0);
        QCOMPARE(outcome.matchedLine(), matchedLine > 0 ? std::optional<int>(matchedLine) : std::nullopt);
        if (strategy != Strict) {
            // A Tolerant check does not ask the probe for its renderer.
            QCOMPARE(outcome.renderer(), std::nullopt);
            QCOMPARE(outcome.listSource(), OpenglCheckOutcome::ListSource::NoList);
            return;
        }
        if (kind == ProbeKind::Version)
            QCOMPARE(outcome.renderer(), std::optional<std::string>("Test Renderer 9000"));
        // Depends on the server address set in initTestCase. The refused download is recorded in
        // the outcome, and the list then comes from the fallback file.
        QCOMPARE(outcome.downloadVerdict(), OpenglCheckOutcome::DownloadVerdict::NetworkError);
        QCOMPARE(outcome.listSource(), OpenglCheckOutcome::ListSource::Fallback);
        QCOMPARE(outcome.listPath(), QStringLiteral("DevicesList"));
        // Counts newline characters, so each entry in a row's list has to end with one: the
        // two-entry list gives 2, "GeForce 210\n" gives 1.
        QCOMPARE(outcome.listEntryCount(), fallbackList.count('\n'));
        if (matchedLine > 0)
            QCOMPARE(outcome.matchedEntry(), std::optional<QString>(QStringLiteral("Test Renderer")));
    }

    // The summary goes into logs and onto terminals: a list's control characters arrive escaped.
    void summaryEscapesControlCharacters()
    {
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString previousDirectory = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        const auto restore = qScopeGuard([&] { QDir::setCurrent(previousDirectory); });
        writeFixture(QStringLiteral("DevicesList"), "GeForce\n\x1b[31m\n");

        Harness h(ProbeKind::Version, 4);
        // Replaces the probe installed by the Harness constructor, so the version has to be given
        // again here.
        h.source->answer = [] { return oglInfo(4, "Test \x1b[31mRenderer"); };
        h.runReporting(Strict);
        QVERIFY(h.carried);
        const std::string summary = to_string(*h.carried);
        // The raw byte must be gone, and the next two checks expect the four visible characters
        // \x1b in its place. The doubled backslash in those literals stands for a single one in
        // the summary.
        QVERIFY2(summary.find('\x1b') == std::string::npos, summary.c_str());
        QVERIFY2(summary.find("renderer 'Test \\x1b[31mRenderer'") != std::string::npos, summary.c_str());
        QVERIFY2(summary.find("matched '\\x1b[31m' (line 2)") != std::string::npos, summary.c_str());
        QVERIFY2(summary.rfind("failed, cause ProblematicDriver, probe supported version (4)", 0) == 0,
                 summary.c_str());
    }

    // A default outcome answers its accessors instead of failing. Note that passed() is false here
    // although nothing failed: a caller has to ask isNull() first to tell "no check" from "failed
    // check".
    void emptyOutcomeDescribesNoCheck()
    {
        OpenglCheckOutcome outcome;
        QVERIFY(outcome.isNull());
        QVERIFY(!outcome.passed());
        QCOMPARE(outcome.causeOfFailure(), std::nullopt);
        QVERIFY(!outcome.blockListConsulted());
        QCOMPARE(outcome.matchedEntry(), std::nullopt);
        QCOMPARE(to_string(outcome), std::string("no OpenGL check"));

        // A copy shares the record; the moved-from outcome is empty again.
        Harness h(ProbeKind::Version, 2);
        h.runReporting(Tolerant);
        // The copy is taken before the move so that it can show the record surviving when h.filled
        // gives up its share.
        OpenglCheckOutcome copy = h.filled;
        const OpenglCheckOutcome moved = std::move(h.filled);
        QCOMPARE(to_string(copy), to_string(moved));
        QVERIFY(h.filled.isNull()); // NOLINT(bugprone-use-after-move): the documented state
    }

    // Misuse is reported before anything is written or logged, and never with an outcome.
    void misuseIsAClearError_data()
    {
        QTest::addColumn<Misuse>("misuse");
        QTest::addColumn<QString>("message");
        QTest::addColumn<CallJournal>("expected"); // the host calls before the error
        // The settings argument is tested before the probe runs, hence the empty journal. The
        // links and customization rows expect two calls first, because those arguments matter only
        // once the probe has passed and the store was asked about the notice.
        QTest::newRow("null settings")
            << Misuse::NullSettings << QStringLiteral("the argument settings is null") << CallJournal{};
        QTest::newRow("null links, notice requested")
            << Misuse::NullLinksWithNotice << QStringLiteral("the argument links is null")
            << CallJournal{"probe", "Contains showSwitchDescription"};
        QTest::newRow("null customization, notice requested")
            << Misuse::NullCustomizationWithNotice << QStringLiteral("the argument customization is null")
            << CallJournal{"probe", "Contains showSwitchDescription"};
        // The thread is checked before the first host call too, so neither the probe nor the store
        // is used from the wrong thread.
        QTest::newRow("worker thread")
            << Misuse::WorkerThread << QStringLiteral("the check must run on the GUI thread")
            << CallJournal{};
    }

    // Begins with a setup that is valid in every argument, then spoils exactly one thing per row,
    // so the error can only come from that misuse.
    void misuseIsAClearError()
    {
        QFETCH(Misuse, misuse);
        QFETCH(QString, message);
        QFETCH(CallJournal, expected);

        Harness h(ProbeKind::Version, 4);
        // Requests the notice, which makes links and customization mandatory. The stored count of
        // 3 is there to reveal a write: a check that went on to pass would replace it with 0.
        h.settings->values["showSwitchDescription"] = 1;
        h.settings->values["openglFailureCount"] = 3;
        // A separate pointer, so that resetting it for the null row leaves h.settings usable for
        // the comparison at the end.
        std::shared_ptr<ISettingsManager> settings = h.settings;
        std::shared_ptr<ICustomizationManager> customization = std::make_shared<FileCustomizationManager>();
        std::shared_ptr<ILinksManager> links = std::make_shared<RecordingLinksGenerator>(&h.journal);
        if (misuse == Misuse::NullSettings)
            settings.reset();
        if (misuse == Misuse::NullLinksWithNotice)
            links.reset();
        if (misuse == Misuse::NullCustomizationWithNotice)
            customization.reset();

        // Holds the exception so that it can be examined on the test's own thread. An exception
        // leaving a std::thread's function would end the program through std::terminate.
        std::exception_ptr thrown;
        OpenglCheckOutcome outcome;
        const auto check = [&] {
            try {
                InitializeOpengl(settings, customization, links, nullptr, Strict, outcome);
            } catch (...) {
                thrown = std::current_exception();
            }
        };
        // Joining at once means the worker has finished before thrown and outcome are read, so
        // they need no lock.
        if (misuse == Misuse::WorkerThread)
            std::thread(check).join();
        else
            check();

        QVERIFY2(thrown, "the check did not throw");
        try {
            std::rethrow_exception(thrown);
        } catch (const std::invalid_argument& e) {
            // std::invalid_argument derives from std::logic_error, so its handler has to come
            // first. The order tells the two kinds apart: null arguments must arrive here, and the
            // wrong thread in the handler below.
            QVERIFY(misuse != Misuse::WorkerThread);
            QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
            QVERIFY(!boost::get_error_info<OpenglCheckOutcomeInfo>(e));
        } catch (const std::logic_error& e) {
            QCOMPARE(misuse, Misuse::WorkerThread);
            QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
            QVERIFY(!boost::get_error_info<OpenglCheckOutcomeInfo>(e));
        } catch (...) {
            QFAIL("not a std::logic_error");
        }
        QCOMPARE(h.journal, expected);
        QVERIFY(h.log.entries.empty());
        QVERIFY(outcome.isNull());
        // The notice request stays for the next start, the counter as it was.
        QCOMPARE(h.settings->values,
                 (std::map<std::string, int>{{"openglFailureCount", 3}, {"showSwitchDescription", 1}}));
    }

    // A host's timer that calls the check again while the check waits for the list (its nested
    // event loop runs the host's timers): the second call throws a clear std::logic_error, without
    // an outcome, a host call or a log line, and the first check goes on to its own verdict.
    void checkCalledWhileItWaitsIsRefused()
    {
        // listen() without a port number lets the system choose a free one, which the server
        // address below then uses.
        QTcpServer silent; // accepts, and never answers: the check waits for its whole bound
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const QByteArray server = qgetenv("NORVANE_DOWNLOAD_SERVER");
        qputenv("NORVANE_DOWNLOAD_SERVER", "http://127.0.0.1:" + QByteArray::number(silent.serverPort()));
        Harness h(ProbeKind::Version, 4);
        QString nested;
        // Starts as true, the failing value: only a nested call that reaches the std::logic_error
        // handler can set it to false.
        bool nestedOutcome = true;
        std::size_t callsBefore = 0;
        std::size_t callsAfter = 0;
        // Fires inside the nested event loop of the outer check, 100 ms in, while that check still
        // waits for the server. It catches everything, because exceptions must not pass through
        // Qt's event loop. The journal is measured before and after to show that the refused call
        // made no host calls.
        QTimer::singleShot(100, [&] {
            callsBefore = h.journal.size();
            try {
                OpenglCheckOutcome outcome;
                InitializeOpengl(h.settings, nullptr, nullptr, nullptr, Strict, outcome);
                nested = QStringLiteral("returned");
            } catch (const std::logic_error& e) {
                nested = QString::fromUtf8(e.what());
                nestedOutcome = boost::get_error_info<OpenglCheckOutcomeInfo>(e) != nullptr;
            } catch (...) {
                nested = QStringLiteral("threw something else");
            }
            callsAfter = h.journal.size();
        });
        // Blocks until the outer check gives up on the download; the timer's lambda runs during
        // this call, so its results can be read afterwards.
        const std::string result = h.runReporting(Strict);
        // Comes before the first assertion: a failed QVERIFY returns from the function and would
        // leave later tests with the address of a server that is gone.
        qputenv("NORVANE_DOWNLOAD_SERVER", server);
        QVERIFY2(nested.startsWith(
                     QStringLiteral("Norvane::App::InitializeOpengl: called while another check runs")),
                 qPrintable(nested));
        QVERIFY(!nestedOutcome);
        QCOMPARE(callsAfter, callsBefore);
        // A download that times out does not fail the check: it passes, stores the count 0, and
        // only the verdict text tells of the timeout.
        QCOMPARE(result, std::string());
        QCOMPARE(h.filled.downloadVerdictText(), std::string("timed out"));
        QVERIFY(h.log.entries.empty());
        // Passing proves that the mark of a running check is cleared when the check returns; if it
        // stayed, this call would be refused like the nested one.
        QCOMPARE(h.settings->values, (std::map<std::string, int>{{"openglFailureCount", 0}}));
        // Once the first check has returned, the next one runs.
        QCOMPARE(h.runReporting(Tolerant), std::string());
    }

    // Without a notice request the notice's services are not needed and may be null.
    void nullServicesWithoutANotice()
    {
        Harness h(ProbeKind::Version, 4);
        // The same null services lead to std::invalid_argument in misuseIsAClearError; the
        // difference is that this store has no showSwitchDescription.
        QCOMPARE(InitializeOpengl(h.settings, nullptr, nullptr, nullptr, Tolerant, h.filled), Success);
        QVERIFY(h.filled.passed());
    }

    // Fixes the exact sequence of calls the host sees. A pass asks about the notice and writes the
    // counter last; a failure does neither, but reads the counter and then logs.
    void hostCallOrder_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("strategy");
        QTest::addColumn<CallJournal>("expected");

        QTest::newRow("pass, tolerant")
            << 4 << int(Tolerant)
            << CallJournal{"probe", "Contains showSwitchDescription", "SetInt openglFailureCount 0"};
        QTest::newRow("fail, tolerant")
            << 2 << int(Tolerant) << CallJournal{"probe", "GetInt openglFailureCount 0", "log"};
        // Under Strict the block-list step asks the probe for the renderer after the counter.
        QTest::newRow("pass, strict")
            << 4 << int(Strict)
            << CallJournal{"probe", "Contains showSwitchDescription", "probe", "SetInt openglFailureCount 0"};
        // A failed probe does not skip the block-list step: the second "probe" asks for the
        // renderer, and the log line follows only after it.
        QTest::newRow("fail, strict")
            << 2 << int(Strict) << CallJournal{"probe", "GetInt openglFailureCount 0", "probe", "log"};
    }

    void hostCallOrder()
    {
        QFETCH(int, version);
        QFETCH(int, strategy);
        QFETCH(CallJournal, expected);

        Harness h(ProbeKind::Version, version);
        h.run(static_cast<InitializationStrategy>(strategy));
        QCOMPARE(h.journal, expected);
    }

    // Nothing but the probe is guarded: a settings store that throws lets its exception out,
    // and the check then neither logs nor throws its own.
    void settingsExceptionsEscape_data()
    {
        // Version and operation belong together: GetInt is reached only after a failed probe and
        // SetInt only after a passed one. Swapped, the store would never throw and the test would
        // fail.
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("operation");
        QTest::newRow("GetInt after a failed probe") << 2 << QStringLiteral("GetInt");
        QTest::newRow("SetInt after a passed probe") << 4 << QStringLiteral("SetInt");
    }

    void settingsExceptionsEscape()
    {
        QFETCH(int, version);
        QFETCH(QString, operation);

        // Has no base class, so a handler for std::exception cannot catch it, and it cannot be
        // confused with the check's own std::logic_error.
        struct StoreBroken
        {
        };
        Harness h(ProbeKind::Version, version);
        const std::string failing = operation.toStdString();
        // Receives the name of the store operation and throws for the chosen one only, so the
        // check gets as far as that call.
        h.settings->throwFrom = [failing](const std::string& op) {
            if (op == failing)
                throw StoreBroken{};
        };
        bool escaped = false;
        try {
            InitializeOpengl(h.settings, nullptr, nullptr, nullptr, Tolerant);
        } catch (const StoreBroken&) {
            escaped = true;
        }
        QVERIFY(escaped);
        QVERIFY(h.log.entries.empty());
    }

    // Two runs on one harness must probe twice, so no result is kept from the first. The runs are
    // Tolerant because a Strict check asks the probe a second time for the renderer.
    void eachCheckProbesOnce()
    {
        Harness h(ProbeKind::Version, 4);
        h.run();
        h.run();
        QCOMPARE(h.source->probes, 2);
    }

private:
    // A member, so that the directory named in XDG_DATA_HOME exists for as long as the test object
    // and is removed with it.
    QTemporaryDir m_home;
};

// Supplies main() with an application object, which the timers and nested event loop need. The
// tests run on the main thread, which is what the check's GUI thread rule requires.
QTEST_MAIN(tst_InitializeOpengl)
#include "tst_initializeopengl.moc"
