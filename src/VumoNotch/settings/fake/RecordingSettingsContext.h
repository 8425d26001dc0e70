#pragma once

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
};

} // namespace vumo::app
