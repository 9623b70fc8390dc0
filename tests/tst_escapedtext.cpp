// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The escaper that every line a person or a log reads goes through: code point by code point,
// then the library's summary line of a real check whose renderer and matched entry try to end
// their quoted fields and forge the ones after them.

#include "support/FakeSettingsManager.h"
#include "support/Fixture.h"
#include "support/LogCapture.h"
#include "support/ScriptedInfoSource.h"

#include <OpenglSwitcherAPI/EscapedText.h>
#include <OpenglSwitcherAPI/OpenglInitializer.h>

#include <boost/exception/get_error_info.hpp>

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace Norvane::App;
using Norvane::EscapedText::escaped;

namespace {

// Lets a row give its text as numbers, so that NUL, lone surrogates and invisible characters can
// be seen in the source. A value above 0xffff is split into a surrogate pair: 0xe0001 becomes
// 0xdb40 0xdc01.
QString fromUcs4(std::initializer_list<char32_t> codePoints)
{
    QString text;
    for (const char32_t u : codePoints) {
        if (u > 0xffff) {
            text += QChar(QChar::highSurrogate(u));
            text += QChar(QChar::lowSurrogate(u));
        } else {
            // Surrogates given as numbers land here unchecked, one code unit each. The
            // unpaired-surrogate rows need that: 0xd83d stays alone in the text instead of being
            // rejected or replaced.
            text += QChar(char16_t(u));
        }
    }
    return text;
}

} // namespace

// QTest columns hold their values through Qt's meta-type system, so the type has to be declared
// before the class uses it in addColumn and QFETCH.
Q_DECLARE_METATYPE(std::string)

