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
    bool changes = false;
    const auto take = [&changes](auto& member, auto value) {
        if (value != member) {
            member = value;
            changes = true;
        }
    };
    take(m_canSuppress, m_context.hasAccessibility());
    // Sound and Display panes.
    take(m_brightnessAvailable, m_context.brightnessAvailable());
    if (changes) {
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
