// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// Arbitrary server answers for the decision whether a download is a whole list: only a complete
// 200 in the identity coding without a transfer coding, exactly as long as its Content-Length and within the
// bound, is taken, and a download is never stopped early that would have ended as a whole list.
// It reads the first 256 bytes of an input: the numbers and a header value of some 240 bytes, far
// longer than any coding's name.

#include "BlockListAnswer_p.h"

#include "FuzzerFlags.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace Norvane::BlockList;

namespace {

constexpr std::size_t maxInputBytes = 256;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

template <typename T> T take(const std::uint8_t*& data, std::size_t& size)
{
    T value{};
    const std::size_t n = std::min(sizeof(T), size);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::setDefaultFlags(argc, argv, {fuzzing::maxLenFlag(maxInputBytes)});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    size = std::min(size, maxInputBytes);
    const auto flags = take<std::uint8_t>(data, size);
    DevicesListAnswer answer;
    // Mostly the statuses that matter, sometimes any number at all.
    const auto status = take<std::int16_t>(data, size);
    answer.status = (flags & 1) ? status : 200 + (status % 8);
    const auto length = take<std::int32_t>(data, size);
    if (flags & 2)
        answer.contentLength = (flags & 4) ? qint64(length) : qint64(length & 0xffff);
    answer.bodyBytes = take<std::uint16_t>(data, size);
    if (flags & 8)
        answer.bodyBytes = answer.contentLength.value_or(answer.bodyBytes);
    const qint64 maxBytes = 1 + take<std::uint16_t>(data, size);
    // The rest is one header's value: the content coding, or the transfer coding.
    (flags & 32 ? answer.transferEncoding : answer.contentEncoding) =
        QByteArray(reinterpret_cast<const char*>(data), int(size));
    answer.complete = flags & 16;

    const AnswerVerdict verdict = judgeDevicesListAnswer(answer, maxBytes);
    const QByteArray coding = answer.contentEncoding.trimmed().toLower();
    if (verdict == AnswerVerdict::Taken) {
        require(answer.complete && answer.status == 200);
        require(coding.isEmpty() || coding == "identity");
        require(answer.transferEncoding.trimmed().isEmpty());
        require(answer.contentLength && *answer.contentLength == answer.bodyBytes);
        require(answer.bodyBytes > 0 && answer.bodyBytes <= maxBytes);
    }
    require((verdict == AnswerVerdict::Pending) <= !answer.complete);
    // Those are the download's own findings, never the judge's.
    for (const AnswerVerdict own :
         {AnswerVerdict::TimedOut, AnswerVerdict::NetworkError, AnswerVerdict::HeadTooLarge,
          AnswerVerdict::Malformed, AnswerVerdict::InvalidServer})
        require(verdict != own);

    // The same answer as it stood earlier, with fewer bytes in: a whole list was never given up.
    DevicesListAnswer earlier = answer;
    earlier.complete = false;
    for (qint64 bytes : {qint64(0), answer.bodyBytes / 2, answer.bodyBytes}) {
        earlier.bodyBytes = bytes;
        if (verdict == AnswerVerdict::Taken)
            require(judgeDevicesListAnswer(earlier, maxBytes) == AnswerVerdict::Pending);
    }
    // And once given up, it is never taken later.
    earlier.bodyBytes = answer.bodyBytes;
    if (judgeDevicesListAnswer(earlier, maxBytes) != AnswerVerdict::Pending) {
        DevicesListAnswer later = earlier;
        later.complete = true;
        require(judgeDevicesListAnswer(later, maxBytes) != AnswerVerdict::Taken);
    }
    return 0;
}