class tst_EscapedText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this once before the first test, so the environment is in place when a check
    // first reads it.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
        // No server: the check falls back to the list in its working directory.
        qputenv("NORVANE_DOWNLOAD_SERVER", "http://127.0.0.1:9");
    }

    void escapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quote"); // the field's delimiter, empty for none
        QTest::addColumn<QString>("expected");

        const QString q = QStringLiteral("'");
        // Rows made here have the single quote as delimiter. The expected text is read as UTF-8
        // and spells its escapes with a doubled backslash: "a\\x00b" stands for the six characters
        // a, \, x, 0, 0, b.
        const auto row = [&q](const char* name, const QString& text, const char* expected) {
            QTest::newRow(name) << text << q << QString::fromUtf8(expected);
        };
        row("plain ASCII", QStringLiteral("GeForce 210 (rev. 2)"), "GeForce 210 (rev. 2)");
        row("NUL", fromUcs4({'a', 0, 'b'}), "a\\x00b");
        row("ESC of a CSI", QStringLiteral("\x1b[2J"), "\\x1b[2J");
        row("tab, CR, LF", QStringLiteral("a\tb\rc\nd"), "a\\x09b\\x0dc\\x0ad");
        row("DEL", fromUcs4({'a', 0x7f}), "a\\x7f");
        row("C1 NEL", fromUcs4({'a', 0x85}), "a\\x85");
        // Given as numbers because a hex escape in a literal takes every hex digit that follows:
        // "\x9b2J" would be read as one character 0x9b2 and then J.
        row("C1 8-bit CSI", fromUcs4({0x9b, '2', 'J'}), "\\x9b2J");
        row("C1 last", fromUcs4({0x9f}), "\\x9f");
        row("right-to-left override", fromUcs4({'a', 0x202e, 'b'}), "a\\u{202e}b");
        row("left-to-right embedding", fromUcs4({0x202a}), "\\u{202a}");
        row("pop directional formatting", fromUcs4({0x202c}), "\\u{202c}");
        row("left-to-right isolate", fromUcs4({0x2066}), "\\u{2066}");
        row("pop directional isolate", fromUcs4({0x2069}), "\\u{2069}");
        row("right-to-left mark", fromUcs4({0x200f}), "\\u{200f}");
        row("line separator", fromUcs4({'a', 0x2028, 'b'}), "a\\u{2028}b");
        row("paragraph separator", fromUcs4({0x2029}), "\\u{2029}");
        // Only the lone half is escaped; the letter after it must survive and not be swallowed as
        // the missing half.
        row("unpaired high surrogate", fromUcs4({'a', 0xd83d, 'b'}), "a\\u{d83d}b");
        row("unpaired low surrogate", fromUcs4({0xde00}), "\\u{de00}");
        row("high surrogate at the end", fromUcs4({'a', 0xd83d}), "a\\u{d83d}");
        // A low half followed by a high half is no pair, so two separate escapes are expected.
        row("surrogates in the wrong order", fromUcs4({0xde00, 0xd83d}), "\\u{de00}\\u{d83d}");
        // A backslash is doubled, which keeps text that already held one distinct from an escape
        // that was put in.
        row("backslash", QStringLiteral("C:\\GPU"), "C:\\\\GPU");
        // Text that looks like an escape cannot pass for one.
        row("literal \\x1b", QStringLiteral("\\x1b[31m"), "\\\\x1b[31m");
        row("the delimiting quote", QStringLiteral("a', download taken"), "a\\x27, download taken");
        row("a quote that delimits nothing", QStringLiteral("a\"b"), "a\"b");
        row("zero-width space", fromUcs4({'a', 0x200b, 'b'}), "a\\u{200b}b");
        row("non-breaking space", fromUcs4({'a', 0xa0, 'b'}), "a\\xa0b");
        row("language tag, another plane", fromUcs4({0xe0001}), "\\u{e0001}");
        // Everything else prints as it is, every plane included.
        row("emoji and CJK Extension B", QStringLiteral("GPU \U0001F600 \U00020000"), "GPU 😀 𠀀");
        row("accents and scripts", QStringLiteral("Radeon é 中文 Ελληνικά עברית"),
            "Radeon é 中文 Ελληνικά עברית");
        // U+200D stays as it is although its neighbours U+200B and U+200F are escaped in the rows
        // above; escaping it would break the joined emoji apart.
        row("emoji joined by ZWJ", QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"),
            "\U0001F468\u200D\U0001F469\u200D\U0001F467");
        // These tag characters print unchanged, while U+E0001 from the same block is escaped
        // above. A rule that covered the whole block would fail one of the two rows.
        row("flag of tags",
            QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F"),
            "\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F");
        row("private use, last plane", fromUcs4({0x10fffd}), "\U0010FFFD");
        row("replacement character", fromUcs4({0xfffd}), "\uFFFD");
        row("soft hyphen's neighbour", fromUcs4({0xa9}), "\u00A9");
        QTest::newRow("no quote: ' prints as it is")
            << QStringLiteral("NVIDIA's GPU") << QString() << QStringLiteral("NVIDIA's GPU");
        // The escape follows the delimiter passed in: here the double quote turns into \x22 and
        // the apostrophe stays.
        QTest::newRow("double quote as the delimiter")
            << QStringLiteral("a\"b'c") << QStringLiteral("\"") << QStringLiteral("a\\x22b'c");
    }

    void escapes()
    {
        QFETCH(QString, text);
        QFETCH(QString, quote);
        QFETCH(QString, expected);
        // An empty column means no delimiter and is passed as a null QChar; at(0) must not be
        // called on an empty string.
        QCOMPARE(escaped(text, quote.isEmpty() ? QChar() : quote.at(0)), expected);
    }

    // The summary line of a real check: a renderer that the fallback list blocks, both from
    // outside. Whatever they hold, the line has each of its fields once.
    void summaryLineCannotBeForged_data()
    {
        QTest::addColumn<std::string>("renderer");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<std::string>("expected"); // the renderer's field up to the entry count

        // The entry GPU occurs in the renderer, so the check fails and reports both. The two
        // quotes inside the renderer become \x27, and the imitated fields stay inside the real
        // one.
        QTest::newRow("quote in the renderer")
            << std::string("GPU', download taken, list cache x, 9 entries, matched 'GPU") << QByteArray("GPU")
            << std::string("renderer 'GPU\\x27, download taken, list cache x, 9 entries, matched \\x27GPU', "
                           "download network error, list fallback DevicesList, 1 entries, matched 'GPU' "
                           "(line 1)");
        QTest::newRow("quote in the entry")
            << std::string("Radeon' (line 7), download taken")
            << QByteArray("Radeon' (line 7), download taken")
            << std::string("renderer 'Radeon\\x27 (line 7), download taken', download network error, list "
                           "fallback DevicesList, 1 entries, matched 'Radeon\\x27 (line 7), download taken' "
                           "(line 1)");
        // The literal is cut after \x9b because the 2 that follows is a hex digit and would join
        // the escape. The bytes c2 9b are U+009B in UTF-8, e2 80 ae are U+202E.
        QTest::newRow("8-bit CSI and bidi override")
            << std::string("GPU \xc2\x9b"
                           "2J \xe2\x80\xae"
                           "nekat")
            << QByteArray("GPU")
            << std::string("renderer 'GPU \\x9b2J \\u{202e}nekat', download network error, list fallback "
                           "DevicesList, 1 entries, matched 'GPU' (line 1)");
        QTest::newRow("literal backslash escape")
            << std::string("GPU \\x1b[31m") << QByteArray("GPU")
            << std::string("renderer 'GPU \\\\x1b[31m', download network error, list fallback DevicesList, "
                           "1 entries, matched 'GPU' (line 1)");
        QTest::newRow("emoji print as they are")
            << std::string("GPU \xf0\x9f\x98\x80 \xf0\xa0\x80\x80") << QByteArray("GPU \xf0\x9f\x98\x80")
            << std::string("renderer 'GPU \xf0\x9f\x98\x80 \xf0\xa0\x80\x80', download network error, list "
                           "fallback DevicesList, 1 entries, matched 'GPU \xf0\x9f\x98\x80' (line 1)");
    }

    // Writes the entry as a fallback list, scripts the renderer, runs a Strict check that has to
    // fail, and takes the outcome from the exception to compare its summary.
    void summaryLineCannotBeForged()
    {
        QFETCH(std::string, renderer);
        QFETCH(QByteArray, entry);
        QFETCH(std::string, expected);

        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString previousDirectory = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        // QVERIFY leaves the function on failure, so the way back has to be a guard. It is
        // declared after the temporary directory and thus runs before that directory is removed.
        const auto restore = qScopeGuard([&] { QDir::setCurrent(previousDirectory); });
        writeFixture(QStringLiteral("DevicesList"), entry + '\n');

        auto source = std::make_shared<ScriptedInfoSource>();
        // Version 4 passes the probe, which leaves the block list as the reason for the failure.
        source->answer = [renderer] { return oglInfo(4, renderer); };
        ScopedInfoSource installed{source};
        LogCapture log;
        std::optional<OpenglCheckOutcome> carried;
        try {
            InitializeOpengl(std::make_shared<FakeSettingsManager>(), nullptr, nullptr, nullptr, Strict);
        } catch (const std::logic_error& e) {
            // The pointer leads into the exception, which ends with this handler, so the outcome
            // is copied out.
            if (const OpenglCheckOutcome* outcome = boost::get_error_info<OpenglCheckOutcomeInfo>(e))
                carried = *outcome;
        }
        // Empty both when the check returned and when its exception had no outcome attached.
        QVERIFY2(carried, "the check did not fail on its list");
        const std::string summary = to_string(*carried);
        const std::size_t at = summary.find("renderer '");
        QVERIFY2(at != std::string::npos, summary.c_str());
        // Compared to the very end of the line, so an extra field after the expected ones fails as
        // well.
        QCOMPARE(summary.substr(at), expected);
        // Two quoted fields, the renderer's and the entry's: no quote of theirs reads as one.
        QCOMPARE(std::count(summary.begin(), summary.end(), '\''), std::ptrdiff_t(4));
    }

private:
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(tst_EscapedText)
#include "tst_escapedtext.moc"
