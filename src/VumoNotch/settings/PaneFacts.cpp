#include "VumoNotch/settings/PaneFacts.h"

#include "VumoNotch/settings/SettingsContext.h"

namespace vumo::app {

PaneFacts::PaneFacts(SettingsContext& context, QObject* parent) : QObject(parent), m_context(context) {
    refresh();
}

bool PaneFacts::sandboxed() const {
    return m_context.profile().isSandboxed();
}

void PaneFacts::refresh() {
    const bool canSuppress = m_context.hasAccessibility();
    if (canSuppress != m_canSuppress) {
        m_canSuppress = canSuppress;
        emit changed();
    }
}

void PaneFacts::requestAccessibility() {
    if (!sandboxed()) {
        m_context.requestAccessibility();
    }
    // Linux asks nobody: the answer is there at once.
    refresh();
}

void PaneFacts::setReplacesSystemHUDs(bool on) {
    m_context.setReplacesSystemHUDs(on);
}

} // namespace vumo::app
