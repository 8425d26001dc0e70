/*
 * Hands the history its current limit and persistence setting before each poll, so the poll runs
 * under them; when disabled, the history keeps its earlier settings too.
 */
#include "VumoNotch/desk/clipboard/ClipboardPoll.h"

#include "VumoServices/clipboard/ClipboardService.h"

namespace vumo::app {

void pollClipboard(services::ClipboardService& history, bool enabled, int maxItems, bool persists) {
    if (!enabled) {
        return;
    }
    history.setMaxItems(maxItems);
    history.setPersists(persists);
    history.poll();
}

} // namespace vumo::app
