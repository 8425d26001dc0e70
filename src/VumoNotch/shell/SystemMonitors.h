#pragma once

#include "VumoDBus/SignalConnection.h"
#include "VumoNotch/bridge/ActivityBridge.h"
#include "VumoNotch/shell/permissions/DesktopPermissions.h"
#include "VumoPlatform/accessibility/linux/LinuxAccessibilityApi.h"
#include "VumoPlatform/audio/linux/PulseAudioHardware.h"
#include "VumoPlatform/bluetooth/linux/BlueZBluetoothStack.h"
#include "VumoPlatform/calendar/linux/EdsEventStore.h"
#include "VumoPlatform/dbus/LogindSession.h"
#include "VumoPlatform/display/linux/SysfsBacklight.h"
#include "VumoPlatform/eventtap/linux/X11EventTapSystem.h"
#include "VumoPlatform/focus/linux/LinuxDoNotDisturbSource.h"
#include "VumoPlatform/idle/linux/LinuxDisplaySleepAssertions.h"
#include "VumoPlatform/idle/linux/LinuxScreenLockNotifications.h"
#include "VumoPlatform/idle/linux/XScreenSaverInputIdleTime.h"
#include "VumoPlatform/keyboard/linux/LinuxKeyboardBacklight.h"
#include "VumoPlatform/power/linux/LinuxPowerSource.h"
#include "VumoPlatform/runtime/MonotonicClock.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/screencapture/linux/LinuxScreenCapture.h"
#include "VumoPlatform/sound/linux/CanberraSystemSounds.h"
#include "VumoServices/audio/AudioService.h"
#include "VumoServices/battery/BatteryService.h"
#include "VumoServices/bluetooth/BluetoothService.h"
#include "VumoServices/brightness/BrightnessService.h"
#include "VumoServices/calendar/CalendarService.h"
#include "VumoServices/eventtap/EventTapService.h"
#include "VumoServices/focus/FocusService.h"
#include "VumoServices/idle/IdleService.h"
#include "VumoServices/keyboard/KeyboardBacklightService.h"
#include "VumoServices/mirrored/MirroredActivityService.h"
#include "VumoServices/nowplaying/MediaRemoteSource.h"

#include <QDBusConnection>

#include <memory>

namespace vumo::app {

struct AppCore;

// The system monitors over their Linux backends, the privacy permissions over those backends, and
// what the buddy reads of the machine (input idle time, wake from sleep). Everything that talks to
// the system bus is here. Nothing starts here: the bridge starts the monitors it is handed.
struct SystemMonitors {
    explicit SystemMonitors(AppCore& core);
    SystemMonitors(const SystemMonitors&) = delete;
    SystemMonitors& operator=(const SystemMonitors&) = delete;

    // What the activity bridge turns into pills; `frontmost` hides the playing pill while its player
    // is in front.
    ActivityBridge::Services bridgeServices(platform::FrontmostApplication* frontmost);

    QDBusConnection systemBus = QDBusConnection::systemBus();
    platform::LogindSession session{systemBus};
    platform::PulseAudioHardware audioHardware;
    services::AudioService audio{audioHardware};
    platform::LinuxPowerSource powerSource;
    services::BatteryService battery{powerSource};
    platform::SysfsBacklight backlight{session};
    platform::ThreadSerialQueue brightnessQueue{services::BrightnessService::queueLabel};
    services::BrightnessService brightness;
    platform::LinuxKeyboardBacklight keyboardHardware{systemBus, session};
    platform::ThreadSerialQueue keyboardQueue{services::KeyboardBacklightService::queueLabel};
    services::KeyboardBacklightService keyboardBacklight;
    platform::X11EventTapSystem tapSystem;
    platform::MonotonicClock monotonic;
    services::EventTapService eventTap;
    platform::LinuxDoNotDisturbSource doNotDisturb;
    services::FocusService focus{doNotDisturb, services::FocusService::defaultFocusFolder()};
    platform::BlueZBluetoothStack bluetoothStack{systemBus};
    services::BluetoothService bluetooth;
    platform::EdsEventStore eventStore;
    services::CalendarService calendar;
    platform::LinuxDisplaySleepAssertions sleepAssertions;
    platform::LinuxScreenLockNotifications lockNotifications;
    services::IdleService idle;
    platform::ThreadSerialQueue mediaQueue{"app.tolvane.notch.media"};
    // None when the now-playing helper is missing.
    std::unique_ptr<services::MediaRemoteSource> media;
    platform::CanberraSystemSounds sounds;
    // Created for the pills' menu-bar presses and frames; neither edition can mirror, so it never starts.
    platform::LinuxAccessibilityApi accessibility{[this] { return eventTap.hasAccessibility(); }};
    platform::LinuxScreenCapture screenCapture;
    services::MirroredActivityService mirrored;
    // The privacy permissions, their prompts and settings pages; the application's activation.
    DesktopPermissions permissions;
    // The buddy's seconds since the last input, and its wake from sleep.
    platform::XScreenSaverInputIdleTime inputIdle;
    std::unique_ptr<dbus::SignalConnection> wakeWatch;
};

} // namespace vumo::app
