/*
 * One observer slot is shared here: setBlockListObserver swaps it, notifyBlockListObserver calls
 * it synchronously. The remaining functions forward to the detail code for report texts.
 */
#include "BlockListObserver_p.h"

#include "BlockListCache_p.h"
#include "BlockListDownload_p.h"

namespace Norvane::App::diagnostics {
namespace {

BlockListObserver& installedObserver()
{
    static BlockListObserver observer;
    return observer;
}

} // namespace

BlockListObserver setBlockListObserver(BlockListObserver observer)
{
    // After the swap the parameter holds the previous observer, ready to return.
    std::swap(installedObserver(), observer);
    return observer;
}

QString blockListUrl()
{
    return detail::devicesListUrl().toString();
}

QString blockListServerBase()
{
    return detail::downloadServerBase();
}

QString blockListCacheFile()
{
    return detail::devicesListCacheFile();
}

QString answerVerdictText(detail::AnswerVerdict verdict)
{
    return QString::fromLatin1(detail::answerVerdictName(verdict));
}

void notifyBlockListObserver(const detail::BlockListOutcome& outcome)
{
    // Calling an empty std::function would throw std::bad_function_call, hence the test.
    if (const BlockListObserver& observer = installedObserver())
        observer(outcome);
}

} // namespace Norvane::App::diagnostics
