#pragma once

#include "VumoKit/support/Date.h"
#include "VumoKit/support/Signal.h"
#include "VumoPlatform/bluetooth/BluetoothStack.h"

#include <functional>
#include <optional>

namespace vumo::app {

// The system facts and operations of the activity panes (Sound, Display, Now Playing, iPhone
// Activities, Idle & Lock, Connectivity and Focus), which the window's PaneFacts reads for them. Facts
// are read when asked, never kept. Main thread.
class ActivityPanesContext {
public:
    virtual ~ActivityPanesContext() = default;

    // The key grab works, so the volume and brightness keys can be taken from the desktop.
    virtual bool hasAccessibility() const = 0;
    // Asks again; nothing in the sandboxed edition.
    virtual void requestAccessibility() = 0;
    // Replaces the desktop's volume and brightness displays, or stops: the same operation as the
    // status menu's entry.
    virtual void setReplacesSystemHUDs(bool on) = 0;

    // Sound and Display panes.
    // The display's brightness can be read, so the brightness pill can show.
    virtual bool brightnessAvailable() const = 0;

    // Now Playing, iPhone Activities and Idle & Lock panes.
    // The now-playing source follows every player, not only the ones it reads directly.
    virtual bool isUniversalNowPlaying() const = 0;
    // Captures of the screen are allowed; read without asking.
    virtual bool hasScreenRecording() const = 0;
    // Asks for screen capture as the permission's own request does, ignoring the answer.
    virtual void requestScreenRecording() = 0;
    // Starts or stops mirroring the phone's activities as their setting now says.
    virtual void applyMirroredActivities() = 0;
    virtual bool isKeepingAwake() const = 0;
    // The end of a timed keep-awake; none when it is off or has no end.
    virtual std::optional<kit::Date> keepAwakeUntil() const = 0;
    // Keep-awake off when it is on, else on for the chosen duration, with its pill.
    virtual void toggleKeepAwake() = 0;
    // Calls `changed` after each start, stop or end of keep-awake while the subscription is kept.
    [[nodiscard]] virtual kit::Subscription observeKeepAwake(std::function<void()> changed) = 0;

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
