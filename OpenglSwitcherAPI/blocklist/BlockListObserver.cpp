#include "BlockListObserver_p.h"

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
    std::swap(installedObserver(), observer);
    return observer;
}

void notifyBlockListObserver(const detail::BlockListOutcome& outcome)
{
    if (const BlockListObserver& observer = installedObserver())
        observer(outcome);
}

} // namespace Norvane::App::diagnostics
