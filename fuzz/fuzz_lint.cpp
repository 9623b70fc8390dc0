// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// Arbitrary bytes as a block-list file for the maintainers' lint: it must not crash, and the
// redundant entries that its automaton finds must be exactly those that comparing every pair of
// entries finds. It reads the first 400 bytes of an input (short lists of a few dozen lines, and
// many more of them): the lint is linear, but costs enough per byte under the sanitizers that
// longer inputs would keep it well below a thousand inputs a second, and comparing every pair
// stays quick.

#include "list/BlockListLint.h"

#include "FuzzerFlags.h"
#include "support/ReferenceReading.h"

#include "BlockList_p.h"
#include <OpenglSwitcherAPI/EscapedText.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Norvane::BlockList;
using namespace OpenglCheck;

namespace {

constexpr std::size_t maxInputBytes = 400;

const QString& listPath()
{
    // Removed when the program ends, also after a replay of the corpus in ctest.
    static const QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                       ? QStringLiteral("/dev/shm/fuzz_lint-XXXXXX")
                                       : QDir::tempPath() + QStringLiteral("/fuzz_lint-XXXXXX"));
    static const QString path = dir.filePath(QStringLiteral("DevicesList"));
    return path;
}

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::setDefaultFlags(argc, argv, {fuzzing::maxLenFlag(maxInputBytes)});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data),
                           static_cast<int>(std::min(size, maxInputBytes)));

    // The automaton against every pair, over the distinct entries in line order.
    {
        QList<QByteArray> patterns;
        QSet<QByteArray> seen;
        for (const reference::Entry& entry : reference::entriesOf(bytes)) {
            const QByteArray text = entry.text.toUtf8();
            if (!seen.contains(text)) {
                seen.insert(text);
                patterns.append(text);
            }
        }
        const EntryAutomaton finder(patterns);
        for (const QByteArray& text : patterns) {
            int expected = -1;
            for (int i = 0; i < patterns.size() && expected < 0; ++i)
                if (patterns.at(i) != text && text.contains(patterns.at(i)))
                    expected = i;
            require(finder.firstContainedIn(text) == expected);
        }
    }

    {
        QFile out(listPath());
        require(out.open(QIODevice::WriteOnly));
        require(out.write(bytes) == bytes.size());
    }
    QList<LintFinding> findings;
    require(lintDevicesList(listPath(), findings) == FileError::NoError);
    for (const LintFinding& finding : findings) {
        // Nothing the lint prints carries to the terminal what the escaper writes as an escape
        // (controls, bidi controls, invisible formats); the joiners of emoji sequences may stand.
        for (const uint c : finding.message.toUcs4())
            require(!Norvane::EscapedText::mustEscape(char32_t(c)));
    }
    return 0;
}
