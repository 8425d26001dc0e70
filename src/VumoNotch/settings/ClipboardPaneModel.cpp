/*
 * Passes the pane's two actions on to the settings store and the information context; until
 * `attach` has run, both do nothing.
 */
#include "VumoNotch/settings/ClipboardPaneModel.h"

#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/settings/InformationPanesContext.h"
#include "VumoNotch/settings/SettingsCore.h"

namespace vumo::app {

void ClipboardPaneModel::attach(SettingsCore& core, InformationPanesContext& information) {
    if (attachOnce(&core)) {
        m_information = &information;
    }
}

void ClipboardPaneModel::attachFrom(PaneFacts& facts) {
    attach(facts.core(), facts.informationPanes());
}

void ClipboardPaneModel::setPersists(bool on) {
    // This check covers `m_information` as well, which is used unchecked below: `attach` sets it
    // as soon as the core is taken.
    if (core() == nullptr) {
        return;
    }
    core()->settings().setClipboardPersists(on);
    if (!on) {
        m_information->forgetClipboardOnDisk();
    }
}

void ClipboardPaneModel::clearHistory() {
    if (m_information != nullptr) {
        m_information->clearClipboard();
    }
}

} // namespace vumo::app
