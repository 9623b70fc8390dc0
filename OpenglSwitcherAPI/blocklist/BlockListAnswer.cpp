// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListAnswer_p.h"

namespace Norvane::BlockList {

// Turns the state of a list download into a verdict, and verdicts into words for reports. The
// checks run in order and the first that applies decides. An answer may be judged while its body
// is still arriving: faults that more bytes cannot mend are returned at once, and Pending means
// nothing is wrong so far. Some of the named verdicts, such as TimedOut, are never returned by the
// judging itself.
AnswerVerdict judgeDevicesListAnswer(const DevicesListAnswer& answer, qint64 maxBytes)
{
    // Status 0 stands for no status yet; if the transfer ends that way, it counts as NotOk.
    if (answer.status == 0)
        return answer.complete ? AnswerVerdict::NotOk : AnswerVerdict::Pending;
    if (answer.status != 200)
        return AnswerVerdict::NotOk;
    // Chunked or otherwise transfer-coded bytes are not the list, and a Content-Length beside a
    // transfer coding is exactly the ambiguity that request smuggling lives on.
    if (!answer.transferEncoding.trimmed().isEmpty())
        return AnswerVerdict::TransferCoded;
    const QByteArray coding = answer.contentEncoding.trimmed().toLower();
    if (!coding.isEmpty() && coding != "identity")
        return AnswerVerdict::Coded;
    // Without a declared length, a body cut short could not be told from a whole one.
    if (!answer.contentLength || *answer.contentLength < 0)
        return AnswerVerdict::NoLength;
    // The declared length is tested too, so an oversized list is refused before its body arrives;
    // exactly maxBytes still passes.
    if (*answer.contentLength > maxBytes || answer.bodyBytes > maxBytes)
        return AnswerVerdict::TooLarge;
    // With 100 bytes declared, 120 received fail immediately, while 60 are Pending until the
    // transfer completes and Incomplete afterwards.
    if (answer.bodyBytes > *answer.contentLength)
        return AnswerVerdict::Incomplete;
    if (!answer.complete)
        return AnswerVerdict::Pending;
    if (answer.bodyBytes != *answer.contentLength)
        return AnswerVerdict::Incomplete;
    return answer.bodyBytes == 0 ? AnswerVerdict::Empty : AnswerVerdict::Taken;
}

const char* answerVerdictName(AnswerVerdict verdict)
{
    switch (verdict) {
    case AnswerVerdict::Pending:
        return "pending";
    case AnswerVerdict::Taken:
        return "taken";
    case AnswerVerdict::Empty:
        return "empty answer";
    case AnswerVerdict::NotOk:
        return "not a 200 answer";
    case AnswerVerdict::Coded:
        return "content coding other than identity";
    case AnswerVerdict::NoLength:
        return "no Content-Length";
    case AnswerVerdict::TooLarge:
        return "larger than the bound";
    case AnswerVerdict::Incomplete:
        return "body not as long as its Content-Length";
    case AnswerVerdict::NetworkError:
        return "network error";
    case AnswerVerdict::TimedOut:
        return "timed out";
    case AnswerVerdict::TransferCoded:
        return "transfer coding other than none";
    case AnswerVerdict::HeadTooLarge:
        return "header larger than the bound";
    case AnswerVerdict::Malformed:
        return "malformed answer";
    case AnswerVerdict::InvalidServer:
        return "invalid server address";
    case AnswerVerdict::Untrusted:
        return "certificate not trusted";
    }
    // Reached only by a value that matches no case above.
    return "unknown";
}

} // namespace Norvane::BlockList
