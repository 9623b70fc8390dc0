// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The check's fast scan against the reference reading, on the inputs where its prefilter decides
// (the first two bytes of an entry, compared with the renderer's before anything else) and where
// its walk through the renderer's substrings does: blanks inside and at the end of a line, a NUL,
// bytes beyond ASCII part-way, a renderer made of repeats and one of thousands of characters.

#include "support/ReferenceReading.h"

#include "BlockListScan_p.h"

#include <QtTest>

namespace BlockList = Norvane::BlockList;

class tst_BlockListScan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void agreesWithTheReference_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QByteArray>("renderer");
        QTest::addColumn<int>("blockingLine"); // 0: not blocked

        // One-letter entries: there is no second byte to compare.
        QTest::newRow("one letter") << QByteArray("Z\nR\n") << QByteArray("AMD Radeon") << 2;
        QTest::newRow("one letter, absent") << QByteArray("Z\n") << QByteArray("AMD Radeon") << 0;
        QTest::newRow("one letter, last line without LF")
            << QByteArray("Z\nR") << QByteArray("AMD Radeon") << 2;
        QTest::newRow("one letter before a blank") << QByteArray("R \n") << QByteArray("AMD Radeon") << 1;
        QTest::newRow("one letter before a CR") << QByteArray("R\r\n") << QByteArray("AMD Radeon") << 1;
        // A blank or tab as the second byte is a space once the line is simplified.
        QTest::newRow("tab second") << QByteArray("R\t9 290\n") << QByteArray("AMD Radeon R 9 290") << 1;
        QTest::newRow("two blanks second")
            << QByteArray("R  9 290\n") << QByteArray("AMD Radeon R 9 290") << 1;
        QTest::newRow("VT second") << QByteArray("R\v9\n") << QByteArray("AMD Radeon R 9") << 1;
        QTest::newRow("FF second") << QByteArray("R\f9\n") << QByteArray("AMD Radeon R 9") << 1;
        QTest::newRow("CR second") << QByteArray("R\r9\n") << QByteArray("AMD Radeon R 9") << 1;
        QTest::newRow("tab second, renderer without the space")
            << QByteArray("R\t9\n") << QByteArray("AMD Radeon R9") << 0;
        QTest::newRow("pair absent") << QByteArray("Rx\n") << QByteArray("AMD Radeon R 9") << 0;
        QTest::newRow("pair present elsewhere") << QByteArray("on R\n") << QByteArray("AMD Radeon R 9") << 1;
        QTest::newRow("leading blanks") << QByteArray(" \t R9\n") << QByteArray("R9 Fury") << 1;
        // NUL ends the entry: second byte NUL leaves one letter, first byte NUL nothing.
        QTest::newRow("NUL second") << QByteArray("R\0xyz\n", 6) << QByteArray("AMD Radeon") << 1;
        QTest::newRow("NUL first") << QByteArray("\0Radeon\nGeForce\n", 15) << QByteArray("AMD Radeon") << 0;
        // Simplified before it is cut, so the blank before the NUL stays: "R " is the entry.
        QTest::newRow("NUL after a blank") << QByteArray("R \0x\n", 5) << QByteArray("AMD Radeon") << 0;
        QTest::newRow("NUL after a blank, blocking")
            << QByteArray("R \0x\n", 5) << QByteArray("AMD R 9") << 1;
        // Non-ASCII first or second bytes are decoded, not prefiltered.
        QTest::newRow("non-ASCII first") << QByteArray("\xc3\x84 GPU\n") << QByteArray("\xc3\x84 GPU 1") << 1;
        QTest::newRow("non-ASCII second") << QByteArray("R\xc3\x84\n") << QByteArray("AMD R\xc3\x84") << 1;
        QTest::newRow("non-ASCII first, absent") << QByteArray("\xc3\x96\n") << QByteArray("\xc3\x84") << 0;
        QTest::newRow("invalid UTF-8 first") << QByteArray("\xffR\n") << QByteArray("X \xffR") << 1;
        QTest::newRow("invalid UTF-8 against valid") << QByteArray("\xff\n") << QByteArray("\xc3\x84") << 0;
        // CR LF line ends: the CR is blank, so it leaves the entry.
        QTest::newRow("CR LF") << QByteArray("GeForce\r\nRadeon\r\n") << QByteArray("Radeon R9") << 2;
        QTest::newRow("CR LF, blank lines") << QByteArray("\r\n\r\nR9\r\n") << QByteArray("Radeon R9") << 3;
        // The count goes on after the first match.
        QTest::newRow("entries after the match")
            << QByteArray("R\nX\n\nY\n") << QByteArray("AMD Radeon") << 1;
        QTest::newRow("empty renderer") << QByteArray("x\n") << QByteArray() << 0;
        // The walk: each inner run of blanks is one space, blanks at the end are nothing.
        QTest::newRow("inner run of blanks") << QByteArray("HD \t  3000\n") << QByteArray("AMD HD 3000") << 1;
        QTest::newRow("inner run, renderer with two")
            << QByteArray("HD  3000\n") << QByteArray("HD  3000") << 0;
        QTest::newRow("trailing blanks") << QByteArray("HD 3000 \t\r\n") << QByteArray("Radeon HD 3000") << 1;
        QTest::newRow("NUL after a run, blocking") << QByteArray("HD \t\0x\n", 7) << QByteArray("HD 3") << 1;
        QTest::newRow("NUL after a run, at the end")
            << QByteArray("HD \t\0x\n", 7) << QByteArray("AMD HD") << 0;
        QTest::newRow("lost before a non-ASCII byte")
            << QByteArray("HX\xc3\x84\n") << QByteArray("HD\xc3\x84") << 0;
        QTest::newRow("non-ASCII part-way")
            << QByteArray("HD \xc3\x84 1\n") << QByteArray("X HD \xc3\x84 1") << 1;
        QTest::newRow("invalid UTF-8 part-way")
            << QByteArray("HD\xff\n") << QByteArray("HD\xef\xbf\xbd") << 1;
        QTest::newRow("repeats, found at the end")
            << QByteArray("aab\naaaaaaab\nabab\n") << QByteArray("aaaaaaaaab") << 1;
        QTest::newRow("repeats, absent") << QByteArray("aaaaaaaaaaa\nba\n") << QByteArray("aaaaaaaaaab") << 0;
        QByteArray longRenderer;
        for (int i = 0; longRenderer.size() < 20000; ++i)
            longRenderer += "GPU " + QByteArray::number(i * 7919 % 10007) + ' ';
        QTest::newRow("long renderer, last entry")
            << QByteArray("GPU 10007\nGPU 1 GPU\nGPU 9999 GPU\n" + longRenderer.mid(12000, 40) + '\n')
            << longRenderer << 4;
        QTest::newRow("long renderer, whole") << QByteArray(longRenderer + "\n") << longRenderer << 1;
        QTest::newRow("long renderer, one byte more")
            << QByteArray(longRenderer + "x\n") << longRenderer << 0;
    }

    void agreesWithTheReference()
    {
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, renderer);
        QFETCH(int, blockingLine);
        const QString rendererText = QString::fromUtf8(renderer);

        const QList<reference::Entry> entries = reference::entriesOf(list);
        const int first = reference::firstBlockingEntry(entries, rendererText);
        QCOMPARE(first >= 0 ? entries.at(first).line : 0, blockingLine);

        const BlockList::DevicesListMatch scanned = BlockList::scanDevicesList(list, rendererText);
        QCOMPARE(scanned.entryCount, int(entries.size()));
        QCOMPARE(scanned.matchedEntry, first);
        QCOMPARE(scanned.matchedLine, blockingLine);
        QCOMPARE(scanned.matchedText, first >= 0 ? entries.at(first).text : QString());
    }
};

QTEST_GUILESS_MAIN(tst_BlockListScan)
#include "tst_blocklistscan.moc"
