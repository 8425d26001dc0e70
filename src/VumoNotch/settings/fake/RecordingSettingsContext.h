#pragma once

#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/settings/SettingsContext.h"

#include <string>
#include <vector>

namespace vumo::app {

// A settings context over a given store whose facts are fields and whose operations are recorded.
class RecordingSettingsContext final : public SettingsContext {
public:
    explicit RecordingSettingsContext(kit::SettingsStore& store,
                                      services::BuildProfile profile = services::BuildProfile(false))
        : store(store), buildProfile(profile) {}

    kit::SettingsStore& settings() override { return store; }
    services::BuildProfile profile() const override { return buildProfile; }
    bool hasAccessibility() const override { return accessibility; }
    void requestAccessibility() override { calls.push_back("request accessibility"); }
    void setReplacesSystemHUDs(bool on) override {
        calls.push_back(on ? "replace system HUDs" : "keep system HUDs");
    }

    kit::SettingsStore& store;
    services::BuildProfile buildProfile;
    bool accessibility = true;
    std::vector<std::string> calls;

    // Sound and Display panes.
    bool brightnessAvailable() const override { return brightness; }
    bool brightness = true;
    // Now Playing, iPhone Activities and Idle & Lock panes.
    bool isUniversalNowPlaying() const override { return universalNowPlaying; }
    bool hasScreenRecording() const override { return screenRecording; }
    void requestScreenRecording() override { calls.push_back("request screen recording"); }
    void applyMirroredActivities() override {
        calls.push_back(store.mirroredActivitiesEnabled() ? "start mirroring" : "stop mirroring");
    }
    bool isKeepingAwake() const override { return keepingAwake; }
    std::optional<kit::Date> keepAwakeUntil() const override { return awakeUntil; }
    void toggleKeepAwake() override { calls.push_back("toggle keep-awake"); }
    kit::Subscription observeKeepAwake(std::function<void()> changed) override {
        return keepAwakeChanged.connect(std::move(changed));
    }
    // Changes what keep-awake reports and tells the observers, as the service does.
    void setKeepAwake(bool on, std::optional<kit::Date> until = std::nullopt) {
        keepingAwake = on;
        awakeUntil = until;
        keepAwakeChanged.send();
    }

    bool universalNowPlaying = true;
    bool screenRecording = true;
    bool keepingAwake = false;
    std::optional<kit::Date> awakeUntil;
    kit::Signal<> keepAwakeChanged;
    // The Connectivity and Focus panes.
    platform::BluetoothAuthorization bluetoothAuthorization() const override { return bluetooth; }
    void requestBluetoothPermission() override { calls.push_back("request bluetooth"); }
    kit::Subscription observeBluetooth(std::function<void()> changed) override {
        return bluetoothChanged.connect(std::move(changed));
    }
    bool focusHasRichIdentity() const override { return richFocusIdentity; }
    // Sets the authorisation and tells the observers, as Bluetooth starting or stopping does.
    void changeBluetooth(platform::BluetoothAuthorization authorization) {
        bluetooth = authorization;
        bluetoothChanged.send();
    }

    platform::BluetoothAuthorization bluetooth = platform::BluetoothAuthorization::allowedAlways;
    bool richFocusIdentity = true;
    kit::Signal<> bluetoothChanged;
    // General and About panes.
    void rebuildNotch() override {
        calls.push_back("rebuild notch");
        ++rebuilds;
    }
    std::string notchGeometryReport() const override {
        ++geometryReads;
        return geometryReport ? geometryReport(rebuilds) : std::string();
    }
    sync::SyncCoordinator* syncCoordinator() override { return coordinator; }
    services::UpdateService* updateService() override { return updates; }
    void showWelcome() override { calls.push_back("show welcome"); }

    int rebuilds = 0;
    mutable int geometryReads = 0;
    // The report after so many rebuilds; an empty one when not set.
    std::function<std::string(int rebuilds)> geometryReport;
    sync::SyncCoordinator* coordinator = nullptr;
    services::UpdateService* updates = nullptr;
};

} // namespace vumo::app
