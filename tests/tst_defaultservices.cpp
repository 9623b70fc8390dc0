// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The host layer's default services: the INI settings store, the links table and the
// customization service.

#include <host/FileCustomizationManager.h>
#include <host/IniSettingsManager.h>
#include <host/KeyTableLinksManager.h>

#include "support/ShortBounds.h"

#include <QIcon>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <csignal>
#include <cstring>
#include <future>
#include <limits>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Norvane;
using namespace Norvane::App;

// Runs the INI settings store, the links table and the customization service against real files in
// one temporary directory. The settings tests write bytes, act through the store, then compare the
// bytes on disk and the values read back, with QSettings as the reference for how hand-edited text
// must be read. The directory lives as long as the test object, so files of earlier tests and rows
// stay there. Running counters therefore give table rows their own names, and checks on leftover
// files use a directory of their own or a name pattern.
class tst_DefaultServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, and skips the function when
    // it fails, so the tests can build paths in m_dir without checking it again.
    void init() { QVERIFY(m_dir.isValid()); }

    // Three stores open the same file one after the other, so what a later one sees can only have
    // come through the file.
    void settingsPersistAcrossInstances()
    {
        const QString file = m_dir.filePath(QStringLiteral("persist.ini"));
        {
            IniSettingsManager settings(file);
            QVERIFY(!settings.Contains("openglFailureCount"));
            // Two different defaults for the same absent key show that the caller's argument comes
            // back, not a fixed 0.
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
            // Removing one key must leave the other in place: the third store below finds no
            // showSwitchDescription but still reads 5 for the counter.
            settings.Remove("showSwitchDescription");
        }
        IniSettingsManager settings(file);
        QVERIFY(!settings.Contains("showSwitchDescription"));
        QCOMPARE(settings.GetInt("openglFailureCount", 0), 5);
    }

    // As QSettings does, the first write makes the directories of a new settings file.
    void firstWriteMakesTheDirectories()
    {
        const QString file = m_dir.filePath(QStringLiteral("new/directories/settings.ini"));
        // The store is a temporary that is gone at the end of the statement, so the next line has
        // to read the 2 from disk through a second one.
        IniSettingsManager(file).SetInt("openglFailureCount", 2);
        QCOMPARE(IniSettingsManager(file).GetInt("openglFailureCount", 0), 2);
    }

    void keysAreUtf8()
    {
        const QString file = m_dir.filePath(QStringLiteral("utf8.ini"));
        // The key goes in as UTF-8 bytes of a std::string and must be found again under the same
        // bytes, although the file holds it escaped, as the "key with a non-ASCII letter" row
        // below shows.
        IniSettingsManager(file).SetInt("Zähler", 3);
        QCOMPARE(IniSettingsManager(file).GetInt("Zähler", 0), 3);
    }

    void nonNumericValueReadsAsDefault()
    {
        const QString file = m_dir.filePath(QStringLiteral("edited.ini"));
        QFile edited(file);
        QVERIFY(edited.open(QIODevice::WriteOnly));
        edited.write("[General]\nopenglFailureCount=lots\n");
        // Closing flushes the text to disk before the store reads it.
        edited.close();
        IniSettingsManager settings(file);
        // The key counts as present even though "lots" is no number: Contains() asks for the line,
        // GetInt() for a value it can convert, and falls back to the default.
        QVERIFY(settings.Contains("openglFailureCount"));
        QCOMPARE(settings.GetInt("openglFailureCount", 0), 0);
    }

    // A store that cannot keep a value must say so instead of losing it silently.
    void unwritableFileThrows()
    {
        // A plain file where the path needs a directory makes the write fail for root too, which
        // missing permissions would not.
        const QString notADirectory = m_dir.filePath(QStringLiteral("plain-file"));
        writeFile(notADirectory, "x");
        IniSettingsManager settings(notADirectory + QStringLiteral("/settings.ini"));
        QVERIFY_EXCEPTION_THROWN(settings.SetInt("openglFailureCount", 0), std::runtime_error);
        QCOMPARE(readFile(notADirectory), QByteArray("x"));
    }

    // A write that fails half-way (here: the file size limit) leaves the previous file whole and
    // no partial file beside it.
    void failedWriteKeepsThePreviousFile()
    {
        const QString dir = m_dir.filePath(QStringLiteral("failed-write"));
        QVERIFY(QDir().mkpath(dir));
        const QString file = dir + QStringLiteral("/settings.ini");
        // The long comment line brings the file to 234 bytes: 10 for the header, 21 for the
        // counter and 203 for the comment. A rewrite with another one-digit counter is as long, so
        // it runs into the limit of 160 bytes set below.
        const QByteArray before = "[General]\nopenglFailureCount=1\n; " + QByteArray(200, 'x') + '\n';
        writeFile(file, before);
        IniSettingsManager settings(file);

        // Writing past the file size limit raises SIGXFSZ, which ends the process by default. With
        // the signal ignored, the write call fails instead and the store gets an error it can
        // report.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit previousLimit;
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
        // Starting from the previous limits keeps the hard limit as it was. Only the soft one is
        // lowered, so a process without privileges can raise it again afterwards.
        struct rlimit small = previousLimit;
        // Room for the lock file (a process id, a name, a host and a boot id), not for the new file.
        small.rlim_cur = 160;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        // Nothing is checked while the limit is in force: a failing QCOMPARE would return at once
        // and leave the small limit and the ignored signal to the tests after this one. The
        // message is kept and compared once both are restored.
        try {
            settings.SetInt("openglFailureCount", 2);
        } catch (const std::runtime_error& e) {
            error = QString::fromUtf8(e.what());
        }
        ::setrlimit(RLIMIT_FSIZE, &previousLimit);
        std::signal(SIGXFSZ, previousHandler);

        // If SetInt() did not throw, error is still empty and this fails. Only the start of the
        // message is fixed, what follows it is left open.
        QVERIFY2(
            error.startsWith(
                QStringLiteral("cannot write the settings file %1: cannot write the new file").arg(file)),
            qPrintable(error));
        QCOMPARE(readFile(file), before);
        // Hidden entries are listed too, so a temporary or lock file with a leading dot would also
        // show up here.
        QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"settings.ini"});
        // The store must not go on with the value it failed to save: it still answers 1, as the
        // file does, not 2.
        QCOMPARE(settings.GetInt("openglFailureCount", 0), 1);
    }

    // A lock that its holder keeps past the store's wait fails the write with the holder named,
    // and the file stays as it was.
    void heldLockFailsTheWrite_data()
    {
        // Both rows expect the same result; they differ only in how long the store waits for the
        // lock before it gives up.
        QTest::addColumn<bool>("shortBound");
        QTest::newRow("the real wait") << false;
        QTest::newRow("a short wait") << true;
    }

    void heldLockFailsTheWrite()
    {
        QFETCH(bool, shortBound);
        const QString dir = m_dir.filePath(QStringLiteral("held-lock-%1").arg(shortBound));
        QVERIFY(QDir().mkpath(dir));
        const QString file = dir + QStringLiteral("/settings.ini");
        const QByteArray before = "[General]\nopenglFailureCount=1\n";
        writeFile(file, before);
        // A second lock object in the same process is enough to stand for another holder. It takes
        // settings.ini.lock, the name that the error message below must give, and must hold it
        // before the store tries to write.
        QLockFile holder(file + QStringLiteral(".lock"));
        QVERIFY(holder.tryLock(0));
        // Lives until the end of the function, so it also covers the second write, after the lock
        // is released.
        const ScopedShortBounds bounds({settingsLockBound}, shortBound);
        IniSettingsManager settings(file);
        QString error;
        try {
            settings.SetInt("openglFailureCount", 2);
        } catch (const std::runtime_error& e) {
            error = QString::fromUtf8(e.what());
        }
        // One arg() call fills both places of %1, so the settings file and its lock file are named
        // from the same path.
        QCOMPARE(error, QStringLiteral(
                            "cannot write the settings file %1: another process holds its lock file %1.lock")
                            .arg(file));
        QCOMPARE(readFile(file), before);
        // A failed write must not leave the store stuck: the same object succeeds as soon as the
        // lock is free, and the counter goes from 1 to 2.
        holder.unlock();
        settings.SetInt("openglFailureCount", 2);
        QCOMPARE(readFile(file), QByteArray("[General]\nopenglFailureCount=2\n"));
    }

    // A hand-edited file keeps every byte but the line of the key; a fresh QSettings reads the new
    // value and every other value as before, and the store reads what QSettings reads.
    void writeChangesOnlyTheKeysLine_data()
    {
        // The after column is compared byte for byte, so blanks, line ends, comments and a missing
        // last newline are part of what each row demands.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("value"); // removeKey: Remove()
        QTest::addColumn<QByteArray>("after");

        // Only the 2 becomes a 0. The blanks around the equals sign, the comment behind the value,
        // the quoted and listed values and the other section have to come out unchanged.
        QTest::newRow("comments, quotes and a spaced key")
            << QByteArray("; settings of the video editor, edited by hand\n[General]\n"
                          "openglFailureCount = 2 ; after the crash\nname=\"a, b\"\nlist=a,b\n\n"
                          "[Links]\nFAQ_URL_erroropengl=\"http://intranet/faq;local\"\n")
            << "openglFailureCount" << 0
            << QByteArray("; settings of the video editor, edited by hand\n[General]\n"
                          "openglFailureCount = 0 ; after the crash\nname=\"a, b\"\nlist=a,b\n\n"
                          "[Links]\nFAQ_URL_erroropengl=\"http://intranet/faq;local\"\n");
        // With no [General] and no key before the first header, a new section goes to the top,
        // with a blank line between it and the old first section.
        QTest::newRow("';' in an unquoted URL, no [General]")
            << QByteArray("[Links]\nDRIVER_UPDATE_GUIDE_URL_other=http://intranet/d;x=1\n")
            << "openglFailureCount" << 1
            << QByteArray("[General]\nopenglFailureCount=1\n\n[Links]\nDRIVER_UPDATE_GUIDE_URL_other=http://"
                          "intranet/d;x=1\n");
        // A new key goes behind the last key of its section, before the blank line that sets off
        // the next one, and takes the CR LF line ends of the file.
        QTest::newRow("CRLF, key absent")
            << QByteArray("[General]\r\nkeep=a,b\r\n\r\n[Links]\r\nx=1\r\n") << "openglFailureCount" << 5
            << QByteArray("[General]\r\nkeep=a,b\r\nopenglFailureCount=5\r\n\r\n[Links]\r\nx=1\r\n");
        QTest::newRow("CRLF, key present")
            << QByteArray("[General]\r\nopenglFailureCount=1\r\n") << "openglFailureCount" << 12
            << QByteArray("[General]\r\nopenglFailureCount=12\r\n");
        // The line break is added between the old last line and the new one, not after it, so the
        // file still ends without a newline.
        QTest::newRow("no trailing newline, key absent")
            << QByteArray("[General]\nkeep=1") << "openglFailureCount" << 5
            << QByteArray("[General]\nkeep=1\nopenglFailureCount=5");
        QTest::newRow("no trailing newline, key present")
            << QByteArray("openglFailureCount=2") << "openglFailureCount" << -1
            << QByteArray("openglFailureCount=-1");
        // QSettings counts keys before the first header as part of the general section, so the new
        // line joins them and no [General] header is added.
        QTest::newRow("no [General], keys before the first section")
            << QByteArray("keep=1\n[Links]\nx=1\n") << "openglFailureCount" << 5
            << QByteArray("keep=1\nopenglFailureCount=5\n[Links]\nx=1\n");
        QTest::newRow("empty file") << QByteArray() << "openglFailureCount" << 5
                                    << QByteArray("[General]\nopenglFailureCount=5\n");
        QTest::newRow("empty [General]")
            << QByteArray("[General]\n\n[Links]\nx=1\n") << "openglFailureCount" << 5
            << QByteArray("[General]\nopenglFailureCount=5\n\n[Links]\nx=1\n");
        // The section name is matched without regard to case, so no second [General] appears. The
        // new line goes before the blank line and the comment at the end of the section.
        QTest::newRow("[general] after another section")
            << QByteArray("[Links]\nx=1\n\n[general]\nkeep=1\n\n; end\n") << "showSwitchDescription" << 1
            << QByteArray("[Links]\nx=1\n\n[general]\nkeep=1\nshowSwitchDescription=1\n\n; end\n");
        // The quotes belong to the old value and go with it, while the blanks on both sides stay:
        // "2" becomes 30 with the same two blanks before it and three behind it.
        QTest::newRow("quoted value, blanks around it")
            << QByteArray("openglFailureCount  =  \"2\"   \nkeep=1\n") << "openglFailureCount" << 30
            << QByteArray("openglFailureCount  =  30   \nkeep=1\n");
        // A quoted value can run past a line break, so both lines up to the closing quote are
        // replaced. Replacing the first line alone would leave 3" behind as a stray line.
        QTest::newRow("value over two lines in quotes")
            << QByteArray("openglFailureCount=\"2\n3\"\nkeep=1\n") << "openglFailureCount" << 4
            << QByteArray("openglFailureCount=4\nkeep=1\n");
        // The last of several equal keys is the one in effect, so the 2 becomes 9 and the first
        // line keeps its 1. Changing only the first would have no effect on a reader.
        QTest::newRow("duplicate keys: the last one is read")
            << QByteArray("[General]\nopenglFailureCount=1\nkeep=1\nopenglFailureCount=2\n")
            << "openglFailureCount" << 9
            << QByteArray("[General]\nopenglFailureCount=1\nkeep=1\nopenglFailureCount=9\n");
        // The 7 belongs to Other/openglFailureCount, which is a different key, so the counter
        // starts as absent and gets a [General] section of its own.
        QTest::newRow("same key in another section")
            << QByteArray("[Other]\nopenglFailureCount=7\n") << "openglFailureCount" << 1
            << QByteArray("[General]\nopenglFailureCount=1\n\n[Other]\nopenglFailureCount=7\n");
        QTest::newRow("key with a non-ASCII letter")
            << QByteArray("[General]\nkeep=1\n") << QStringLiteral("Zähler") << 3
            << QByteArray("[General]\nkeep=1\nZ%E4hler=3\n");
        // The slash separates the section from the key: Links/count becomes the line count=2 at
        // the end of [Links], not a key in [General].
        QTest::newRow("key in a group")
            << QByteArray("[General]\nkeep=1\n\n[Links]\nx=1 ; own\n") << "Links/count" << 2
            << QByteArray("[General]\nkeep=1\n\n[Links]\nx=1 ; own\ncount=2\n");
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        // Qt 6 skips a UTF-8 byte-order mark,
        QTest::newRow("byte-order mark")
            << QByteArray("\xef\xbb\xbfopenglFailureCount=2\nkeep=1\n") << "openglFailureCount" << 5
            << QByteArray("\xef\xbb\xbfopenglFailureCount=5\nkeep=1\n");
#else
        // Qt 5 reads it as part of the first key, so the counter there is another key.
        QTest::newRow("byte-order mark")
            << QByteArray("\xef\xbb\xbfopenglFailureCount=2\nkeep=1\n") << "openglFailureCount" << 5
            << QByteArray("\xef\xbb\xbfopenglFailureCount=2\nkeep=1\nopenglFailureCount=5\n");
#endif
        // An editor's mark before the first header is no reason to set the file aside; new text
        // goes after the mark.
        QTest::newRow("byte-order mark, then [General]")
            << QByteArray("\xef\xbb\xbf[General]\nopenglFailureCount=2\n") << "openglFailureCount" << 5
            << QByteArray("\xef\xbb\xbf[General]\nopenglFailureCount=5\n");
        QTest::newRow("byte-order mark, then another section")
            << QByteArray("\xef\xbb\xbf[Links]\nx=1\n") << "openglFailureCount" << 5
            << QByteArray("\xef\xbb\xbf[General]\nopenglFailureCount=5\n\n[Links]\nx=1\n");

        QTest::newRow("remove: the line and its comment, nothing else")
            << QByteArray(
                   "; note\n[General]\nshowSwitchDescription=1 ; asked by support\nopenglFailureCount=0\n")
            << "showSwitchDescription" << removeKey
            << QByteArray("; note\n[General]\nopenglFailureCount=0\n");
        // Every duplicate has to go: if only the last line, with the 2, were removed, the earlier
        // one would bring the key back with the value 1.
        QTest::newRow("remove: every line of a duplicate key")
            << QByteArray("showSwitchDescription=1\r\nkeep=1\r\nshowSwitchDescription=2\r\n")
            << "showSwitchDescription" << removeKey << QByteArray("keep=1\r\n");
        QTest::newRow("remove: the same key in another section stays")
            << QByteArray("[General]\nshowSwitchDescription=1\n[Other]\nshowSwitchDescription=1\n")
            << "showSwitchDescription" << removeKey
            << QByteArray("[General]\n[Other]\nshowSwitchDescription=1\n");
        // The newline that ended the line before stays, so the file now ends with one although it
        // did not before.
        QTest::newRow("remove: the last line, without newline")
            << QByteArray("keep=1\nshowSwitchDescription=1") << "showSwitchDescription" << removeKey
            << QByteArray("keep=1\n");
        // Removing an absent key must not rewrite the text in another form: the quotes and the
        // comment stay.
        QTest::newRow("remove: a key that is not there")
            << QByteArray("keep=\"1\" ; x\n") << "showSwitchDescription" << removeKey
            << QByteArray("keep=\"1\" ; x\n");
    }

    void writeChangesOnlyTheKeysLine()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, key);
        QFETCH(int, value);
        QFETCH(QByteArray, after);
        // Each row has a directory to itself, so the listing after the write can demand that
        // settings.ini is the only entry, with no lock or temporary file left.
        const QString dir = m_dir.filePath(QStringLiteral("edit-%1").arg(++m_rows));
        QVERIFY(QDir().mkpath(dir));
        const QString file = dir + QStringLiteral("/settings.ini");
        writeFile(file, before);
        const std::string stdKey = key.toStdString();

        IniSettingsManager settings(file);
        // The reference is read from copies of the bytes under other names, so QSettings never
        // opens the file that the store works on.
        const QMap<QString, QVariant> valuesBefore = readByQSettings(before);
        bool isNumber = false;
        const int number = valuesBefore.value(key).toInt(&isNumber);
        QCOMPARE(settings.Contains(stdKey), valuesBefore.contains(key));
        // -99 stands for "no number" on both sides. A value such as the quoted "2\n3" is present
        // but does not convert, so the store has to give back the default there.
        QCOMPARE(settings.GetInt(stdKey, -99), isNumber ? number : -99);

        if (value == removeKey)
            settings.Remove(stdKey);
        else
            settings.SetInt(stdKey, value);
        QCOMPARE(readFile(file), after);
        QVERIFY(settings.setAsidePath().isEmpty());
        QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"settings.ini"});

        // The expected state is what QSettings read before with this one key changed, so damage to
        // another value fails the comparison even if the after column had been written to match
        // it.
        QMap<QString, QVariant> expected = valuesBefore;
        if (value == removeKey)
            expected.remove(key);
        else
            expected.insert(key, QString::number(value));
        QCOMPARE(readByQSettings(after), expected);
        const IniSettingsManager reread(file);
        // The store that wrote and one opened afterwards must give the same answers, so the values
        // in memory cannot drift from the file.
        for (const IniSettingsManager* store : {static_cast<const IniSettingsManager*>(&settings), &reread}) {
            QCOMPARE(store->Contains(stdKey), value != removeKey);
            QCOMPARE(store->GetInt(stdKey, -99), value == removeKey ? -99 : value);
        }
    }

    // What the store reads from a hand-edited file is what QSettings reads, key by key.
    void readsAsQSettings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // These keys guard the table itself: they must be numbers for QSettings too, or a row
        // could pass with the default on both sides.
        QTest::addColumn<QStringList>("numbers"); // keys that must read as numbers
        // Some keys are left out of the numbers on purpose: b is a list, h is 2^32 + 1 and must
        // not wrap round to 1, and i is hexadecimal, which a decimal conversion refuses. The key
        // written %6D is asked for as m.
        QTest::newRow("escapes and lists")
            << QByteArray("a=\\x31\\x32\nb=1,2\nc=\"1\"2\nd= 7 \\\n8\ne=@ByteArray(13)\nf=@@5\ng=@Invalid()\n"
                          "h=4294967297\ni=0x10\nj=+16\nk=\"\" 5\nl=\\062\n%6D=3\nn\\o=4\n")
            << QStringList{"a", "c", "e", "j", "k", "l", "m"};
        // [%General] is a section really named General, so its key is General/a, while [GENERAL]
        // is the general section and gives plain b. The lines under [x\y] and [x] spell the same
        // key x/y/c, and a section that appears twice is read as one, so a/z is 8.
        QTest::newRow("sections") << QByteArray(
                                         "[%General]\na=1\n[GENERAL]\nb=2\n[x\\y]\nc=3\n[x]\ny\\c=4\nd=5\n"
                                         "[ General ]\ne=6\n[a]\nz=7\n[a]\nz=8\n")
                                  << QStringList{"General/a", "b", "x/y/c", "x/d", "e", "a/z"};
        // A semicolon ends a value only outside quotes: e reads as 5, while c keeps its semicolon
        // and is no number. Text behind a closing bracket is ignored, so f belongs to S.
        QTest::newRow("comments and blanks")
            << QByteArray("  ; c\n\t a = 1 ;x\n;b=2\nc=\"3;\"\nd=\"4\" ; \"\n\ne=5;6\n  [S] junk\nf=7\n")
            << QStringList{"a", "d", "e", "S/f"};
        QTest::newRow("non-ASCII") << QByteArray("k\xc3\xa4y=1\nZ%E4hler=2\nv=\xc2\xa0"
                                                 "3\n%U00E4=4\n")
                                   << QStringList{"Zähler", "ä"};
        // Only "other" must be a number, since it depends on the Qt version whether the mark
        // becomes part of the first key. The first key is still compared, under the name QSettings
        // gives it.
        QTest::newRow("byte-order mark")
            << QByteArray("\xef\xbb\xbfkey=1\nother=2\n") << QStringList{"other"};
        QTest::newRow("byte-order mark, then a section")
            << QByteArray("\xef\xbb\xbf[S]\nn=1\n") << QStringList{"S/n"};
        // Qt 5 keeps the mark and the blank in the first key, Qt 6.4 the blank, Qt 6.8 neither.
        QTest::newRow("byte-order mark, then a blank")
            << QByteArray("\xef\xbb\xbf k=1\nother=2\n") << QStringList{"other"};
        // After a mark Qt 5 reads values as UTF-8 too: a mark before a number goes, and a byte that
        // is no UTF-8 is no blank before one.
        QTest::newRow("byte-order mark and UTF-8 values") << QByteArray("\xef\xbb\xbfk=1\nn=\xef\xbb\xbf"
                                                                        "5\nm=\xa0"
                                                                        "7\n")
                                                          << QStringList{"n"};
        // Qt 4's streams, which QSettings reads for "@Variant", have no null flag; "@DateTime" ones do.
        QTest::newRow("numbers stored as variants")
            << QByteArray(
                   "n=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\nd=@DateTime(\\0\\0\\0\\x2\\0\\0\\0\\0\\x6)\n"
                   "s=@Variant(\\0\\0\\0\\x6@\\x1c\\0\\0\\0\\0\\0\\0)\nl=@Variant(\\0\\0\\0\\t\\0\\0\\0\\x1)"
                   "\n")
            << QStringList{"n", "d", "s"};
    }

    void readsAsQSettings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, numbers);
        const QString file = m_dir.filePath(QStringLiteral("reads-%1.ini").arg(++m_rows));
        writeFile(file, bytes);
        const IniSettingsManager settings(file);
        const QMap<QString, QVariant> reference = readByQSettings(bytes);
        // Checks the reference before the store, so a row whose text no longer gives numbers fails
        // here instead of agreeing by default.
        for (const QString& key : numbers) {
            bool isNumber = false;
            reference.value(key).toInt(&isNumber);
            QVERIFY2(isNumber, qPrintable(key));
        }
        // Walks every key that QSettings finds, not just the listed numbers: lists, dates and
        // broken numbers must be present in the store too and give the default wherever QSettings
        // has no int.
        for (auto it = reference.constBegin(); it != reference.constEnd(); ++it) {
            const std::string key = it.key().toStdString();
            bool isNumber = false;
            const int number = it.value().toInt(&isNumber);
            QVERIFY2(settings.Contains(key), key.c_str());
            QVERIFY2(settings.GetInt(key, -99) == (isNumber ? number : -99), key.c_str());
        }
        // The other direction: the store must not find keys that QSettings lacks. In the sections
        // row, x and y/c are only parts of the key x/y/c, and a/zz only starts like a/z.
        for (const char* absent : {"openglFailureCount", "x", "y/c", "a/zz"})
            QCOMPARE(settings.Contains(absent), reference.contains(QString::fromLatin1(absent)));
    }

    // A file that QSettings cannot read as it is never aborts a start-up and never loses a byte:
    // it goes aside whole, a warning names both paths, and the store goes on with what it read.
    void unreadableFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("counterBefore"); // what the store could read
        // The counter stands above the broken line here, and the store is expected to have read it
        // all the same.
        QTest::newRow("unclosed group")
            << QByteArray("[General]\nopenglFailureCount=2\nkeep=1\n[broken\n\xff\xfe=\n") << 2;
        QTest::newRow("line without a value")
            << QByteArray("openglFailureCount=3\nkeep=1\nstray line\n") << 3;
        // A group never closed, though its line has an '=' as a value's would.
        QTest::newRow("unclosed group with =") << QByteArray("openglFailureCount=4\nkeep=1\n[group=x\n") << 4;
        // The counter comes after the line that cannot be read, so the 5 shows that reading goes
        // on past it.
        QTest::newRow("'#' comment, which QSettings does not know")
            << QByteArray("# edited by hand\r\nopenglFailureCount=5\r\nkeep=1\r\n") << 5;
    }

    void unreadableFileIsKeptAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, counterBefore);
        const QString name = QStringLiteral("malformed-%1.ini").arg(++m_rows);
        const QString file = m_dir.filePath(name);
        writeFile(file, bytes);

        IniSettingsManager settings(file);
        QCOMPARE(settings.GetInt("openglFailureCount", 0), counterBefore);
        QVERIFY(settings.setAsidePath().isEmpty()); // reading alone changes nothing
        QCOMPARE(readFile(file), bytes);

        // Has to be set up before the write that warns; the test also fails if the warning never
        // comes. The path is escaped because its dots would otherwise match any character.
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QStringLiteral("^The settings file %1 could not be read; it was kept as "
                                              "%1\\.unreadable-[0-9TZ]+ and the settings start")
                                   .arg(QRegularExpression::escape(file))));
        settings.SetInt("openglFailureCount", 0);
        QVERIFY(!settings.setAsidePath().isEmpty());
        QCOMPARE(readFile(settings.setAsidePath()), bytes);
        // What could be read moves to the new file: keep was never set by this test, yet it must
        // be there beside the new counter.
        QCOMPARE(readByQSettings(readFile(file)).value(QStringLiteral("keep")),
                 QVariant(QStringLiteral("1")));

        IniSettingsManager reread(file);
        QCOMPARE(reread.GetInt("openglFailureCount", -1), 0);
        QCOMPARE(reread.GetInt("keep", 0), 1);
        reread.SetInt("openglFailureCount", 1); // a clean file now: nothing more goes aside
        // The pattern matches the new file and the one set aside. A third match would mean that
        // the write through the second store had set a file aside again.
        QCOMPARE(QDir(m_dir.path()).entryList({name + QLatin1Char('*')}, QDir::Files).size(), 2);
    }

    void wellFormedFileStaysInPlace()
    {
        const QString file = m_dir.filePath(QStringLiteral("fine.ini"));
        writeFile(file, "[General]\nopenglFailureCount=2\n");
        IniSettingsManager settings(file);
        settings.SetInt("openglFailureCount", 0);
        QVERIFY(settings.setAsidePath().isEmpty());
        // The trailing star would also catch a copy set aside or a lock file left next to
        // fine.ini.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("fine.ini*")}, QDir::Files),
                 QStringList{"fine.ini"});
    }

    // A huge file would cost the start its memory: it is not read, and goes aside whole at the
    // first write.
    void oversizedFileIsKeptAsideUnread()
    {
        const QString file = m_dir.filePath(QStringLiteral("huge.ini"));
        // The first line adds 21 bytes to exactly 16 MiB, which puts the file just above the limit
        // that the warning names.
        writeFile(file, "openglFailureCount=7\n" + QByteArray(16 * 1024 * 1024, '#'));
        const qint64 size = QFileInfo(file).size();

        IniSettingsManager settings(file);
        // The first line holds a valid 7, so the default 0 shows that not even the start of the
        // file was used.
        QCOMPARE(settings.GetInt("openglFailureCount", 0), 0);
        QVERIFY(settings.setAsidePath().isEmpty());
        QCOMPARE(QFileInfo(file).size(), size);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("is larger than 16 MiB; it was kept as")));
        settings.SetInt("openglFailureCount", 1);
        QCOMPARE(QFileInfo(settings.setAsidePath()).size(), size);
        // Nothing was read, so nothing is carried over: the new file holds only the key just
        // written.
        QCOMPARE(readFile(file), QByteArray("[General]\nopenglFailureCount=1\n"));
    }

    // Only a regular file of this user is the store's: anything else at the path is never opened
    // (a FIFO or a device could block the start for good), renamed or replaced. Reads find
    // nothing, every write throws and says why, and the directory stays as it was.
    void nodesThatAreNotOursStayUntouched_data()
    {
        QTest::addColumn<QString>("kind");
        // The reason appears in two messages, the refusal after opening and the error of a write,
        // and both are checked against this text.
        QTest::addColumn<QString>("why");
        QTest::newRow("FIFO") << "fifo"
                              << "is a FIFO";
        QTest::newRow("character device") << "device"
                                          << "is a character device";
        QTest::newRow("socket") << "socket"
                                << "is a socket";
        QTest::newRow("symbolic link to /dev/null") << "link-to-null"
                                                    << "is a symbolic link";
        QTest::newRow("symbolic link to a settings file") << "link-to-file"
                                                          << "is a symbolic link";
        QTest::newRow("directory") << "directory"
                                   << "is a directory";
        QTest::newRow("another user's file") << "foreign"
                                             << "belongs to user 65534, not to this user";
    }

    void nodesThatAreNotOursStayUntouched()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        const QString dir = m_dir.filePath(QStringLiteral("node-%1").arg(kind));
        QVERIFY(QDir().mkpath(dir));
        const QString file = dir + QStringLiteral("/settings.ini");
        const QByteArray path = QFile::encodeName(file);
        const QString target = m_dir.filePath(QStringLiteral("target-%1.ini").arg(kind));
        // Written for every kind, though only link-to-file points at it. There it holds valid
        // settings, so a store that followed the link would read 4 or write into this file.
        writeFile(target, "openglFailureCount=4\nshowSwitchDescription=1\n");
        int listener = -1;
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        } else if (kind == QLatin1String("device")) {
            if (::mknod(path.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
                QSKIP(qPrintable(QStringLiteral("mknod is not allowed here: %1")
                                     .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        } else if (kind == QLatin1String("socket")) {
            listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // The size must be strictly smaller, which leaves room for the NUL that the zeroed
            // structure supplies behind the copied path. A very long temporary directory would
            // fail here.
            QVERIFY(size_t(path.size()) < sizeof(address.sun_path));
            std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
            // Binding is what creates the socket node in the file system; the descriptor stays
            // open until the checks are done.
            QCOMPARE(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
            QCOMPARE(::listen(listener, 1), 0);
        } else if (kind == QLatin1String("link-to-null")) {
            QCOMPARE(::symlink("/dev/null", path.constData()), 0);
        } else if (kind == QLatin1String("link-to-file")) {
            QCOMPARE(::symlink(QFile::encodeName(target).constData(), path.constData()), 0);
        } else if (kind == QLatin1String("directory")) {
            QVERIFY(QDir().mkpath(file));
        } else if (kind == QLatin1String("foreign")) {
            writeFile(file, "openglFailureCount=4\n");
            // Giving a file away takes root, and root could open it whatever its mode. The refusal
            // must therefore come from comparing the owner, not from a failed open.
            if (::chown(path.constData(), 65534, 65534) != 0)
                QSKIP("changing a file's owner needs root here");
        }
        // QDir lists FIFOs, sockets and devices only with the System flag; without it the listing
        // would miss the very nodes under test.
        const QStringList listing =
            QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        struct stat node;
        // lstat looks at a symbolic link itself, so a link replaced by a regular file would be
        // noticed below.
        QCOMPARE(::lstat(path.constData(), &node), 0);
        const QByteArray targetBytes = readFile(target);

        // The check runs on another thread so that a store that blocked would fail the test
        // instead of hanging it; the FIFO is then opened for writing to let it go.
        auto use = std::async(std::launch::async, [&file] {
            auto settings = std::make_unique<IniSettingsManager>(file);
            return settings;
        });
        // The future of std::async waits for its thread when it is destroyed, so leaving through
        // QFAIL with the thread still blocked would hang after all. O_NONBLOCK keeps this open
        // itself from waiting when nobody reads.
        if (use.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ::close(::open(path.constData(), O_WRONLY | O_NONBLOCK));
            QFAIL("opening the store blocked");
        }
        std::unique_ptr<IniSettingsManager> settings = use.get();
        // The refusal is known right after opening, before any value is asked for or written.
        QVERIFY2(settings->refusal().startsWith(QStringLiteral("the settings file %1 %2").arg(file, why)),
                 qPrintable(settings->refusal()));
        QVERIFY(!settings->Contains("openglFailureCount"));
        // The unusual default tells "nothing read" apart from the 4 that the link's target and the
        // foreign file contain.
        QCOMPARE(settings->GetInt("openglFailureCount", -5), -5);
        // Both ways to change the file must refuse. Removing a key is no exception, even where the
        // target of the link holds that key.
        for (bool remove : {false, true}) {
            QString error;
            try {
                if (remove)
                    settings->Remove("showSwitchDescription");
                else
                    settings->SetInt("openglFailureCount", 1);
            } catch (const std::runtime_error& e) {
                error = QString::fromUtf8(e.what());
            }
            QVERIFY2(
                error.startsWith(QStringLiteral("cannot write the settings file %1: it %2").arg(file, why)),
                qPrintable(error));
        }
        QVERIFY(settings->setAsidePath().isEmpty());

        QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 listing);
        struct stat nodeAfter;
        QCOMPARE(::lstat(path.constData(), &nodeAfter), 0);
        // The same inode number means the node was not replaced by a new file under its name; the
        // device number, mode and size show that it was not altered in place.
        QCOMPARE(nodeAfter.st_ino, node.st_ino);
        QCOMPARE(nodeAfter.st_rdev, node.st_rdev);
        QCOMPARE(nodeAfter.st_mode, node.st_mode);
        QCOMPARE(nodeAfter.st_size, node.st_size);
        QCOMPARE(readFile(target), targetBytes);
        if (listener >= 0)
            ::close(listener);

        // The links manager reads the same path the same way: no overrides from a node that is
        // not ours, and no wait on one.
        const KeyTableLinksManager links(file);
        // The links come out as from a manager without a file, so a refused node counts as no
        // overrides and not as an error.
        QCOMPARE(links.GetLink(FAQ_URL_erroropengl), KeyTableLinksManager().GetLink(FAQ_URL_erroropengl));
    }

    void linksHaveDefaults()
    {
        const KeyTableLinksManager links;
        QVERIFY(links.GetLink(FAQ_URL_erroropengl).startsWith(QLatin1String("https://")));
        QVERIFY(links.GetLink(DRIVER_UPDATE_GUIDE_URL_other).startsWith(QLatin1String("https://")));
        QVERIFY(links.GetLink(FAQ_URL_erroropengl) != links.GetLink(DRIVER_UPDATE_GUIDE_URL_other));
        // A value outside the table gives an empty link, so a caller can pass any key without a
        // lookup failing.
        QCOMPARE(links.GetLink(static_cast<URLKeys>(77)), QString());
        // These strings are also the key names in the [Links] section of a settings file, so
        // changing one would make existing overrides go unread.
        QCOMPARE(KeyTableLinksManager::keyString(FAQ_URL_erroropengl), QStringLiteral("FAQ_URL_erroropengl"));
        QCOMPARE(KeyTableLinksManager::keyString(DRIVER_UPDATE_GUIDE_URL_other),
                 QStringLiteral("DRIVER_UPDATE_GUIDE_URL_other"));
    }

    void linksOverriddenFromFile()
    {
        const QString file = m_dir.filePath(QStringLiteral("links.ini"));
        {
            // QSettings writes its changes out at the latest when it is destroyed, so the scope
            // has to end before the links manager reads the file.
            QSettings overrides(file, QSettings::IniFormat);
            overrides.setValue(QStringLiteral("Links/DRIVER_UPDATE_GUIDE_URL_other"),
                               QStringLiteral("http://intranet.example/drivers"));
        }
        const KeyTableLinksManager defaults;
        const KeyTableLinksManager links(file);
        QCOMPARE(links.GetLink(DRIVER_UPDATE_GUIDE_URL_other),
                 QStringLiteral("http://intranet.example/drivers"));
        // Overrides work key by key: a file that names one link leaves the default of the other.
        QCOMPARE(links.GetLink(FAQ_URL_erroropengl), defaults.GetLink(FAQ_URL_erroropengl));

        // The links manager is what the library converts to a generator.
        const std::shared_ptr<ILinksManager> manager = std::make_shared<KeyTableLinksManager>(file);
        // This line compiles only while a links manager converts to a links generator, and the
        // call below goes through that interface.
        const std::shared_ptr<ILinksGenerator> generator = manager;
        QCOMPARE(generator->GetLink(DRIVER_UPDATE_GUIDE_URL_other),
                 QStringLiteral("http://intranet.example/drivers"));
    }

    void defaultWindowIconLoads()
    {
        const FileCustomizationManager customization;
        const QIcon icon(QString::fromStdString(customization.GetWindowIconPath()));
        QVERIFY(!icon.isNull());
        // QIcon loads a file on demand, so a non-null icon alone proves little; asking for a
        // pixmap makes it read the image.
        QVERIFY(!icon.pixmap(32, 32).isNull());
        // A path given by the caller comes back as it is, with no fallback to the default icon.
        QCOMPARE(FileCustomizationManager("/some/where.png").GetWindowIconPath(),
                 std::string("/some/where.png"));
    }

private:
    // Replaces the whole file, and the bytes are written out when the QFile closes on return. A
    // failed check ends only this helper: the test is marked as failed, but its caller goes on.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }

    // The marker keeps a file that cannot be opened apart from an empty one, which would otherwise
    // compare equal to an empty QByteArray.
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Every key and value that a fresh QSettings reads from the bytes, each key asked on its own
    // as a lookup of the application would be. The bytes go to a file of a new name each time:
    // QSettings keeps what it read of a file name for the rest of the process.
    QMap<QString, QVariant> readByQSettings(const QByteArray& bytes)
    {
        const QString file = m_dir.filePath(QStringLiteral("qsettings-%1.ini").arg(++m_qsettingsFiles));
        writeFile(file, bytes);
        QStringList keys;
        {
            // This instance only supplies the list of keys; the values are looked up through other
            // copies.
            const QSettings all(file, QSettings::IniFormat);
            keys = all.allKeys();
        }
        QMap<QString, QVariant> values;
        // One lookup on each QSettings: what it reads of a section can depend on its lookups before.
        const auto freshSettings = [&] {
            const QString copy = m_dir.filePath(QStringLiteral("qsettings-%1.ini").arg(++m_qsettingsFiles));
            writeFile(copy, bytes);
            return std::make_unique<QSettings>(copy, QSettings::IniFormat);
        };
        // A key that is listed but not found by its own lookup is left out, so the map holds what
        // an application asking for that key would get.
        for (const QString& key : keys)
            if (freshSettings()->contains(key))
                values.insert(key, freshSettings()->value(key));
        return values;
    }

    // Marks a row that removes its key. It has to be a number that no row writes, which rules out
    // 0 and -1.
    static constexpr int removeKey = std::numeric_limits<int>::min();
    // Deletes the directory with everything in it when the test object goes away.
    QTemporaryDir m_dir;
    // Shared by several table-driven tests and never reset, so a number is used once in the whole
    // run.
    int m_rows = 0;
    int m_qsettingsFiles = 0;
};

// Creates a GUI application, which the pixmap in the icon test needs.
QTEST_MAIN(tst_DefaultServices)
#include "tst_defaultservices.moc"
