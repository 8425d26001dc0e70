#pragma once

#include "VumoKit/buddy/BuddyMood.h"
#include "VumoKit/support/DevelopmentSwitches.h"
#include "VumoNotch/bridge/BluetoothStarter.h"
#include "VumoServices/audio/AudioState.h"
#include "VumoServices/eventtap/EventTapService.h"
#include "VumoServices/profile/BuildProfile.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vumo::kit {
class ActivityCoordinator;
class ActivityPayload;
class ClockSource;
class SettingsStore;
} // namespace vumo::kit
namespace vumo::platform {
class DiagnosticsLog;
class FrontmostApplication;
class SystemSounds;
template <typename T>
class NewestStream;
} // namespace vumo::platform
namespace vumo::services {
class AudioService;
class BatteryService;
class BrightnessService;
class CalendarService;
class FocusService;
class IdleService;
class KeyboardBacklightService;
class MirroredActivityService;
class NowPlayingSource;
class BatteryEvent;
class BluetoothEvent;
struct BrightnessState;
struct FocusModeState;
struct NowPlayingState;
enum class ScreenLockEvent;
} // namespace vumo::services

namespace vumo::app {

class ActivitySurface;
class MediaKeyRouter;
class MirroredActivityFeed;
class NowPlayingFeed;
class PayloadRoad;

// Routes what the system monitors report to the notches, and the media keys to level steps. The
// composition root creates the services and hands them in; the bridge starts them, reads their
// streams on the main thread, asks the pill rules what each value shows, and sends every payload
// down one road: submitted to the coordinator and, when it is shown at once, presented on the
// surface. Now playing, the mirrored activities and the delayed Bluetooth start have classes of
// their own; the media keys go to its key router. Main thread.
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

    static constexpr kit::TimeInterval bluetoothStartDelay = BluetoothStarter::startDelay;
    static constexpr double tiredBelow = 0.2;

    // Starts nothing. The surface must outlive the bridge.
    ActivityBridge(kit::ActivityCoordinator& coordinator, kit::SettingsStore& settings,
                   ActivitySurface& surface, Services services, Environment environment,
                   QObject* parent = nullptr);
    ~ActivityBridge() override;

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
    services::BluetoothService::StartResult bluetoothStatus() const;
    platform::BluetoothAuthorization bluetoothAuthorization() const;
    // `changed` after every change of bluetoothStatus(), until the subscription is dropped.
    [[nodiscard]] kit::Subscription observeBluetoothStatus(std::function<void()> changed);
    // Asks for Bluetooth access and starts Bluetooth when it is granted; a refusal changes nothing.
    // Whether activities are on is not consulted: the user asked.
    void requestBluetoothPermission();
    const services::EventTapService::Status& tapStatus() const;
    const services::NowPlayingState& nowPlaying() const;
    bool focusIsActive() const { return m_focusIsActive; }
    services::CalendarService& calendar() const { return m_services.calendar; }
    // Starts the media-key tap again, listening or intercepting as the settings and permissions allow
    // now.
    void startEventTap();

    // Mirrored live activities, when the setting is on, the edition offers them and the process may
    // read other applications' menu-bar items. Both are called by start() and stop(), and when the
    // setting changes.
    void startMirroredActivities();
    // Stops the service and the reassertion, forgets every activity and clears their pills at once.
    void stopMirroredActivities();

private:
    template <typename T, typename Handler>
    void consume(platform::NewestStream<T>& stream, Handler handler);
    void applyThresholds();
    void trace(const QString& message) const;

    void handleAudio(const services::AudioState& state);
    void handleBrightness(const services::BrightnessState& state);
    void handleKeyboardBacklight(double level);
    void handleBattery(const services::BatteryEvent& event);
    void handleFocus(const services::FocusModeState& state);
    void handleBluetooth(const services::BluetoothEvent& event);
    void handleLock(services::ScreenLockEvent event);
    void handleMedia(const services::NowPlayingState& state);

    kit::ActivityCoordinator& m_coordinator;
    kit::SettingsStore& m_settings;
    Services m_services;
    Environment m_env;
    std::unique_ptr<PayloadRoad> m_road;
    std::unique_ptr<MediaKeyRouter> m_keys;
    std::unique_ptr<BluetoothStarter> m_bluetooth;
    std::unique_ptr<NowPlayingFeed> m_nowPlaying;
    std::unique_ptr<MirroredActivityFeed> m_mirrored;

    std::vector<std::function<void()>> m_consumers;  // cancel each stream's delivery
    std::set<std::string, std::less<>> m_primed;     // "audio", "focus"
    std::optional<services::AudioState> m_lastAudio; // the last state with an output
    bool m_audioAway = false;                        // no output since m_lastAudio
    std::set<QString> m_announcedEvents;             // never pruned: each event is announced once per run
    bool m_focusIsActive = false;
    kit::Subscription m_settingsObservation;
};

} // namespace vumo::app
