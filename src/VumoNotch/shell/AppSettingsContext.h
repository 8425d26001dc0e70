#pragma once

#include "VumoNotch/settings/SettingsContext.h"

namespace vumo::services {
class BrightnessService;
class EventTapService;
} // namespace vumo::services

namespace vumo::app {

class AppActions;

// The settings window's road into the running application: the store, the edition, the key tap's
// trust and the menus' operations. Everything given must outlive the context.
class AppSettingsContext final : public SettingsContext {
public:
    AppSettingsContext(kit::SettingsStore& settings, services::BuildProfile profile,
                       services::EventTapService& eventTap, AppActions& actions,
                       services::BrightnessService& brightness)
        : m_settings(settings), m_profile(profile), m_eventTap(eventTap), m_actions(actions),
          m_brightness(brightness) {}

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

    // Sound and Display panes.
public:
    bool brightnessAvailable() const override;

private:
    services::BrightnessService& m_brightness;
};

} // namespace vumo::app
