// Arbitrary bytes as a block-list file for the maintainers' lint: it must not crash, and the
// redundant entries that its automaton finds must be exactly those that comparing every pair of
// entries finds (on inputs small enough for that).

#include "BlockListLint.h"
#include "BlockListAutomaton_p.h"
#include "BlockListEntries_p.h"
#include "BlockListLineSplitter_p.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace Norvane::App::detail;

namespace {

const QString& listPath()
{
    static QTemporaryDir* dir = new QTemporaryDir(
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/fuzz_lint-XXXXXX")
                                                  : QDir::tempPath() + QStringLiteral("/fuzz_lint-XXXXXX"));
    static const QString path = dir->filePath(QStringLiteral("DevicesList"));
    return path;
}

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));

    // The automaton against every pair, over the distinct entries in line order, where every pair
    // can still be compared quickly.
    if (bytes.size() <= 4096) {
        QList<QByteArray> patterns;
        DevicesListLineSplitter splitter;
        const auto collect = [&patterns](const QByteArray& line) {
            const QByteArray entry = devicesListEntry(line).toUtf8();
            if (!entry.isEmpty() && !patterns.contains(entry))
                patterns.append(entry);
        };
        splitter.feed(bytes.constData(), bytes.size(), collect);
        splitter.finish(collect);
        const ContainedEntryFinder finder(patterns);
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
    require(lintDevicesList(listPath(), findings) == ListFileError::None);
    for (const LintFinding& finding : findings) {
        // Nothing the lint prints carries a control character to the terminal.
        for (const QChar c : finding.message)
            require(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format);
    }
    return 0;
}
