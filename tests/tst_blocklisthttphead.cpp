// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The status line and headers of a server's answer, as the block list's download judges them once
// curl has received them: what they say, and which heads are refused although curl would take them.

#include "BlockListHttpHead_p.h"

#include <QtTest>

#include <limits>
#include <optional>

using namespace Norvane::App::detail;
using Fault = HttpResponseHead::Fault;

// Raw response heads go through parseHttpResponseHead, and the fault, status, length and transfer
// codings it reports are compared with the table. The first rows are heads that must be accepted,
// including odd but legal spellings; the later ones must be refused as malformed or too long. The
// status expected beside a fault tells how far the parser came: 0 when the status line itself was
// refused, 200 when a later header was. The metatypes let QTest carry the fault and the optional
// length in its columns.
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(std::optional<qint64>)

class tst_BlockListHttpHead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The status line and headers as the download judges them.
    void responseHeads_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<std::optional<qint64>>("contentLength");
        QTest::addColumn<QByteArray>("transferEncoding");
        const std::optional<qint64> none;
        QTest::newRow("plain") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n") << Fault::None
                               << 200 << std::optional<qint64>(12) << QByteArray();
        QTest::newRow("no reason phrase")
            << QByteArray("HTTP/1.1 204\r\n\r\n") << Fault::None << 204 << none << QByteArray();
        QTest::newRow("names in any case") << QByteArray("HTTP/1.1 200 OK\r\ncOnTeNt-LeNgTh:7\r\n\r\n")
                                           << Fault::None << 200 << std::optional<qint64>(7) << QByteArray();
        // The value 7 comes three times, twice in one line and once in a second header; agreeing
        // repeats count as one length.
        QTest::newRow("repeated, agreeing") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 7, 7\r\n"
                                                          "Content-Length: 7\r\n\r\n")
                                            << Fault::None << 200 << std::optional<qint64>(7) << QByteArray();
        // The number has 23 digits, where qint64 ends at 9223372036854775807. It becomes that
        // maximum instead of wrapping round to a small or negative length.
        QTest::newRow("length past qint64 saturates")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n") << Fault::None
            << 200 << std::optional<qint64>(std::numeric_limits<qint64>::max()) << QByteArray();
        QTest::newRow("transfer codings joined")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n")
            << Fault::None << 200 << none << QByteArray("gzip, chunked");
        // A header without a value is reported as "(empty)", so it can be told from an absent one,
        // which gives an empty text.
        QTest::newRow("empty transfer coding") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding:\r\n\r\n")
                                               << Fault::None << 200 << none << QByteArray("(empty)");
        QTest::newRow("HTTP/2 text") << QByteArray("HTTP/2 200\r\n\r\n") << Fault::Malformed << 0 << none
                                     << QByteArray();
        // Three digits are not enough: 000 is no status, and the length after it is not reported
        // on.
        QTest::newRow("status 000") << QByteArray("HTTP/1.1 000 OK\r\nContent-Length: 1\r\n\r\n")
                                    << Fault::Malformed << 0 << none << QByteArray();
        QTest::newRow("two-digit status")
            << QByteArray("HTTP/1.1 20 OK\r\n\r\n") << Fault::Malformed << 0 << none << QByteArray();
        // The size is given because a literal alone would end at the NUL: 17 bytes of status line,
        // 6 of header and 4 of line ends make 27.
        QTest::newRow("NUL in a header") << QByteArray("HTTP/1.1 200 OK\r\nX: a\0b\r\n\r\n", 27)
                                         << Fault::Malformed << 200 << none << QByteArray();
        // Read as a line end, the lone CR would turn the rest into a Content-Length of 1.
        QTest::newRow("bare CR in a header")
            << QByteArray("HTTP/1.1 200 OK\r\nX: a\rContent-Length: 1\r\n\r\n") << Fault::Malformed << 200
            << none << QByteArray();
        QTest::newRow("no colon") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length 5\r\n\r\n")
                                  << Fault::Malformed << 200 << none << QByteArray();
        // Unlike an empty Transfer-Encoding, an empty length is a fault.
        QTest::newRow("empty length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length:\r\n\r\n")
                                      << Fault::Malformed << 200 << none << QByteArray();
        // The "X: " before the filling puts the line three bytes past the limit, even without its
        // line end.
        QTest::newRow("line past its bound")
            << QByteArray("HTTP/1.1 200 OK\r\nX: " + QByteArray(httpResponseHeadLineMaxBytes, 'x') +
                          "\r\n\r\n")
            << Fault::TooLong << 200 << none << QByteArray();
    }

    void responseHeads()
    {
        QFETCH(QByteArray, head);
        QFETCH(Fault, fault);
        QFETCH(int, status);
        QFETCH(std::optional<qint64>, contentLength);
        QFETCH(QByteArray, transferEncoding);
        // Pointer and size go in together, so a NUL inside the head does not cut it short.
        const HttpResponseHead parsed = parseHttpResponseHead(head.constData(), head.size());
        QCOMPARE(parsed.fault, fault);
        QCOMPARE(parsed.status, status);
        // For a refused head, only the fault and the status are compared.
        if (fault == Fault::None) {
            QCOMPARE(parsed.contentLength, contentLength);
            QCOMPARE(parsed.transferEncoding, transferEncoding);
        }
    }
};

QTEST_GUILESS_MAIN(tst_BlockListHttpHead)
#include "tst_blocklisthttphead.moc"
