// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The status line and headers of a server's answer, as the block list's download checks them line
// by line while curl reads them: which heads are refused although curl would take them, and which
// Content-Length values agree.

#include "BlockListHttpHead_p.h"

#include <QtTest>

#include <limits>

using namespace Norvane::BlockList;
using Fault = HeadLineFault;

// Checks the rules for a response head at two levels: headLineFault judges single lines, and
// contentLengthsAgree and agreedContentLength judge the Content-Length values gathered from them.
// The helper faultOf joins the two by cutting a raw head into lines, stopping at the first fault
// and collecting the lengths it met before that. A head can therefore be faultless line by line
// and still have lengths that disagree, which is why the table has a column for each. The second
// table covers the number that comes out of agreeing values. The metatype lets the fault be a
// column.
Q_DECLARE_METATYPE(Fault)

namespace {

// The first fault of a whole head, its lines handed over one by one as curl hands them on, and the
// Content-Length values a header reader would give.
Fault faultOf(const QByteArray& head, QList<QByteArray>& lengths)
{
    bool statusLine = true;
    for (int at = 0; at < head.size();) {
        const int end = head.indexOf('\n', at);
        // A last piece without LF is still handed over, as it stands; the row with a bare CR at
        // the end depends on that.
        const int next = end < 0 ? head.size() : end + 1;
        const QByteArray line = head.mid(at, next - at);
        at = next;
        // The blank line ends the head and is not judged itself.
        if (line == "\r\n" || line == "\n")
            break;
        const Fault fault = headLineFault(line.constData(), std::size_t(line.size()), statusLine);
        // Lengths behind the faulty line are never collected, so many Malformed rows expect
        // lengthsAgree to be true simply because the list is empty.
        if (fault != Fault::None)
            return fault;
        const int colon = line.indexOf(':');
        // The name is matched in any case, and trimming takes off the line end:
        // "cOnTeNt-LeNgTh:7\r\n" gives "7".
        if (!statusLine && line.left(colon).toLower() == "content-length")
            lengths.append(line.mid(colon + 1).trimmed());
        statusLine = false;
    }
    return Fault::None;
}

} // namespace

