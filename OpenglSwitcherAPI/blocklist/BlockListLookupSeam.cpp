/*
 * Passes the resolver by move to the library's lookup code, handing back its result.
 */
#include "BlockListLookupSeam_p.h"

namespace Norvane::App::diagnostics {

detail::HostNameLookupFunction setHostNameLookup(detail::HostNameLookupFunction lookup)
{
    return detail::setHostNameLookup(std::move(lookup));
}

} // namespace Norvane::App::diagnostics
