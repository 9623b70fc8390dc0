/*
 * Checks a renderer block list for its maintainers and finds which of its entries block a given
 * renderer. Both functions walk the file through forEachDevicesListLine and decode each line with
 * devicesListEntry, counting lines from 1, blank ones included, so their numbers agree. The lint
 * first judges each line by itself and collects the entries that are not empty, then compares
 * those with one another, and last puts the findings in line order.
 */
#include "BlockListLint.h"

#include "DevicesList.h"

#include <QFile>
#include <QHash>
#include <QTextCodec>

#include <algorithm>

using namespace Norvane::App::detail;

namespace {

// Entries shorter than this occur in many renderer strings by accident.
constexpr int shortEntryLength = 3;

struct Entry
{
    int line;
    QString text;
};

// invalidChars counts what cannot be decoded, and remainingChars the bytes of a sequence cut off
// at the end: a line ending in the lone byte 0xC3 is rejected through the second count.
bool isValidUtf8(const QByteArray& bytes)
{
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

// Expects a line that differs from its simplified() form, so at least one of the three reasons
// applies. A tab between two words plus a final CR gives two reasons, joined by "and".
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
        .arg(what.join(QStringLiteral(" and ")), devicesListEntry(raw));
}

} // namespace

bool lintDevicesList(QFile& file, QList<LintFinding>& findings)
{
    QList<Entry> entries;
    int number = 0;
    const bool opened = forEachDevicesListLine(file, [&](const QByteArray& raw) {
        ++number;
        const QString entry = devicesListEntry(raw);
        const int nul = raw.indexOf('\0');
        if (nul >= 0)
            findings.append({number, QStringLiteral("nul"),
                             QStringLiteral("NUL byte at column %1: the entry ends there").arg(nul + 1)});
        if (!isValidUtf8(nul >= 0 ? raw.left(nul) : raw))
            findings.append({number, QStringLiteral("utf8"),
                             QStringLiteral("not valid UTF-8: it reads as '%1', with replacement characters")
                                 .arg(entry)});
        if (entry.isEmpty()) {
            findings.append({number, QStringLiteral("blank"), QStringLiteral("blank line (ignored)")});
            // Leaving here keeps blank lines out of the checks for short, repeated and contained
            // entries.
            return;
        }
        const QByteArray beforeNul = nul >= 0 ? raw.left(nul) : raw;
        if (beforeNul != beforeNul.simplified())
            findings.append({number, QStringLiteral("whitespace"), describeWhitespace(beforeNul)});
        if (entry.size() < shortEntryLength)
            findings.append(
                {number, QStringLiteral("short"),
                 QStringLiteral("'%1' is very short and blocks every renderer that contains it").arg(entry)});
        entries.append({number, entry});
    });
    if (!opened)
        return false;

    QHash<QString, int> firstLine;
    for (const Entry& entry : entries) {
        const auto seen = firstLine.constFind(entry.text);
        if (seen != firstLine.constEnd()) {
            findings.append({entry.line, QStringLiteral("duplicate"),
                             QStringLiteral("'%1' repeats line %2").arg(entry.text).arg(*seen)});
            continue;
        }
        firstLine.insert(entry.text, entry.line);
    }
    // An entry that contains another is redundant: the shorter one already blocks every renderer
    // the longer one would.
    for (const Entry& longer : entries) {
        for (const Entry& shorter : entries) {
            // The size test keeps an entry from matching itself or its exact duplicates, which are
            // reported above.
            if (shorter.text.size() >= longer.text.size() || !entryBlocks(shorter.text, longer.text))
                continue;
            findings.append(
                {longer.line, QStringLiteral("redundant"),
                 QStringLiteral("'%1' is redundant: line %2 ('%3') already blocks every renderer it blocks")
                     .arg(longer.text)
                     .arg(shorter.line)
                     .arg(shorter.text)});
            break;
        }
    }
    // Duplicate and redundant entries were appended after the whole file had been read. The stable
    // sort moves them to their lines and keeps the findings of one line in the order they were
    // made.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const LintFinding& a, const LintFinding& b) { return a.line < b.line; });
    return true;
}

bool matchDevicesList(QFile& file, const QString& renderer, QList<BlockingLine>& blocking)
{
    int number = 0;
    return forEachDevicesListLine(file, [&](const QByteArray& raw) {
        ++number;
        const QString entry = devicesListEntry(raw);
        if (!entry.isEmpty() && entryBlocks(entry, renderer))
            blocking.append({number, entry});
    });
}
