#pragma once

#include "VumoNotch/settings/SettingsContext.h"

#include <optional>

namespace vumo::services {
class BrightnessService;
class EventTapService;
class IdleService;
class NowPlayingSource;
class FocusService;
} // namespace vumo::services
// General and About panes.
namespace vumo::kit {
class NotificationCenter;
}

namespace vumo::app {

class ActivityBridge;
class AppActions;
class PermissionStates;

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
    // Now Playing, iPhone Activities and Idle & Lock panes.
public:
    struct MediaAndIdle {
        ActivityBridge& bridge;
        services::IdleService& idle;
        PermissionStates& permissions;
        // None when the now-playing helper is missing.
        const services::NowPlayingSource* media = nullptr;
    };
    // Given once, right after construction; everything in it must outlive the context.
    void connectMediaAndIdle(MediaAndIdle sources) { m_mediaAndIdle.emplace(sources); }

    bool isUniversalNowPlaying() const override;
    bool hasScreenRecording() const override;
    void requestScreenRecording() override;
    void applyMirroredActivities() override;
    bool isKeepingAwake() const override;
    std::optional<kit::Date> keepAwakeUntil() const override;
    void toggleKeepAwake() override;
    kit::Subscription observeKeepAwake(std::function<void()> changed) override;

private:
    std::optional<MediaAndIdle> m_mediaAndIdle;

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

public:
    // General and About panes: the notch's controller, the synced store's coordinator, updates and
    // where the welcome tour is asked for. Given once, before the window is first shown; everything
    // in it must outlive the context.
    struct GeneralAndAbout {
        class NotchWindowController& controller;
        sync::SyncCoordinator& sync;
        services::UpdateService& updates;
        kit::NotificationCenter& notifications;
    };
    void connectGeneralAndAbout(GeneralAndAbout sources) { m_generalAndAbout.emplace(sources); }
    void rebuildNotch() override;
    std::string notchGeometryReport() const override;
    sync::SyncCoordinator* syncCoordinator() override;
    services::UpdateService* updateService() override;
    void showWelcome() override;

private:
    std::optional<GeneralAndAbout> m_generalAndAbout;
};

} // namespace vumo::app
