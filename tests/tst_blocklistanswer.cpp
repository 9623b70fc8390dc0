// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The judge of a download: which server answers are a whole list, while the reply runs and once
// it has ended.

#include "BlockListAnswer_p.h"

#include <QtTest>

using namespace Norvane::BlockList;

// Feeds judgeDevicesListAnswer one made-up answer per row and compares its verdict, with no
// network involved. The rows pair finished replies with running ones, because a refusal should
// come as soon as the status, headers or byte count settle it, while a good answer stays Pending
// until it is complete. Several rows break two rules at once and so pin down which verdict wins. A
// separate test checks the names of the verdicts, including those that the table does not produce.
// Registering the enum here lets it be a column of the table.
Q_DECLARE_METATYPE(AnswerVerdict)

namespace {

// The size limit handed to the judge, small enough that rows can sit on it and one byte past it.
constexpr qint64 bound = 1000;
// Stands for a missing header in the table alone; verdicts() never passes it to the judge.
constexpr qint64 noLength = -1;

} // namespace

class tst_BlockListAnswer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void verdicts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("contentLength"); // noLength: no Content-Length
        QTest::addColumn<QByteArray>("contentEncoding");
        QTest::addColumn<QByteArray>("transferEncoding");
        QTest::addColumn<qint64>("bodyBytes");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<AnswerVerdict>("verdict");

        const QByteArray none;
        QTest::newRow("no status yet")
            << 0 << noLength << none << none << qint64(0) << false << AnswerVerdict::Pending;
        // Differs from the row above in complete alone: without a status, the end of the reply
        // turns Pending into NotOk.
        QTest::newRow("ended without a status")
            << 0 << noLength << none << none << qint64(0) << true << AnswerVerdict::NotOk;
        QTest::newRow("whole") << 200 << qint64(10) << none << none << qint64(10) << true
                               << AnswerVerdict::Taken;
        // The padding and capital letter show that the coding is compared trimmed and without
        // regard to case, and that identity counts as no coding.
        QTest::newRow("whole, identity") << 200 << qint64(10) << QByteArray(" Identity ") << none
                                         << qint64(10) << true << AnswerVerdict::Taken;
        // The bound is inclusive: 1000 bytes of 1000 are taken, and 1001 are too many in the rows
        // below.
        QTest::newRow("whole at the bound")
            << 200 << bound << none << none << bound << true << AnswerVerdict::Taken;
        QTest::newRow("arriving") << 200 << qint64(10) << none << none << qint64(4) << false
                                  << AnswerVerdict::Pending;
        QTest::newRow("empty") << 200 << qint64(0) << none << none << qint64(0) << true
                               << AnswerVerdict::Empty;
        QTest::newRow("206") << 206 << qint64(10) << none << none << qint64(10) << true
                             << AnswerVerdict::NotOk;
        // The body is empty as well, yet the status decides first: NotOk, not Empty.
        QTest::newRow("204") << 204 << qint64(0) << none << none << qint64(0) << true << AnswerVerdict::NotOk;
        QTest::newRow("404 while arriving")
            << 404 << qint64(10) << none << none << qint64(1) << false << AnswerVerdict::NotOk;
        QTest::newRow("gzip") << 200 << qint64(10) << QByteArray("gzip") << none << qint64(10) << true
                              << AnswerVerdict::Coded;
        // Refused on the header alone, before a byte of the body is in.
        QTest::newRow("gzip while arriving")
            << 200 << qint64(10) << QByteArray("gzip") << none << qint64(0) << false << AnswerVerdict::Coded;
        // All 10 bytes are there and the reply has ended, but without an announced length nothing
        // shows that the list was not cut short.
        QTest::newRow("no length") << 200 << noLength << none << none << qint64(10) << true
                                   << AnswerVerdict::NoLength;
        QTest::newRow("no length while arriving")
            << 200 << noLength << none << none << qint64(0) << false << AnswerVerdict::NoLength;
        // An announcement of 1001 is enough to refuse, with no byte received.
        QTest::newRow("announced over the bound")
            << 200 << bound + 1 << none << none << qint64(0) << false << AnswerVerdict::TooLarge;
        // The 1001 bytes exceed both the announced 1000 and the bound; TooLarge goes before
        // Incomplete.
        QTest::newRow("received over the bound")
            << 200 << bound << none << none << bound + 1 << false << AnswerVerdict::TooLarge;
        QTest::newRow("cut short") << 200 << qint64(10) << none << none << qint64(9) << true
                                   << AnswerVerdict::Incomplete;
        // An eleventh byte after an announced 10 can't be put right by waiting, so the verdict
        // comes while the reply still runs.
        QTest::newRow("longer than announced")
            << 200 << qint64(10) << none << none << qint64(11) << false << AnswerVerdict::Incomplete;
        // Any transfer coding: its bytes are not the list, and beside a Content-Length it is a
        // framing ambiguity.
        QTest::newRow("chunked") << 200 << noLength << none << QByteArray("chunked") << qint64(0) << false
                                 << AnswerVerdict::TransferCoded;
        QTest::newRow("chunked beside a length") << 200 << qint64(10) << none << QByteArray("chunked")
                                                 << qint64(10) << true << AnswerVerdict::TransferCoded;
        QTest::newRow("gzip transfer coding") << 200 << qint64(10) << none << QByteArray("gzip") << qint64(10)
                                              << true << AnswerVerdict::TransferCoded;
        // Unlike the content coding above, identity is refused here: the presence of a transfer
        // coding is what counts.
        QTest::newRow("identity transfer coding") << 200 << qint64(10) << none << QByteArray(" identity ")
                                                  << qint64(10) << true << AnswerVerdict::TransferCoded;
        // Three reasons to refuse meet here, a 404, a transfer coding and no length, and the
        // status comes first.
        QTest::newRow("transfer coding on a 404")
            << 404 << noLength << none << QByteArray("chunked") << qint64(0) << false << AnswerVerdict::NotOk;
    }

    void verdicts()
    {
        QFETCH(int, status);
        QFETCH(qint64, contentLength);
        QFETCH(QByteArray, contentEncoding);
        QFETCH(QByteArray, transferEncoding);
        QFETCH(qint64, bodyBytes);
        QFETCH(bool, complete);
        QFETCH(AnswerVerdict, verdict);
        DevicesListAnswer answer;
        answer.status = status;
        // For noLength the field stays as DevicesListAnswer initialises it, which is how the judge
        // is told that the header was absent.
        if (contentLength != noLength)
            answer.contentLength = contentLength;
        answer.contentEncoding = contentEncoding;
        answer.transferEncoding = transferEncoding;
        answer.bodyBytes = bodyBytes;
        answer.complete = complete;
        QCOMPARE(judgeDevicesListAnswer(answer, bound), verdict);
    }

    // Each verdict has its own name in reports.
    void namesAreDistinct()
    {
        // A set merges equal names, so two verdicts sharing one would leave 13. The list is
        // written by hand: a new verdict has to be added to it and to the count.
        QSet<QByteArray> names;
        for (const AnswerVerdict verdict :
             {AnswerVerdict::Pending, AnswerVerdict::Taken, AnswerVerdict::Empty, AnswerVerdict::NotOk,
              AnswerVerdict::Coded, AnswerVerdict::NoLength, AnswerVerdict::TooLarge,
              AnswerVerdict::Incomplete, AnswerVerdict::NetworkError, AnswerVerdict::TimedOut,
              AnswerVerdict::TransferCoded, AnswerVerdict::HeadTooLarge, AnswerVerdict::Malformed,
              AnswerVerdict::InvalidServer})
            names.insert(answerVerdictName(verdict));
        QCOMPARE(names.size(), 14);
        // A single verdict named "unknown" would still be distinct and pass the count, hence a
        // check of its own.
        QVERIFY(!names.contains("unknown"));
    }
};

QTEST_GUILESS_MAIN(tst_BlockListAnswer)
#include "tst_blocklistanswer.moc"
