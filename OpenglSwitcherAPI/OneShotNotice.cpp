#include "OneShotNotice.h"

namespace Norvane::App {

void showOneShotNoticeIfRequested(ISettingsManager&, const std::shared_ptr<ICustomizationManager>&,
                                  const std::shared_ptr<ILinksManager>&, QWidget*)
{
    // The notice needs the error dialog; until it exists no request is acted on.
}

} // namespace Norvane::App