class tst_BlockListHttpHead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The status line and headers as the download checks them.
    void responseHeads_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("lengthsAgree");
        QTest::newRow("plain") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n") << Fault::None
                               << true;
        QTest::newRow("no reason phrase") << QByteArray("HTTP/1.1 204\r\n\r\n") << Fault::None << true;
        QTest::newRow("names in any case")
            << QByteArray("HTTP/1.1 200 OK\r\ncOnTeNt-LeNgTh:7\r\n\r\n") << Fault::None << true;
        // Values are split at commas and compared as numbers: 7, 7 and 007 are all seven.
        QTest::newRow("repeated, agreeing") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 7, 7\r\n"
                                                          "Content-Length: 007\r\n\r\n")
                                            << Fault::None << true;
        QTest::newRow("repeated, disagreeing") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 7\r\n"
                                                             "Content-Length: 5\r\n\r\n")
                                               << Fault::None << false;
        QTest::newRow("a list that disagrees")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 7, 5\r\n\r\n") << Fault::None << false;
        // Too large for a qint64, yet a single value of plain digits agrees with itself;
        // agreedLength() shows what number it becomes.
        QTest::newRow("length past qint64")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n") << Fault::None
            << true;
        // One value can disagree on its own when it is not made of digits alone; the sign is
        // enough.
        QTest::newRow("signed length")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: +17\r\n\r\n") << Fault::None << false;
        // A header with an empty value is not the same as no header: the list holds one empty
        // string and does not agree, while an empty list does.
        QTest::newRow("empty length")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length:\r\n\r\n") << Fault::None << false;
        // Transfer codings are no fault of the line, not even an empty one; this level checks the
        // form of the head.
        QTest::newRow("transfer codings") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n"
                                                        "Transfer-Encoding:\r\n\r\n")
                                          << Fault::None << true;
        QTest::newRow("LF line ends")
            << QByteArray("HTTP/1.0 200 OK\nContent-Length: 17\n\n") << Fault::None << true;
        QTest::newRow("HTTP/2 text") << QByteArray("HTTP/2 200\r\n\r\n") << Fault::Malformed << true;
        QTest::newRow("status 000") << QByteArray("HTTP/1.1 000 OK\r\nContent-Length: 1\r\n\r\n")
                                    << Fault::Malformed << true;
        QTest::newRow("two-digit status") << QByteArray("HTTP/1.1 20 OK\r\n\r\n") << Fault::Malformed << true;
        QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n\r\n") << Fault::Malformed << true;
        // Control characters are tolerated in the reason phrase but not in a header, as the next
        // row shows; a NUL is refused in both.
        QTest::newRow("escape in the reason phrase")
            << QByteArray("HTTP/1.1 404 Not \x1b[31mFound\r\n\r\n") << Fault::None << true;
        QTest::newRow("escape in a header")
            << QByteArray("HTTP/1.1 200 OK\r\nX: a\x1b[31m\r\n\r\n") << Fault::Malformed << true;
        // The explicit size, 20 bytes with the NUL, is needed because QByteArray would otherwise
        // stop at the NUL and the row would test a shorter head.
        QTest::newRow("NUL in the status line")
            << QByteArray("HTTP/1.1 200 O\0K\r\n\r\n", 20) << Fault::Malformed << true;
        QTest::newRow("NUL in a header")
            << QByteArray("HTTP/1.1 200 OK\r\nX: a\0b\r\n\r\n", 27) << Fault::Malformed << true;
        // Taken as a line end, the CR would make a second header out of the rest of this line.
        QTest::newRow("bare CR in a header")
            << QByteArray("HTTP/1.1 200 OK\r\nX: a\rContent-Length: 1\r\n\r\n") << Fault::Malformed << true;
        QTest::newRow("bare CR that ends the head")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 7\r") << Fault::Malformed << true;
        QTest::newRow("no colon") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length 5\r\n\r\n")
                                  << Fault::Malformed << true;
        QTest::newRow("space before the colon")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length : 5\r\n\r\n") << Fault::Malformed << true;
        // The first header passes by itself; the leading space of the next line, which would
        // continue its value, is the fault.
        QTest::newRow("folded line")
            << QByteArray("HTTP/1.1 200 OK\r\nX-A: b\r\n Transfer-Encoding: chunked\r\n\r\n")
            << Fault::Malformed << true;
        // "X: " takes 3 bytes, so the line is exactly at the bound before its CRLF: the line end
        // does not count towards it.
        QTest::newRow("line at its bound")
            << QByteArray("HTTP/1.1 200 OK\r\nX: " + QByteArray(httpResponseHeadLineMaxBytes - 3, 'x') +
                          "\r\n\r\n")
            << Fault::None << true;
        // Here the 3 bytes of "X: " come on top of a full bound.
        QTest::newRow("line past its bound")
            << QByteArray("HTTP/1.1 200 OK\r\nX: " + QByteArray(httpResponseHeadLineMaxBytes, 'x') +
                          "\r\n\r\n")
            << Fault::TooLong << true;
    }

    void responseHeads()
    {
        QFETCH(QByteArray, head);
        QFETCH(Fault, fault);
        QFETCH(bool, lengthsAgree);
        QList<QByteArray> lengths;
        // Fills lengths as well, so it has to run before the comparison below.
        QCOMPARE(faultOf(head, lengths), fault);
        QCOMPARE(contentLengthsAgree(lengths), lengthsAgree);
    }

    // The length the download frames the body by, whatever curl has read of it by then.
    void agreedLength_data()
    {
        QTest::addColumn<QList<QByteArray>>("values");
        QTest::addColumn<qint64>("length");
        // No values give -1, which keeps a missing length apart from an announced 0.
        QTest::newRow("none") << QList<QByteArray>{} << qint64(-1);
        QTest::newRow("zero") << QList<QByteArray>{"0"} << qint64(0);
        QTest::newRow("a list and a repeat") << QList<QByteArray>{"7, 7", "007"} << qint64(7);
        // More than 32 bits can hold, so a narrower type on the way would show here.
        QTest::newRow("10 GB") << QList<QByteArray>{"10000000000"} << qint64(10000000000);
        QTest::newRow("largest") << QList<QByteArray>{"9223372036854775807"}
                                 << std::numeric_limits<qint64>::max();
        // Saturates at the largest qint64 instead of wrapping round to a small or negative length,
        // so a size check still sees it as huge.
        QTest::newRow("past qint64") << QList<QByteArray>{"99999999999999999999999"}
                                     << std::numeric_limits<qint64>::max();
    }

    void agreedLength()
    {
        QFETCH(QList<QByteArray>, values);
        QFETCH(qint64, length);
        // Guards the rows themselves: a length is asked for where the values agree, or where there
        // are none.
        QVERIFY(values.isEmpty() || contentLengthsAgree(values));
        QCOMPARE(agreedContentLength(values), length);
    }
};

QTEST_GUILESS_MAIN(tst_BlockListHttpHead)
#include "tst_blocklisthttphead.moc"
