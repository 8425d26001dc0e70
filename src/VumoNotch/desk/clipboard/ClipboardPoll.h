#pragma once

namespace vumo::services {
class ClipboardService;
}

namespace vumo::app {

// One look at the clipboard with the user's settings. While disabled the clipboard is not read at all.
void pollClipboard(services::ClipboardService& history, bool enabled, int maxItems, bool persists);

} // namespace vumo::app
