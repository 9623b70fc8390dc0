// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// Arbitrary bytes as a server's status line and headers: reading them never reads past the bytes
// given, a head is accepted only with an HTTP/1.x status line, and what it is accepted with agrees
// with the bytes.

#include "BlockListHttpHead_p.h"

#include <cstdint>
#include <cstdlib>

using namespace Norvane::App::detail;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > std::size_t(httpResponseHeadMaxBytes))
        return 0;
    // A copy of exactly the given size, so that a read past it is caught.
    const QByteArray head(reinterpret_cast<const char*>(data), int(size));
    const HttpResponseHead parsed = parseHttpResponseHead(head.constData(), head.size());
    if (parsed.fault == HttpResponseHead::Fault::None) {
        require(head.startsWith("HTTP/1."));
        require(parsed.status >= 100 && parsed.status <= 999);
        require(!parsed.contentLength || *parsed.contentLength >= 0);
        require(parsed.transferEncoding.isEmpty() || head.toLower().contains("transfer-encoding"));
        require(!parsed.contentLength || head.toLower().contains("content-length"));
    }
    return 0;
}
