#pragma once

#include "VumoKit/support/Signal.h"
#include "VumoPlatform/bluetooth/BluetoothStack.h"
#include "VumoServices/profile/BuildProfile.h"

#include <functional>

namespace vumo::kit {
class SettingsStore;
}

namespace vumo::app {

// Everything the settings window's panes reach the application through: the store, the edition, the
// facts they show and the operations behind their controls. Facts are read when asked, never kept.
// Main thread.
class SettingsContext {
public:
    virtual ~SettingsContext() = default;

    virtual kit::SettingsStore& settings() = 0;
    virtual services::BuildProfile profile() const = 0;

    // The key grab works, so the volume and brightness keys can be taken from the desktop.
    virtual bool hasAccessibility() const = 0;
    // Asks again; nothing in the sandboxed edition.
    virtual void requestAccessibility() = 0;
    // Replaces the desktop's volume and brightness displays, or stops: the same operation as the
    // status menu's entry.
    virtual void setReplacesSystemHUDs(bool on) = 0;

    // The Connectivity and Focus panes.
    // The system's Bluetooth authorisation, read without asking.
    virtual platform::BluetoothAuthorization bluetoothAuthorization() const = 0;
    // Asks for Bluetooth access; Bluetooth starts when it is granted.
    virtual void requestBluetoothPermission() = 0;
    // `changed` whenever Bluetooth starts or stops, until the subscription is dropped.
    [[nodiscard]] virtual kit::Subscription observeBluetooth(std::function<void()> changed) = 0;
    // The Focus source can tell which mode is on.
    virtual bool focusHasRichIdentity() const = 0;
};

} // namespace vumo::app
