#include "VumoNotch/shell/AppSettingsContext.h"

#include "VumoNotch/bridge/ActivityBridge.h"
#include "VumoNotch/shell/AppActions.h"
#include "VumoServices/eventtap/EventTapService.h"
#include "VumoServices/focus/FocusService.h"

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

// Without the bridge (never in the running application) Bluetooth reads as undecided and nothing asks.
platform::BluetoothAuthorization AppSettingsContext::bluetoothAuthorization() const {
    return m_bridge ? m_bridge->bluetoothAuthorization() : platform::BluetoothAuthorization::notDetermined;
}

void AppSettingsContext::requestBluetoothPermission() {
    if (m_bridge) {
        m_bridge->requestBluetoothPermission();
    }
}

kit::Subscription AppSettingsContext::observeBluetooth(std::function<void()> changed) {
    return m_bridge ? m_bridge->observeBluetoothStatus(std::move(changed)) : kit::Subscription();
}

bool AppSettingsContext::focusHasRichIdentity() const {
    return m_focus && m_focus->hasRichIdentity();
}

} // namespace vumo::app
