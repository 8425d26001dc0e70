/*
 * Forwards pill clicks: an address becomes a QUrl for the shared link opener, and a menu-bar
 * identifier goes to the mirrored service unchanged.
 */
#include "VumoNotch/shell/DesktopPillActions.h"

#include "VumoNotch/shell/DesktopLinks.h"
#include "VumoPlatform/support/QtText.h"
#include "VumoServices/mirrored/MirroredActivityService.h"

#include <QUrl>

namespace vumo::app {

void DesktopPillActions::openURL(const kit::Url& url) {
    openDesktopURL(QUrl(platform::toQString(url.address())));
}

void DesktopPillActions::pressMenuExtra(const std::string& identifier) {
    m_mirrored.press(identifier);
}

} // namespace vumo::app
