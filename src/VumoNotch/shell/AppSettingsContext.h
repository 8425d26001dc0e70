#pragma once

#include "VumoNotch/settings/SettingsContext.h"

namespace vumo::services {
class EventTapService;
class FocusService;
} // namespace vumo::services

namespace vumo::app {

class ActivityBridge;
class AppActions;

// The settings window's road into the running application: the store, the edition, the key tap's
// trust and the menus' operations. Everything given must outlive the context.
class AppSettingsContext final : public SettingsContext {
public:
    AppSettingsContext(kit::SettingsStore& settings, services::BuildProfile profile,
                       services::EventTapService& eventTap, AppActions& actions)
        : m_settings(settings), m_profile(profile), m_eventTap(eventTap), m_actions(actions) {}

    kit::SettingsStore& settings() override { return m_settings; }
    services::BuildProfile profile() const override { return m_profile; }
    bool hasAccessibility() const override;
    void requestAccessibility() override;
    void setReplacesSystemHUDs(bool on) override;

private:
    kit::SettingsStore& m_settings;
    services::BuildProfile m_profile;
    services::EventTapService& m_eventTap;
    AppActions& m_actions;

public:
    // The Connectivity and Focus panes: Bluetooth through the bridge, which owns its service, and the
    // Focus service's identity. Given once, before the window is first shown; both must outlive the
    // context.
    void connectActivityPanes(ActivityBridge& bridge, services::FocusService& focus) {
        m_bridge = &bridge;
        m_focus = &focus;
    }
    platform::BluetoothAuthorization bluetoothAuthorization() const override;
    void requestBluetoothPermission() override;
    kit::Subscription observeBluetooth(std::function<void()> changed) override;
    bool focusHasRichIdentity() const override;

private:
    ActivityBridge* m_bridge = nullptr;
    services::FocusService* m_focus = nullptr;
};

} // namespace vumo::app
