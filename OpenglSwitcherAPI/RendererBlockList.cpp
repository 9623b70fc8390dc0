#include "RendererBlockList.h"

namespace Norvane::App {

bool isRendererBlocked()
{
    // The block list is not consulted yet: no renderer is blocked.
    return false;
}

} // namespace Norvane::App
