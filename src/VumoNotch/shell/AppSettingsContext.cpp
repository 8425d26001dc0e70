#include "VumoNotch/shell/AppSettingsContext.h"

#include "VumoNotch/shell/AppActions.h"
#include "VumoServices/brightness/BrightnessService.h"
#include "VumoServices/eventtap/EventTapService.h"

namespace vumo::app {

bool AppSettingsContext::hasAccessibility() const {
    return m_eventTap.hasAccessibility();
}

void AppSettingsContext::requestAccessibility() {
    if (!m_profile.isSandboxed()) {
        m_eventTap.requestAccessibility();
    }
}

void AppSettingsContext::setReplacesSystemHUDs(bool on) {
    m_actions.setReplacesSystemHUDs(on);
}

// Sound and Display panes.
bool AppSettingsContext::brightnessAvailable() const {
    return m_brightness.isAvailable();
}

} // namespace vumo::app
