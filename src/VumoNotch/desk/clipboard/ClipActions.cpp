/*
 * Passes the clipboard widget's requests to the clipboard service, fetched from the Desk's hub at
 * each call, and keeps no clips or state itself.
 */
#include "VumoNotch/desk/clipboard/ClipActions.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaHub.h"
#include "VumoServices/clipboard/ClipboardService.h"

namespace vumo::app {

void ClipActions::restoreClip(const services::Clip& clip) {
    m_desk.hub().clipboardService().restore(clip);
}

void ClipActions::removeClip(const services::Clip& clip) {
    m_desk.hub().clipboardService().remove(clip);
}

void ClipActions::clearClipboard() {
    m_desk.hub().clipboardService().clear();
}

} // namespace vumo::app
