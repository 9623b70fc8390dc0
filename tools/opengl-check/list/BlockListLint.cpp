// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListLint.h"

#include "ListEntries.h"
#include "Printable.h"

#include "BlockList_p.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QStringDecoder>
#else
#include <QTextCodec>
#endif

#include <algorithm>

using namespace Norvane::BlockList;

namespace OpenglCheck {

namespace {

// Entries shorter than this occur in many renderer strings by accident.
constexpr int shortEntryLength = 3;

bool isValidUtf8(const QByteArray& bytes)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Stateless: a sequence cut at the end of the line is an error too, not a state to carry on.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // In Qt 6 decode() only returns a lazy object; the conversion to QString is what runs the
    // decoder. Without this variable hasError() would be asked before a byte was read, and would
    // find no error.
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
#else
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // invalidChars counts broken sequences, and remainingChars the bytes of one cut off by the end
    // of the line. A line ending in the first two bytes of a three-byte character fails by the
    // second count alone.
    return state.invalidChars == 0 && state.remainingChars == 0;
#endif
}

// Each test works on what the one before has peeled off, so a CR is not reported again as a blank
// at the end. "Foo  Bar \r" gets all three remarks: the CR, the blank before it and the double
// blank inside. The caller passes only lines that differ from their simplified form, so at least
// one remark applies.
QString describeWhitespace(const QByteArray& raw)
{
    QStringList what;
    if (raw.endsWith('\r'))
        what << QStringLiteral("a CR line end");
    const QByteArray withoutCr = raw.endsWith('\r') ? raw.left(raw.size() - 1) : raw;
    if (withoutCr != withoutCr.trimmed())
        what << QStringLiteral("blanks at the start or end");
    if (withoutCr.trimmed() != withoutCr.simplified())
        what << QStringLiteral("runs of blanks or tabs inside");
    return QStringLiteral("the line has %1; it reads as '%2'")
        .arg(what.join(QStringLiteral(" and ")), printableField(entryOf(raw)));
}

// The findings of one line on its own; the entry goes to entries unless the line is blank.
void lintLine(const Line& line, QList<LintFinding>& findings, QVector<ListEntry>& entries)
{
    const int number = line.number;
    const QByteArray& raw = line.bytes;
    const QString& entry = line.entry;
    // Columns count from 1. In "Foo\0bar" the NUL is at index 3 and reported at column 4, and only
    // "Foo" goes through the UTF-8 and whitespace tests, as the rest is not part of the entry.
    const int nul = raw.indexOf('\0');
    const QByteArray beforeNul = nul >= 0 ? raw.left(nul) : raw;
    if (nul >= 0)
        findings.append({number, LintFinding::Warning, QStringLiteral("nul"),
                         QStringLiteral("NUL byte at column %1: the entry ends there").arg(nul + 1)});
    if (!isValidUtf8(beforeNul))
        findings.append({number, LintFinding::Warning, QStringLiteral("utf8"),
                         QStringLiteral("not valid UTF-8: it reads as '%1', with replacement characters")
                             .arg(printableField(entry))});
    // Returning here keeps empty texts out of the entries. Any text contains an empty one, so a
    // single blank line would otherwise make the other entries look redundant.
    if (entry.isEmpty()) {
        findings.append(
            {number, LintFinding::Note, QStringLiteral("blank"), QStringLiteral("blank line (ignored)")});
        return;
    }
    // A CR counts as whitespace to simplified(), so a file with Windows line ends gets this note
    // on each line that has an entry.
    if (beforeNul != beforeNul.simplified())
        findings.append(
            {number, LintFinding::Note, QStringLiteral("whitespace"), describeWhitespace(beforeNul)});
    // A column of zero means that nothing was found and skips the finding, so columns count from 1
    // here as well.
    if (const int control = firstEscapedColumn(entry))
        findings.append({number, LintFinding::Error, QStringLiteral("control"),
                         QStringLiteral("'%1' holds control or invisible characters, first at column %2; "
                                        "no renderer name has them")
                             .arg(printableField(entry))
                             .arg(control)});
    // An error does not end the work on the line: the entry still goes into the list and is
    // compared with the others. The distance from the start is counted from 0, hence the 1 added
    // for the column.
    const auto blank = std::find_if(entry.begin(), entry.end(), isOtherBlank);
    if (blank != entry.end())
        findings.append({number, LintFinding::Error, QStringLiteral("blank-char"),
                         QStringLiteral("'%1' holds a non-breaking or other unusual blank at column %2; no "
                                        "renderer name has it, so the entry never matches")
                             .arg(printableField(entry))
                             .arg(blank - entry.begin() + 1)});
    // Only lengths 1 and 2 get here, as blank lines have returned above: "HD" is reported, "AMD"
    // is not. The length is in UTF-16 units.
    if (entry.size() < shortEntryLength)
        findings.append({number, LintFinding::Warning, QStringLiteral("short"),
                         QStringLiteral("'%1' is very short and blocks every renderer that contains it")
                             .arg(printableField(entry))});
    // The line number travels with the text, because skipped blank lines make an entry's index
    // differ from its line.
    entries.append({number, entry});
}

// An entry that contains another is redundant: the shorter one already blocks every renderer the
// longer one would. Reports the first such line, as duplicates report the first copy.
void findRedundantEntries(const QVector<ListEntry>& entries, QList<LintFinding>& findings)
{
    QHash<QString, int> distinctIndex; // text -> its index in distinct
    // Points into entries, which must not change while this function runs. distinct and patterns
    // grow together, so one index, the one kept in distinctIndex, serves both.
    QVector<const ListEntry*> distinct;
    QList<QByteArray> patterns;
    for (const ListEntry& entry : entries) {
        const auto seen = distinctIndex.constFind(entry.text);
        if (seen != distinctIndex.constEnd()) {
            findings.append({entry.line, LintFinding::Note, QStringLiteral("duplicate"),
                             QStringLiteral("'%1' repeats line %2")
                                 .arg(printableField(entry.text))
                                 .arg(distinct.at(*seen)->line)});
            continue;
        }
        distinctIndex.insert(entry.text, distinct.size());
        distinct.append(&entry);
        patterns.append(entry.text.toUtf8());
    }

    // Distinct texts in the order of their first lines, so the smallest index is the first line.
    const EntryAutomaton finder(patterns);
    // Worked out once for each distinct text, so copies cost only a hash lookup below. This relies
    // on firstContainedIn not counting the pattern itself, or every entry would come out as
    // redundant.
    QList<int> containedIn;
    containedIn.reserve(patterns.size());
    for (const QByteArray& pattern : patterns)
        containedIn.append(finder.firstContainedIn(pattern));
    for (const ListEntry& entry : entries) {
        const int contained = containedIn.at(distinctIndex.value(entry.text));
        if (contained < 0)
            continue;
        const ListEntry& shorter = *distinct.at(contained);
        findings.append(
            {entry.line, LintFinding::Note, QStringLiteral("redundant"),
             QStringLiteral("'%1' is redundant: line %2 ('%3') already blocks every renderer it blocks")
                 .arg(printableField(entry.text))
                 .arg(shorter.line)
                 .arg(printableField(shorter.text))});
    }
}

// Entries that would block a known renderer if case were ignored, but block none as it is: the
// check compares case-sensitively, so they are likely mistyped.
void findCaseMismatches(const QVector<ListEntry>& entries, const QStringList& renderers,
                        QList<LintFinding>& findings)
{
    // Keeps the order and the copies of entries, because the index the finder hands back is used
    // for entries.at() as well. Both sides are case-folded, then matched as UTF-8 bytes.
    QList<QByteArray> folded;
    folded.reserve(entries.size());
    for (const ListEntry& entry : entries)
        folded.append(entry.text.toCaseFolded().toUtf8());
    const EntryAutomaton finder(folded);
    // Holds the indexes already reported, so that an entry gets at most one hint however many
    // renderers it would match.
    QSet<int> hinted;
    for (const QString& renderer : renderers)
        finder.forEachIn(renderer.toCaseFolded().toUtf8(), [&](int index) {
            if (hinted.contains(index) || entryBlocks(entries.at(index).text, renderer))
                return;
            hinted.insert(index);
            findings.append({entries.at(index).line, LintFinding::Note, QStringLiteral("case"),
                             QStringLiteral("'%1' would block '%2' if case were ignored; the check compares "
                                            "case-sensitively")
                                 .arg(printableField(entries.at(index).text), printableField(renderer))});
        });
}

} // namespace

