// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// opengl-check's tools for the maintainers of the block list, as a program: lint, match and diff
// on real files and on standard input, with their exit statuses. No display: the list tools run
// without one.

#include "support/ToolRunner.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using Result = ToolResult;

// Each test writes its lists into m_dir, runs "opengl-check list" with an action and checks the
// exit status and the printed lines. The statuses form one scheme: 0 when there is nothing to
// report, 1 when lint has a warning or an error, match a blocked renderer or diff a difference, 2
// for a wrong command line, and 3 for input that cannot be read. Answers are read from standard
// output, refusals from standard error.
class tst_OpenglCheckList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // When this fails Qt Test runs none of the other slots, so the helpers below need not check
    // the directory.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Each finding is written without the list's path, which lint() puts in front, and may stop
    // early because only the start of a line is compared. The order is that of the output.
    void lint_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("findings");
        QTest::newRow("clean") << QByteArray("GeForce 210\nRadeon HD 3000\n") << 0 << QStringList{};
        // The string is split after \xff because a hexadecimal escape goes on over each hex digit
        // that follows and would swallow the "e" of "eon".
        static const char everyKind[] = "llvmpipe\r\n\nGeForce  210\nab\nGeForce 210\nRad\xff"
                                        "eon\nXY\0Z\nGeForce 210 Ti\n";
        QTest::newRow("every kind")
            << QByteArray(everyKind, sizeof(everyKind) - 1) << 1
            << QStringList{":1: note: whitespace: the line has a CR line end",
                           ":2: note: blank: blank line (ignored)",
                           ":3: note: whitespace: the line has runs of blanks or tabs inside; it reads as "
                           "'GeForce 210'",
                           ":4: warning: short: 'ab' is very short",
                           ":5: note: duplicate: 'GeForce 210' repeats line 3",
                           ":6: warning: utf8: not valid UTF-8",
                           ":7: warning: nul: NUL byte at column 3",
                           ":7: warning: short: 'XY' is very short",
                           ":8: note: redundant: 'GeForce 210 Ti' is redundant: line 3 ('GeForce 210')"};
        // Notes alone leave the list clean for the exit status.
        QTest::newRow("only notes") << QByteArray("GeForce 210\n\nGeForce 210\n") << 0
                                    << QStringList{":2: note: blank:", ":3: note: duplicate:"};
        // Containment across many entries, in the order of the lines; the first shorter line is
        // named, and a duplicate that also contains a shorter entry is both.
        QTest::newRow("redundant")
            << QByteArray("Radeon HD 3000 Series\nHD 30\nRadeon HD 3000\nHD 3\nHD 30\nIntel HD\n") << 0
            << QStringList{":1: note: redundant: 'Radeon HD 3000 Series' is redundant: line 2 ('HD 30')",
                           ":2: note: redundant: 'HD 30' is redundant: line 4 ('HD 3')",
                           ":3: note: redundant: 'Radeon HD 3000' is redundant: line 2 ('HD 30')",
                           ":5: note: duplicate: 'HD 30' repeats line 2",
                           ":5: note: redundant: 'HD 30' is redundant: line 4 ('HD 3')"};
        // The bytes e2 80 8b are U+200B, a blank of no width. "GeForce" fills columns 1 to 7,
        // hence column 8.
        QTest::newRow("invisible characters")
            << QByteArray("GeForce\xe2\x80\x8b 210\n") << 1
            << QStringList{
                   ":1: error: control: 'GeForce\\u{200b} 210' holds control or invisible characters, "
                   "first at column 8"};
        // Never matches a real renderer, and the reader does not take it for a blank.
        QTest::newRow("non-breaking space") << QByteArray("GeForce\xc2\xa0"
                                                          "210\n")
                                            << 1
                                            << QStringList{":1: error: blank-char: 'GeForce\\xa0210' holds a "
                                                           "non-breaking or other unusual blank at column 8"};
        // Every plane prints as it is: a pair of surrogates is one character, not a control.
        QTest::newRow("emoji and CJK Extension B")
            << QByteArray("GPU \xf0\x9f\x98\x80 \xf0\xa0\x80\x80\n") << 0 << QStringList{};
        // U+009B is the one-character form of ESC [. The literal is split because \x9b followed by
        // "2" would be read as one longer escape.
        QTest::newRow("8-bit CSI") << QByteArray("Radeon \xc2\x9b"
                                                 "2J HD\n")
                                   << 1
                                   << QStringList{":1: error: control: 'Radeon \\x9b2J HD' holds control or "
                                                  "invisible characters, first at column 8"};
        // The column counts UTF-16 units, not characters: "GPU " takes 1 to 4, the emoji is a pair
        // of surrogates at 5 and 6, and the override comes at 7.
        QTest::newRow("bidi override after an emoji")
            << QByteArray("GPU \xf0\x9f\x98\x80\xe2\x80\xae"
                          "ATI\n")
            << 1
            << QStringList{
                   ":1: error: control: 'GPU \xf0\x9f\x98\x80\\u{202e}ATI' holds control or invisible "
                   "characters, first at column 7"};
        // The finding about the whole list has no line number and comes before those of the lines.
        // It is a warning, so a list without entries ends with status 1, although blank lines
        // alone are only notes.
        QTest::newRow("empty list") << QByteArray("\n \n") << 1
                                    << QStringList{": warning: empty: the list has no entries",
                                                   ":1: note: blank:", ":2: note: blank:"};
    }

    // Compares line by line instead of as one text, so a failure shows the first line that is
    // wrong.
    void lint()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, exitCode);
        QFETCH(QStringList, findings);
        const QString path = writeFile(QStringLiteral("lint.txt"), bytes);
        const Result result = runTool({QStringLiteral("list"), QStringLiteral("lint"), path});
        QCOMPARE(result.exitCode, exitCode);
        // The output ends with a line break, which would otherwise leave an empty last element and
        // upset the count below.
        const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // This also guards the loop: with the number of lines settled, lines.at(i) cannot go out
        // of range. A clean list has no findings and so gives one line.
        QCOMPARE(lines.size(), findings.size() + 1); // and the summary
        for (int i = 0; i < findings.size(); ++i)
            QVERIFY2(lines.at(i).startsWith(path + findings.at(i)), qPrintable(lines.at(i)));
    }

    // With --renderers, lint compares the entries with real renderer strings and points out an
    // entry that fails to match only because of its letter case.
    void lintAsJsonWithCaseHints()
    {
        // "geforce 8800" differs from the first renderer in case alone and should get the hint.
        // "Radeon HD 3000" is found as written in the second and should get none, which is why a
        // single finding is expected.
        const QString list = writeFile(QStringLiteral("case.txt"), "geforce 8800\nRadeon HD 3000\n");
        const QString renderers =
            writeFile(QStringLiteral("renderers.txt"), "NVIDIA GeForce 8800 GT\r\nAMD Radeon HD 3000\n");
        const Result result = runTool({QStringLiteral("list"), QStringLiteral("lint"), list,
                                       QStringLiteral("--renderers"), renderers, QStringLiteral("--json")});
        QCOMPARE(result.exitCode, 0); // a hint is a note
        const QJsonObject json = QJsonDocument::fromJson(result.out.toUtf8()).object();
        // "clean" follows the exit status and not the number of findings, so it is true although
        // the array below is not empty.
        QVERIFY(json.value(QLatin1String("clean")).toBool());
        const QJsonArray findings = json.value(QLatin1String("findings")).toArray();
        QCOMPARE(findings.size(), 1);
        const QJsonObject finding = findings.at(0).toObject();
        QCOMPARE(finding.value(QLatin1String("line")).toInt(), 1);
        QCOMPARE(finding.value(QLatin1String("severity")).toString(), QStringLiteral("note"));
        QCOMPARE(finding.value(QLatin1String("kind")).toString(), QStringLiteral("case"));
        QVERIFY(finding.value(QLatin1String("message"))
                    .toString()
                    .contains(QLatin1String("NVIDIA GeForce 8800 GT")));
    }

    // The output has two forms. A single renderer on the command line gets a line for each entry
    // that blocks it; several, or those from a file, get one verdict each. In the expected lines a
    // leading colon or a %1 marks where match() fills in the list's path.
    void match_data()
    {
        QTest::addColumn<QStringList>("renderers");
        QTest::addColumn<QByteArray>("renderersFile"); // --renderers, when not empty
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("lines");
        // One renderer: every line that blocks it.
        QTest::newRow("blocked twice") << QStringList{"NVIDIA GeForce 210 Ti"} << QByteArray() << 1
                                       << QStringList{":2: 'GeForce 210'", ":4: 'GeForce 210 Ti'"};
        // Matching respects letter case, so the entry "GeForce 210" does not block "nvidia geforce
        // 210".
        QTest::newRow("other case") << QStringList{"nvidia geforce 210"} << QByteArray() << 0
                                    << QStringList{"'nvidia geforce 210' is not blocked by"};
        // Several: the check's verdict on each, with the first entry that blocks it.
        QTest::newRow("verdicts") << QStringList{"NVIDIA GeForce 210 Ti", "llvmpipe (LLVM 15.0.6, 256 bits)"}
                                  << QByteArray() << 1
                                  << QStringList{"'NVIDIA GeForce 210 Ti': blocked by %1:2 'GeForce 210'",
                                                 "'llvmpipe (LLVM 15.0.6, 256 bits)': not blocked"};
        // Three lines give two verdicts: the CR is taken off the first renderer, and the blank
        // line is no renderer.
        QTest::newRow("renderers file")
            << QStringList{} << QByteArray("AMD Radeon HD 3000 Series\r\n\nMesa Intel\n") << 1
            << QStringList{"'AMD Radeon HD 3000 Series': blocked by %1:1 'Radeon HD 3000'",
                           "'Mesa Intel': not blocked"};
        QTest::newRow("none blocked") << QStringList{"Mesa Intel", "llvmpipe"} << QByteArray() << 0
                                      << QStringList{"'Mesa Intel': not blocked", "'llvmpipe': not blocked"};
    }

    // The same list serves each row; only the renderers and the way they are passed differ.
    void match()
    {
        QFETCH(QStringList, renderers);
        QFETCH(QByteArray, renderersFile);
        QFETCH(int, exitCode);
        QFETCH(QStringList, lines);
        const QString path =
            writeFile(QStringLiteral("match.txt"), "Radeon HD 3000\r\nGeForce  210\n\nGeForce 210 Ti\n");
        QStringList arguments =
            QStringList{QStringLiteral("list"), QStringLiteral("match"), path} + renderers;
        // An empty column means that the option is left out, not that an empty file is passed.
        if (!renderersFile.isEmpty())
            arguments << QStringLiteral("--renderers")
                      << writeFile(QStringLiteral("renderers.txt"), renderersFile);
        const Result result = runTool(arguments);
        QCOMPARE(result.exitCode, exitCode);
        const QStringList out = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Equal numbers prove that nothing more is printed, such as a second entry in the verdict
        // form.
        QCOMPARE(out.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            // "%1:2" becomes the path followed by ":2", and ":2: 'GeForce 210'" gets the path in
            // front. A line with neither mark, such as "'llvmpipe': not blocked", is used as it
            // is.
            const QString expected = lines.at(i).contains(QLatin1String("%1"))  ? lines.at(i).arg(path)
                                     : lines.at(i).startsWith(QLatin1Char(':')) ? path + lines.at(i)
                                                                                : lines.at(i);
            QVERIFY2(out.at(i).startsWith(expected), qPrintable(out.at(i)));
        }
    }

    // Checks both halves of the answer: the entries that differ between the lists, and the
    // renderers whose verdict the difference turns.
    void diff()
    {
        // The two lists swap "Radeon HD 3000" and "GeForce 210", which must not show up as a
        // difference. What really changes is the third line of each.
        const QString oldList =
            writeFile(QStringLiteral("old.txt"), "Radeon HD 3000\nGeForce 210\nIntel HD 2000\n");
        const QString newList =
            writeFile(QStringLiteral("new.txt"), "GeForce 210\nRadeon HD 3000\nGeForce 8800\n");
        // The Radeon is blocked by both lists, although from another line, so its verdict does not
        // turn and it must be missing from the output.
        const QString renderers = writeFile(QStringLiteral("renderers.txt"),
                                            "NVIDIA GeForce 8800 GT\nIntel HD 2000\nAMD Radeon HD 3000\n");
        Result result = runTool({QStringLiteral("list"), QStringLiteral("diff"), oldList, newList,
                                 QStringLiteral("--renderers"), renderers});
        QCOMPARE(result.exitCode, 1);
        // The full output in its order: removed entries, added entries, then the changed verdicts
        // in the order of the renderers file. A removed entry is named with its place in the old
        // list, an added one with its place in the new.
        QCOMPARE(result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{
                     QStringLiteral("- %1:3: 'Intel HD 2000'").arg(oldList),
                     QStringLiteral("+ %1:3: 'GeForce 8800'").arg(newList),
                     QStringLiteral("'NVIDIA GeForce 8800 GT': not blocked -> blocked by %1:3 'GeForce 8800'")
                         .arg(newList),
                     QStringLiteral("'Intel HD 2000': blocked by %1:3 'Intel HD 2000' -> not blocked")
                         .arg(oldList)}));
        // Reordering changes nothing the check does.
        result = runTool({QStringLiteral("list"), QStringLiteral("diff"), oldList, oldList});
        // The same path is given as old and new here, so there is nothing to remove or add and the
        // status is 0.
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QStringLiteral("no change\n"));
    }

    // Nothing but a regular file is read, so a FIFO or a device never stalls the tool.
    void unreadableFile_data()
    {
        // Makes eight rows, four kinds of path for each of the two actions, so lint and match are
        // held to the same refusals.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
        // mkfifo fails on a path that exists, hence the check before it. Opening a FIFO for
        // reading normally waits for a writer, and none ever comes here, so a tool that simply
        // opened it would hang.
        if (!QFileInfo::exists(fifo))
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        for (const QString& action : {QStringLiteral("lint"), QStringLiteral("match")}) {
            QTest::addRow("%s missing", qPrintable(action)) << action << "/nonexistent/list"
                                                            << "it cannot be opened for reading";
            QTest::addRow("%s FIFO", qPrintable(action)) << action << fifo << "it is not a regular file";
            // A read of /dev/zero never reaches an end, so it has to be refused for its type and
            // not for its size.
            QTest::addRow("%s /dev/zero", qPrintable(action)) << action << "/dev/zero"
                                                              << "it is not a regular file";
            QTest::addRow("%s directory", qPrintable(action))
                << action << m_dir.path() << "it is not a regular file";
        }
    }

    // Expects the complete message and nothing else on standard error, so the wording is fixed for
    // both actions.
    void unreadableFile()
    {
        QFETCH(QString, action);
        QFETCH(QString, path);
        QFETCH(QString, reason);
        QStringList arguments{QStringLiteral("list"), action, path};
        // match also gets a renderer to ask about, which leaves the file as the one thing wrong
        // with the command.
        if (action == QLatin1String("match"))
            arguments << QStringLiteral("llvmpipe");
        const Result result = runTool(arguments);
        QCOMPARE(result.exitCode, 3);
        QCOMPARE(result.err, QStringLiteral("opengl-check: cannot read %1: %2\n").arg(path, reason));
    }

    // The tools answer about the lists the check can take: a larger one is refused before it is
    // read into memory (standard input once it has sent more), and standard input is read once.
    void boundedInputs_data()
    {
        // The arguments leave out the leading "list", which boundedInputs() adds.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("oversizedInput"); // standard input: one byte more than the check reads
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output"); // the start of stdout (exit 0 or 1) or stderr
        // Made once and named in several rows. The file has 3221225472 bytes, and the expected
        // text takes the number from the file itself so that it follows a change in the helper.
        const QString big = oversizedFile();
        const QString size = QString::number(QFileInfo(big).size());
        // Taken from the build's constant, so the expected messages follow a change of the limit.
        const QString cap = QString::number(checkedMaxBytes);
        const QString small = writeFile(QStringLiteral("small.txt"), "GeForce 210\n");
        // For lint a list that is too large is a finding: it goes to standard output with a
        // summary and status 1. match and diff cannot answer without the list, so for them the
        // same file is a failure with status 3.
        QTest::newRow("lint, file") << QStringList{"lint", big} << false << 1
                                    << big + QStringLiteral(": error: size: ") + size +
                                           QStringLiteral(" bytes: the check reads no list larger than ") +
                                           cap +
                                           QStringLiteral(
                                               " bytes and ignores this one; nothing else in it was "
                                               "checked\n") +
                                           big + QStringLiteral(": 1 error, 0 warnings, 0 notes\n");
        // A stream has no size to ask for. The tool knows only that the limit was passed, so the
        // message says "more than" instead of giving a number.
        QTest::newRow("lint, standard input")
            << QStringList{"lint", "-"} << true << 1
            << QStringLiteral("-: error: size: more than ") + cap + QStringLiteral(" bytes: the check");
        // The shared end of the refusals by match and diff, whether the input is a list, the
        // renderers or standard input.
        const QString tooLarge =
            QStringLiteral(": it is larger than the ") + cap + QStringLiteral(" bytes the check reads\n");
        QTest::newRow("match, file") << QStringList{"match", big, "llvmpipe"} << false << 3
                                     << QStringLiteral("opengl-check: cannot read ") + big + tooLarge;
        QTest::newRow("match, standard input")
            << QStringList{"match", "-", "llvmpipe"} << true << 3
            << QStringLiteral("opengl-check: cannot read standard input") + tooLarge;
        QTest::newRow("diff, new file") << QStringList{"diff", small, big} << false << 3
                                        << QStringLiteral("opengl-check: cannot read ") + big + tooLarge;
        // The limit holds for the file of renderers as well; the list itself is small here, so the
        // refusal must name the other file.
        QTest::newRow("renderers file") << QStringList{"match", small, "--renderers", big} << false << 3
                                        << QStringLiteral("opengl-check: cannot read ") + big + tooLarge;
        // Standard input can be read through once, so a second "-" would find nothing left. The
        // tool refuses that as a usage error, status 2, whichever two places ask for it.
        const QString once = QStringLiteral("opengl-check: standard input (-) can be given only once\n");
        QTest::newRow("diff - -") << QStringList{"diff", "-", "-"} << false << 2 << once;
        QTest::newRow("match - --renderers -")
            << QStringList{"match", "-", "--renderers", "-"} << false << 2 << once;
        QTest::newRow("lint - --renderers -")
            << QStringList{"lint", "-", "--renderers", "-"} << false << 2 << once;
        // The new list and the renderers compete here, which shows that the rule spans arguments
        // and options.
        QTest::newRow("diff with renderers -")
            << QStringList{"diff", small, "-", "--renderers", "-"} << false << 2 << once;
        // A renderer string "-" is text, not standard input.
        QTest::newRow("match - with the renderer '-'")
            << QStringList{"match", "-", "-"} << false << 0 << QStringLiteral("'-' is not blocked by -\n");
    }

    // Feeds standard input in each row, also in those that name files only.
    void boundedInputs()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, oversizedInput);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        ToolRun run;
        run.arguments = QStringList{QStringLiteral("list")} + arguments;
        // One byte over the limit is the smallest input that must be refused, so a limit that is
        // off by one shows up here. The cast is for the constructors of QByteArray that take an
        // int as size.
        run.input = oversizedInput ? QByteArray(int(checkedMaxBytes) + 1, 'x') : QByteArray("GeForce 210\n");
        const Result result = runTool(run);
        QCOMPARE(result.exitCode, exitCode);
        // Status 0 or 1 means that the tool has answered, on standard output; with 2 or 3 it has
        // refused, and the reason is on standard error.
        const QString& text = exitCode == 0 || exitCode == 1 ? result.out : result.err;
        QVERIFY2(text.startsWith(output), qPrintable(text));
    }

    // Uses "-" first as the list and then as the renderers. The one ToolRun is changed from step
    // to step, so what a step does not set again carries over.
    void standardInput()
    {
        const QByteArray list("GeForce 210\nGeForce 210 Ti\n");
        ToolRun run;
        run.arguments = QStringList{QStringLiteral("list"), QStringLiteral("lint"), QStringLiteral("-")};
        run.input = list;
        Result result = runTool(run);
        QCOMPARE(result.exitCode, 0);
        // Where a file's path would stand, the messages show "-".
        QVERIFY2(result.out.startsWith(
                     QLatin1String("-:2: note: redundant: 'GeForce 210 Ti' is redundant: line 1")),
                 qPrintable(result.out));
        // Only the arguments change; run.input still holds the list.
        run.arguments = QStringList{QStringLiteral("list"), QStringLiteral("match"), QStringLiteral("-"),
                                    QStringLiteral("NVIDIA GeForce 210")};
        result = runTool(run);
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QStringLiteral("-:1: 'GeForce 210' blocks 'NVIDIA GeForce 210'\n"));
        // The renderers can come on standard input too.
        run.arguments = QStringList{QStringLiteral("list"), QStringLiteral("match"),
                                    writeFile(QStringLiteral("stdin.txt"), list),
                                    QStringLiteral("--renderers"), QStringLiteral("-")};
        // The list now comes from a file, so standard input must be replaced, or the list's own
        // entries would be taken for renderers.
        run.input = "NVIDIA GeForce 210\nllvmpipe\n";
        result = runTool(run);
        QCOMPARE(result.exitCode, 1);
        // The verdicts follow the order of the input, so the one for llvmpipe is last.
        QVERIFY2(result.out.endsWith(QLatin1String("'llvmpipe': not blocked\n")), qPrintable(result.out));
    }

    // A list can carry terminal escape sequences; none reaches the terminal as it is.
    void outputIsEscaped()
    {
        // The first entry sets a terminal's title if it is printed raw: ESC ]0; starts the
        // sequence and BEL ends it.
        const QString path =
            writeFile(QStringLiteral("escapes.txt"), "Radeon \x1b]0;owned\x07 HD\nGe\\Force\n");
        Result result = runTool({QStringLiteral("list"), QStringLiteral("lint"), path});
        QCOMPARE(result.exitCode, 1);
        // "Radeon " fills columns 1 to 7, so the ESC is at column 8. The BEL further on gets no
        // finding of its own at the start of the line; only the first place is named.
        QVERIFY2(result.out.startsWith(
                     path + QStringLiteral(":1: error: control: 'Radeon \\x1b]0;owned\\x07 HD' "
                                           "holds control or invisible characters, first at column 8")),
                 qPrintable(result.out));
        // The renderer carries the same raw bytes as the entry and is blocked by it, status 1.
        // Matching therefore works on the text as read, and escaping belongs to the printing
        // alone.
        result = runTool({QStringLiteral("list"), QStringLiteral("match"), path,
                          QStringLiteral("AMD Radeon \x1b]0;owned\x07 HD 7000")});
        QCOMPARE(result.exitCode, 1);
        // Looks for the raw characters anywhere in the output, so both the entry and the renderer
        // are covered.
        QVERIFY(!result.out.contains(QChar(0x1b)) && !result.out.contains(QChar(0x07)));
        QVERIFY2(result.out.contains(QLatin1String("blocks 'AMD Radeon \\x1b]0;owned\\x07 HD 7000'")),
                 qPrintable(result.out));
    }

    // An entry or a renderer that ends its quoted field early cannot forge the fields after it.
    void fieldsCannotBeForged_data()
    {
        // No arguments after the path means that the row is for lint.
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("arguments"); // after the list's path
        QTest::addColumn<QString>("line");          // after the list's path
        // Printed raw, this entry would read as 'Radeon' blocks 'x' and pass for a complete line
        // of its own. With the quote inside a field written as \x27, only the tool's own quotes
        // end a field.
        QTest::newRow("match, one renderer")
            << QByteArray("Radeon' blocks 'x\n") << QStringList{"AMD Radeon' blocks 'x HD"}
            << QStringLiteral(":1: 'Radeon\\x27 blocks \\x27x' blocks 'AMD Radeon\\x27 blocks \\x27x HD'\n");
        QTest::newRow("match, verdicts")
            << QByteArray("GeForce\n") << QStringList{"GeForce': not blocked", "llvmpipe"}
            << QStringLiteral("'GeForce\\x27: not blocked': blocked by %1:1 'GeForce'\n"
                              "'llvmpipe': not blocked\n");
        QTest::newRow("lint, duplicate")
            << QByteArray("GPU' repeats line 9\nGPU' repeats line 9\n") << QStringList{}
            << QStringLiteral(":2: note: duplicate: 'GPU\\x27 repeats line 9' repeats line 1\n");
    }

    // Puts together the command and the expected start of the output from the number of arguments
    // alone.
    void fieldsCannotBeForged()
    {
        QFETCH(QByteArray, list);
        QFETCH(QStringList, arguments);
        QFETCH(QString, line);
        const QString path = writeFile(QStringLiteral("forged.txt"), list);
        const bool lint = arguments.isEmpty();
        const Result result =
            runTool(QStringList{QStringLiteral("list"),
                                lint ? QStringLiteral("lint") : QStringLiteral("match"), path} +
                    arguments);
        // Both answers are fine here, because the duplicate is a note with status 0 while the
        // match rows are blocked with status 1. Only a refusal would leave nothing to compare.
        QVERIFY2(result.exitCode == 0 || result.exitCode == 1, qPrintable(result.err));
        // lint and a match of one renderer begin their lines with the path. With two renderers the
        // line begins with the renderer, and the path comes in through %1.
        const QString expected = (lint || arguments.size() == 1 ? path : QString()) + line.arg(path);
        QVERIFY2(result.out.startsWith(expected), qPrintable(result.out));
    }

    // The list tools need no display, not even a working one.
    // Each action explains itself: its own usage, description and options, and nothing of the
    // others; the overview points at them.
    void eachActionHasItsOwnHelp_data()
    {
        // The texts under "absent" are searched for in the whole help, inside longer words too.
        // The help of lint can therefore not use "matches", nor that of match "different", without
        // failing here.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("lint") << QStringList{"list", "lint", "--help"}
                              << QStringList{"Usage: opengl-check list [options] lint file",
                                             "reports each finding with its line",
                                             "only if case were ignored",
                                             "--json",
                                             "--renderers <file>",
                                             "1 a warning or an error found"}
                              << QStringList{"diff", "match", "[renderer...]"};
        QTest::newRow("match") << QStringList{"list", "match", "-h"}
                               << QStringList{"Usage: opengl-check list [options] match file [renderer...]",
                                              "contains it, with the same letter case",
                                              "with the first entry that blocks it and its line",
                                              "--renderers <file>", "1 a renderer blocked"}
                               << QStringList{"--json", "lint", "diff"};
        // The options may come before the action. The tool must take "renderers.txt" as the value
        // of --renderers and still find "match" as the action whose help is wanted.
        QTest::newRow("match, options first")
            << QStringList{"list", "--renderers", "renderers.txt", "match", "--help"}
            << QStringList{"Usage: opengl-check list [options] match file [renderer...]"}
            << QStringList{"--json"};
        QTest::newRow("diff") << QStringList{"list", "diff", "--help"}
                              << QStringList{"Usage: opengl-check list [options] diff old new",
                                             "each entry removed from OLD (-) and added in NEW (+)",
                                             "whose verdict the change turns",
                                             "OLD and NEW are each a regular file", "1 the lists differ"}
                              << QStringList{"--json", "lint", "[renderer...]"};
        // The overview names all three actions, so it has nothing that must be absent.
        QTest::newRow("overview") << QStringList{"list", "--help"}
                                  << QStringList{"Usage: opengl-check list [options] lint|match|diff",
                                                 "  lint FILE", "  match FILE RENDERER...", "  diff OLD NEW",
                                                 "opengl-check list ACTION --help explains each."}
                                  << QStringList{};
    }

    // Asking for help is a success, with status 0 and the text on standard output. A failure
    // prints the whole help next to the text that is missing or unwanted.
    void eachActionHasItsOwnHelp()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const Result result = runTool(arguments);
        QCOMPARE(result.exitCode, 0);
        for (const QString& text : present)
            QVERIFY2(result.out.contains(text), qPrintable(text + QStringLiteral(" not in:\n") + result.out));
        for (const QString& text : absent)
            QVERIFY2(!result.out.contains(text), qPrintable(text + QStringLiteral(" in:\n") + result.out));
    }

    // An option of another action is a usage error, not silently ignored.
    void optionsOfAnotherActionAreRefused()
    {
        // One file on both sides would give status 0 and "no change", so the status 2 below can
        // come only from the option.
        const QString list = writeFile(QStringLiteral("options.txt"), "GeForce 210\n");
        const Result result =
            runTool({QStringLiteral("list"), QStringLiteral("diff"), list, list, QStringLiteral("--json")});
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(QLatin1String("Unknown option 'json'")), qPrintable(result.err));
        // The usage shown with the error must be that of diff, not the general one.
        QVERIFY2(result.err.contains(QLatin1String("Usage: opengl-check list [options] diff old new")),
                 qPrintable(result.err));
    }

    // Asks for a complete and successful lint under an environment that no graphical program could
    // start in.
    void noDisplayNeeded()
    {
        ToolRun run;
        run.arguments = QStringList{QStringLiteral("list"), QStringLiteral("lint"),
                                    writeFile(QStringLiteral("fine.txt"), "GeForce 210\n")};
        // DISPLAY names a server that is not expected to exist, so an attempt to connect would
        // fail. The null strings remove the other two variables; an offscreen platform set for the
        // test run would otherwise hide such an attempt.
        run.env = {{QStringLiteral("DISPLAY"), QStringLiteral(":987")},
                   {QStringLiteral("QT_QPA_PLATFORM"), QString()},
                   {QStringLiteral("WAYLAND_DISPLAY"), QString()}};
        const Result result = runTool(run);
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.endsWith(QLatin1String(": clean\n")), qPrintable(result.out + result.err));
    }

    // docs/block-list.md shows the output of these commands on the lists in docs/examples, as they are.
    void blockListPageShowsRealOutput_data()
    {
        // The paths are relative to the project's directory, because the page shows the commands
        // and their output with exactly these paths.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("lint") << QStringList{"lint", "docs/examples/DevicesList"};
        QTest::newRow("match") << QStringList{"match", "docs/examples/DevicesList",
                                              "NVIDIA GeForce 210 extra"};
        QTest::newRow("match renderers")
            << QStringList{"match", "docs/examples/DevicesList", "--renderers", "docs/examples/renderers"};
        QTest::newRow("diff") << QStringList{"diff", "docs/examples/DevicesList",
                                             "docs/examples/DevicesList.new", "--renderers",
                                             "docs/examples/renderers"};
    }

    // Ties the page to the program: a change of a message, of the summary or of an example list
    // fails here until the page shows the new output.
    void blockListPageShowsRealOutput()
    {
        QFETCH(QStringList, arguments);
        QFile readme(QStringLiteral(PROJECT_SOURCE_DIR "/docs/block-list.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(readme.readAll());
        ToolRun run;
        run.arguments = QStringList{QStringLiteral("list")} + arguments;
        // The relative paths of the arguments only resolve from here, and they come back in the
        // output in the same short form.
        run.workDir = QStringLiteral(PROJECT_SOURCE_DIR);
        const Result result = runTool(run);
        QVERIFY2(result.exitCode == 0 || result.exitCode == 1, qPrintable(result.err));
        // The page must hold the command line and directly after it the complete output, for
        // instance "$ opengl-check list lint docs/examples/DevicesList" and the lines that follow.
        // The renderer with blanks is one argument for the tool but needs quotes in a shell, so
        // they are added before the search.
        QVERIFY2(text.contains(QStringLiteral("$ opengl-check ") +
                               run.arguments.join(QLatin1Char(' '))
                                   .replace(QStringLiteral("NVIDIA GeForce 210 extra"),
                                            QStringLiteral("\"NVIDIA GeForce 210 extra\"")) +
                               QLatin1Char('\n') + result.out),
                 qPrintable(result.out));
    }

private:
    // The limit comes from the build and is not repeated here as a number.
    static constexpr qint64 checkedMaxBytes = OPENGLSWITCHER_BLOCK_LIST_MAX_BYTES;

    // A list far larger than the check reads, sparse, so it costs no disk: read whole it would
    // take gigabytes of memory.
    QString oversizedFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("oversized.txt"));
        QFile file(path);
        // "GeForce 210\n" is 12 bytes, and a shorter write means a full disk or the like. The
        // shift is done in 64 bits because 3 << 30 does not fit into a 32-bit int. qFatal ends the
        // run because the macros of Qt Test leave the function with a bare return, which one that
        // gives back a QString cannot have.
        if (!file.open(QIODevice::WriteOnly) || file.write("GeForce 210\n") != 12 ||
            !file.resize(qint64(3) << 30))
            qFatal("cannot make the oversized list %s", qPrintable(path));
        return path;
    }

    // Returns the path, so a call can stand directly among the arguments of a run. Names such as
    // "renderers.txt" come back in several tests, so each test has to write its file before it
    // runs the tool.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        return writeFixture(m_dir.path(), name, bytes);
    }

    // Created with the test object, so the _data functions can already put files into it.
    QTemporaryDir m_dir;
};

// A QCoreApplication is enough, so the test can run on a machine without a display, just as the
// list tools do.
QTEST_GUILESS_MAIN(tst_OpenglCheckList)
#include "tst_openglcheck_list.moc"
