#pragma once

#include "VumoKit/activity/ActivityCoordinator.h"
#include "VumoKit/activity/ActivityPayload.h"
#include "VumoKit/activity/ActivityPayloadFields.h"
#include "VumoKit/buddy/BuddyMood.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoKit/support/DevelopmentSwitches.h"
#include "VumoKit/support/Signal.h"
#include "VumoNotch/bridge/ActivitySurface.h"
#include "VumoNotch/bridge/MediaKeyRouter.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoPlatform/sound/SystemSounds.h"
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
#include "VumoServices/nowplaying/NowPlayingSource.h"
#include "VumoServices/profile/BuildProfile.h"

namespace vumo::platform {
class FrontmostApplication;
}

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vumo::app {

// Routes what the system monitors report to the notches, and the media keys to level steps. The
// composition root creates the services and hands them in; the bridge starts them, reads their
// streams on the main thread, asks the pill rules what each value shows, and sends every payload
// down one road: submitted to the coordinator and, when it is shown at once, presented on the
// surface; the media keys go to its key router. Main thread.
//
// The owner builds it, sets onNowPlayingChange, then calls start() once and stop() at termination.
class ActivityBridge final : public QObject {
public:
    // Created once by the composition root; every one outlives the bridge.
    struct Services {
        services::AudioService& audio;
        services::BatteryService& battery;
        services::BrightnessService& brightness;
        services::KeyboardBacklightService& keyboardBacklight;
        services::EventTapService& eventTap;
        services::FocusService& focus;
        services::BluetoothService& bluetooth;
        services::CalendarService& calendar;
        services::IdleService& idle;
        services::NowPlayingSource* media = nullptr; // none when the helper is missing
        // The phone's live activities in the menu bar; none mirrors nothing.
        services::MirroredActivityService* mirrored = nullptr;
        // The application in front, for hiding the playing pill while its player is; none never hides.
        platform::FrontmostApplication* frontmost = nullptr;
    };

    struct Environment {
        const kit::ClockSource& clock;
        platform::Scheduler& scheduler;
        platform::SystemSounds& sounds;
        const platform::DiagnosticsLog& log;
        services::BuildProfile profile;
        kit::DevelopmentSwitches switches;
    };

    static constexpr kit::TimeInterval bluetoothStartDelay = 3.0;
    static constexpr double tiredBelow = 0.2;

    // Starts nothing. The surface must outlive the bridge.
    ActivityBridge(kit::ActivityCoordinator& coordinator, kit::SettingsStore& settings,
                   ActivitySurface& surface, Services services, Environment environment,
                   QObject* parent = nullptr);

    // Starts every monitor, the key tap, the calendar, the now-playing helper and the consumers of
    // their streams; Bluetooth follows 3 s later. Called once.
    void start();
    // Cancels the consumers, stops the monitors and releases keep-awake.
    void stop();

    // Called with every now-playing state, also when no pill follows.
    std::function<void(const services::NowPlayingState&)> onNowPlayingChange;

    // The one road by which a payload leaves the bridge.
    void emitPayload(const kit::ActivityPayload& payload);
    // Turns keep-awake on for the chosen duration, or off, and shows which.
    void toggleKeepAwake();
    // Announces each timed event starting within the user's lead time, once per event.
    void checkUpcomingEvent();
    // Hands the calendar settings to the calendar service, which reads its events again when they
    // changed.
    void applyCalendarFilter();

    kit::BuddyMood buddyMood() const;
    services::BluetoothService::StartResult bluetoothStatus() const { return m_bluetoothStatus; }
    platform::BluetoothAuthorization bluetoothAuthorization() const {
        return m_services.bluetooth.authorization();
    }
    // `changed` after every change of bluetoothStatus(), until the subscription is dropped.
    [[nodiscard]] kit::Subscription observeBluetoothStatus(std::function<void()> changed) {
        return m_bluetoothStatusChanged.connect(std::move(changed));
    }
    // Asks for Bluetooth access and starts Bluetooth when it is granted; a refusal changes nothing.
    // Whether activities are on is not consulted: the user asked.
    void requestBluetoothPermission();
    const services::EventTapService::Status& tapStatus() const { return m_keys.status(); }
    const services::NowPlayingState& nowPlaying() const { return m_nowPlaying; }
    bool focusIsActive() const { return m_focusIsActive; }
    services::CalendarService& calendar() const { return m_services.calendar; }
    // Starts the media-key tap again, listening or intercepting as the settings and permissions allow
    // now.
    void startEventTap();

    // Mirrored live activities, when the setting is on, the edition offers them and the process may
    // read other applications' menu-bar items. The consumer of the service's reports is made once
    // and reused. Both are called by start() and stop(), and when the setting changes.
    void startMirroredActivities();
    // Stops the service and the reassertion, forgets every activity and clears their pills at once.
    void stopMirroredActivities();

    static constexpr kit::TimeInterval mirroredReassertInterval = 2.0;

private:
    template <typename T, typename Handler>
    void consume(platform::NewestStream<T>& stream, Handler handler);
    void applyThresholds();
    void startBluetoothWhenIdle();
    // Starts Bluetooth that became available after the bridge tried, and asks for it again once lost.
    void followBluetoothAuthorization();
    void setBluetoothStatus(services::BluetoothService::StartResult status);
    // Stamps the payload's identity and creation date and sends it down the road.
    void sendPill(kit::ActivityPayloadFields fields);
    void sendPill(std::optional<kit::ActivityPayloadFields> fields);
    void dropNowPlaying();
    // Now playing, ambient or peeking, stays away while the player is the application in front.
    bool nowPlayingHidden() const;
    // Shows or drops the playing pill as the front application and the settings now allow.
    void followFront();
    // The pills a now-playing state gives: the ambient one while playing, the paused one once.
    void presentNowPlaying(const services::NowPlayingState& state, bool wasPlaying);
    void clearNowPlaying();
    void trace(const QString& message) const { m_env.log.write(message); }

    void handleAudio(const services::AudioState& state);
    void handleBrightness(const services::BrightnessState& state);
    void handleKeyboardBacklight(double level);
    void handleBattery(const services::BatteryEvent& event);
    void handleFocus(const services::FocusModeState& state);
    void handleBluetooth(const services::BluetoothEvent& event);
    void handleLock(services::ScreenLockEvent event);
    void handleMedia(const services::NowPlayingState& state);
    // The now-playing pill as the Focus now shows it.
    kit::ActivityPayloadFields mediaPill(const services::NowPlayingState& state,
                                         kit::ActivityPriority priority, bool playing,
                                         kit::TimeInterval duration) const;
    void refreshPlayingPill();

    // One live activity: every payload made for it shares its id and creation time, so each
    // re-submission replaces the pill in place and restarts its time.
    struct MirroredEntry {
        kit::Uuid payloadID;
        kit::Date createdAt;
        services::MirroredActivity activity;
    };
    void handleMirrored(const services::MirroredActivityEvent& event);
    kit::ActivityPayload mirroredPayload(const MirroredEntry& entry) const;
    void startMirroredReassert();
    void stopMirroredReassert();
    void clearMirroredPills();

    kit::ActivityCoordinator& m_coordinator;
    kit::SettingsStore& m_settings;
    ActivitySurface& m_surface;
    Services m_services;
    Environment m_env;
    MediaKeyRouter m_keys;

    std::vector<std::function<void()>> m_consumers; // cancel each stream's delivery
    std::optional<std::string> m_lastMediaItemKey;
    std::set<std::string, std::less<>> m_primed;     // "audio", "focus", "media"
    std::optional<services::AudioState> m_lastAudio; // the last state with an output
    bool m_audioAway = false;                        // no output since m_lastAudio
    std::set<QString> m_announcedEvents;             // never pruned: each event is announced once per run
    services::BluetoothService::StartResult m_bluetoothStatus =
        services::BluetoothService::StartResult::needsPermission;
    platform::Scheduler::TimerId m_bluetoothTimer = 0;
    bool m_bluetoothTried = false; // the delayed start has run
    kit::Subscription m_bluetoothAuthorization;
    kit::Signal<> m_bluetoothStatusChanged;
    services::FocusModeState m_focus; // the latest, for the playing pill
    services::NowPlayingState m_nowPlaying;
    bool m_focusIsActive = false;
    kit::Subscription m_settingsObservation;
    kit::Subscription m_frontObservation;
    bool m_hiddenByFront = false;
    bool m_hideWhileInFrontSeen = false;
    // The application in front, read once per change of the active window and only while asked for.
    mutable std::optional<std::optional<QString>> m_front;

    std::map<std::string, MirroredEntry> m_mirroredActivities; // by the activity's identifier
    platform::Scheduler::TimerId m_mirroredReassert = 0;
    bool m_mirroredObserving = false;
};

} // namespace vumo::app
