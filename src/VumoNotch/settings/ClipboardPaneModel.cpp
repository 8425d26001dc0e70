#include "VumoNotch/settings/ClipboardPaneModel.h"

#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/settings/SettingsContext.h"

namespace vumo::app {

void ClipboardPaneModel::setPersists(bool on) {
    SettingsContext* c = context();
    if (c == nullptr) {
        return;
    }
    c->settings().setClipboardPersists(on);
    if (!on) {
        c->forgetClipboardOnDisk();
    }
}

void ClipboardPaneModel::clearHistory() {
    if (SettingsContext* c = context()) {
        c->clearClipboard();
    }
}

} // namespace vumo::app
