// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// Arbitrary bytes as a block-list file: reading must not crash, and what it reads must be what
// the format says. The input's first line is the renderer string, the rest is the file. The line
// splitter, fed the file in blocks of sizes taken from the renderer's bytes, must cut it exactly
// as a plain split at every LF does, the check's fast scan must find what reading every entry
// and matching it finds, and the renderer's substring automaton must say of entries, raw lines
// and pieces of the renderer what a plain substring search says.
//
// It reads the first 20,000 bytes of an input, which keeps it above a thousand inputs a second
// under the sanitizers: the file goes to the splitter in blocks of up to 9 kB, so its long lines
// still span blocks as they do in the reader's 64 KiB reads (which the unit tests cover at full
// size).

#include "BlockListEntries_p.h"
#include "BlockListFile_p.h"
#include "BlockListLineSplitter_p.h"
#include "BlockListRendererSubstrings_p.h"
#include "BlockListScan_p.h"

#include "FuzzerFlags.h"
#include "support/ReferenceReading.h"

#include "BlockList_p.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Norvane::BlockList;

namespace {

constexpr std::size_t maxInputBytes = 20000;

const QString& listPath()
{
    // /dev/shm keeps the millions of writes in memory where it exists.
    // Removed when the program ends, also after a replay of the corpus in ctest.
    static const QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                       ? QStringLiteral("/dev/shm/fuzz_devices_list-XXXXXX")
                                       : QDir::tempPath() + QStringLiteral("/fuzz_devices_list-XXXXXX"));
    static const QString path = dir.filePath(QStringLiteral("DevicesList"));
    return path;
}

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool isAsciiSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\v') || c == QLatin1Char('\f') || c == QLatin1Char('\r');
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::setDefaultFlags(argc, argv, {fuzzing::maxLenFlag(maxInputBytes)});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data),
                           static_cast<int>(std::min(size, maxInputBytes)));
    const int split = input.indexOf('\n');
    // Drivers name their renderer in well under a hundred bytes; a first line of tens of kilobytes
    // would only hold the fuzzer in the reference search over the renderer's pieces (hundreds of
    // milliseconds an input), so the renderer is its first 2 KiB.
    const QString renderer = QString::fromUtf8((split < 0 ? input : input.left(split)).left(2048));
    const QByteArray bytes = split < 0 ? QByteArray() : input.mid(split + 1);

    {
        QFile out(listPath());
        require(out.open(QIODevice::WriteOnly));
        require(out.write(bytes) == bytes.size());
    }
    // The lines, whatever blocks they arrive in.
    QList<QByteArray> expectedLines = bytes.split('\n');
    if (bytes.isEmpty() || bytes.endsWith('\n'))
        expectedLines.removeLast();
    QList<QByteArray> lines;
    DevicesListLineSplitter splitter;
    const QByteArray sizes = split < 0 ? QByteArray() : input.left(split);
    for (int offset = 0, i = 0; offset < bytes.size(); ++i) {
        const int block = sizes.isEmpty() ? 65536 : 1 + std::uint8_t(sizes.at(i % sizes.size())) * 37;
        const int size = std::min(block, int(bytes.size()) - offset);
        splitter.feed(bytes.constData() + offset, size, [&lines](const char* line, qsizetype length) {
            lines.append(QByteArray(line, int(length)));
        });
        offset += size;
    }
    splitter.finish(
        [&lines](const char* line, qsizetype length) { lines.append(QByteArray(line, int(length))); });
    require(lines == expectedLines);

    QList<QString> entries;
    QList<int> entryLines;
    require(readDevicesList(listPath(), entries, devicesListMaxBytes, &entryLines));
    require(entries.size() <= bytes.count('\n') + 1);

    for (const QString& entry : entries) {
        require(!entry.isEmpty());
        require(!isAsciiSpace(entry.front()));
        require(!entry.contains(QLatin1String("  ")) && !entry.contains(QChar(0)));
        for (const QChar c : entry)
            require(c == QLatin1Char(' ') || !isAsciiSpace(c));
        // An entry reads back as itself; only a line cut at a NUL right after a blank keeps that
        // blank at its end (the line is simplified before it is cut).
        QString expected = entry;
        if (expected.endsWith(QLatin1Char(' ')))
            expected.chop(1);
        require(Norvane::BlockList::entryOf(entry.toUtf8()) == expected);
    }

    // The module's reader gives the reference reading's entries.
    const QList<reference::Entry> referenceEntries = reference::entriesOf(bytes);
    require(referenceEntries.size() == entries.size());
    for (int i = 0; i < entries.size(); ++i)
        require(referenceEntries.at(i).text == entries.at(i));

    // The match is the first entry that occurs in the renderer string.
    const int match = reference::firstBlockingEntry(entries, renderer);

    // The check's fast scan gives what the straightforward reading gives, on every input.
    const DevicesListMatch scanned = scanDevicesList(bytes, renderer);
    require(scanned.entryCount == entries.size());
    require(scanned.matchedEntry == match);
    if (match >= 0) {
        require(scanned.matchedText == entries.at(match));
        require(scanned.matchedLine == entryLines.at(match));
        require(scanned.matchedLine == referenceEntries.at(match).line);
    }
    // The automaton behind the scan, on its own: entries, raw lines and pieces of the renderer,
    // bounded in number so that a long renderer keeps the fuzzer fast (the scan's comparison
    // with the reference above covers every entry).
    const QByteArray rendererBytes = renderer.toUtf8();
    const RendererSubstrings substrings(rendererBytes);
    for (int i = 0; i < std::min(int(entries.size()), 16); ++i) {
        const QByteArray text = entries.at(i).toUtf8();
        require(substrings.contains(text.constData(), text.size()) == renderer.contains(entries.at(i)));
    }
    for (int i = 0; i < std::min(int(lines.size()), 16); ++i)
        require(substrings.contains(lines.at(i).constData(), lines.at(i).size()) ==
                rendererBytes.contains(lines.at(i)));
    for (int from = 0; from < rendererBytes.size(); from = 2 * from + 1)
        for (const int length : {1, 7, int(rendererBytes.size()) - from})
            require(substrings.contains(rendererBytes.constData() + from,
                                        std::min(length, int(rendererBytes.size()) - from)));
    require(substrings.contains(rendererBytes.constData(), rendererBytes.size()));
    const QByteArray longer = rendererBytes + '\x01';
    require(!substrings.contains(longer.constData(), longer.size()));

    QByteArray read;
    require(readDevicesListFile(listPath(), devicesListMaxBytes, read) == ListFileError::NoError &&
            read == bytes);
    return 0;
}