const char* severityName(LintFinding::Severity severity)
{
    // There is no default case, so that compilers which check enum switches can warn when a
    // severity is added. The return below the switch covers values outside the enum.
    switch (severity) {
    case LintFinding::Note:
        return "note";
    case LintFinding::Warning:
        return "warning";
    case LintFinding::Error:
        return "error";
    }
    return "error";
}

FileError lintDevicesList(const QString& path, QList<LintFinding>& findings, const QStringList& renderers)
{
    QVector<ListEntry> entries;
    // Filled apart from the caller's list: when reading fails or the list proves too large midway,
    // the findings made until then are dropped with it.
    QList<LintFinding> found;
    qint64 bytes = 0;
    const FileError error = forEachListLine(
        path, [&](const Line& line) { lintLine(line, found, entries); }, &bytes);
    if (error == FileError::TooLarge) {
        // Refused before it was read (standard input as soon as it sent more): the check ignores
        // the whole list, so nothing in it matters, and nothing of it is held in memory.
        const qint64 checkedMaxBytes = checkedListMaxBytes();
        // Standard input has no size to ask for, and QFileInfo would look for a file named "-", so
        // only the bound it went past is given.
        const QString size = isStandardInput(path) ? QStringLiteral("more than %1 bytes").arg(checkedMaxBytes)
                                                   : QStringLiteral("%1 bytes").arg(QFileInfo(path).size());
        findings.append({0, LintFinding::Error, QStringLiteral("size"),
                         QStringLiteral("%1: the check reads no list larger than %2 bytes and ignores "
                                        "this one; nothing else in it was checked")
                             .arg(size)
                             .arg(checkedMaxBytes)});
        // Being too large is a finding about the list, not a failure to read it, so the caller
        // gets the one finding and no error.
        return FileError::NoError;
    }
    if (error != FileError::NoError)
        return error;
    findings += found;
    found.clear();
    // Blank lines are not entries, so a file made up of them gets this warning besides a note for
    // each line.
    if (entries.isEmpty())
        findings.append({0, LintFinding::Warning, QStringLiteral("empty"),
                         QStringLiteral("the list has no entries: it blocks nothing")});
    findRedundantEntries(entries, findings);
    if (!renderers.isEmpty())
        findCaseMismatches(entries, renderers, findings);
    std::stable_sort(findings.begin(), findings.end(),
                     [](const LintFinding& a, const LintFinding& b) { return a.line < b.line; });
    return FileError::NoError;
}

} // namespace OpenglCheck
