#include "VumoNotch/settings/ClipboardPaneModel.h"

#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/settings/SettingsContext.h"

namespace vumo::app {

void ClipboardPaneModel::setFacts(PaneFacts* facts) {
    if (facts != m_facts) {
        m_facts = facts;
        emit factsChanged();
    }
}

void ClipboardPaneModel::setPersists(bool on) {
    if (m_facts == nullptr) {
        return;
    }
    SettingsContext& context = m_facts->context();
    context.settings().setClipboardPersists(on);
    if (!on) {
        context.forgetClipboardOnDisk();
    }
}

void ClipboardPaneModel::clearHistory() {
    if (m_facts != nullptr) {
        m_facts->context().clearClipboard();
    }
}

} // namespace vumo::app
