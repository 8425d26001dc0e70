#pragma once

#include "VumoKit/activity/ActivityCoordinator.h"
#include "VumoKit/activity/ActivityPayload.h"
#include "VumoKit/buddy/BuddyMood.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoKit/support/Signal.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoPlatform/sound/SystemSounds.h"
#include "VumoServices/audio/AudioService.h"
#include "VumoServices/battery/BatteryService.h"
#include "VumoServices/bluetooth/BluetoothService.h"
#include "VumoServices/brightness/BrightnessService.h"
#include "VumoServices/eventtap/EventTapService.h"
#include "VumoServices/focus/FocusService.h"
#include "VumoServices/idle/IdleService.h"
#include "VumoServices/keyboard/KeyboardBacklightService.h"
#include "VumoServices/nowplaying/NowPlayingSource.h"
#include "VumoServices/profile/BuildProfile.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vumo::app {

// Turns what the system monitors report into activity pills and the media keys into level steps.
// The composition root creates the services and hands them in; the bridge starts them, reads their
// streams on the main thread, and every payload leaves through one road: submitted to the
// coordinator and, when it is shown at once, handed to the surface. Main thread, except
// handleMediaKey().
//
// The owner builds it with the services and the surface callbacks, sets onNowPlayingChange, then
// calls start() once and stop() at termination. When the coordinator moves on by itself (expiry on
// the tick, a drawer closing) the owner calls showCurrent(); the swipe effects that cycle or dismiss
// a pill go to cycleActivity() and dismissActivity(), which show the outcome at once.
class ActivityBridge final : public QObject {
public:
    // What the notches are told.
    struct Surface {
        // A payload the coordinator shows now.
        std::function<void(const kit::ActivityPayload&)> present;
        // The coordinator has nothing left to show.
        std::function<void()> activityTimedOut;
    };

    // The now-playing helper; absent when its files are missing.
    struct Media {
        services::NowPlayingSource* source = nullptr;
        QString path; // where the helper lives, for the log
        // Runs the helper's self-test for at most the given seconds; none counts as passed.
        std::function<bool(double timeout)> selfTest;
    };

    // Created once by the composition root; every one outlives the bridge.
    struct Services {
        services::AudioService& audio;
        services::BatteryService& battery;
        services::BrightnessService& brightness;
        services::KeyboardBacklightService& keyboardBacklight;
        services::EventTapService& eventTap;
        services::FocusService& focus;
        services::BluetoothService& bluetooth;
        services::IdleService& idle;
        Media media;
    };

    struct Environment {
        const kit::ClockSource& clock;
        platform::Scheduler& scheduler;
        platform::SystemSounds& sounds;
        const platform::DiagnosticsLog& log;
        services::BuildProfile profile;
    };

    // The last brightness and keyboard-illumination key presses: a level change within `window` of
    // one counts as caused by the key. Written from the key handler, read by the consumers.
    class KeyIntent {
    public:
        static constexpr kit::TimeInterval window = 1.2;
        static constexpr std::string_view brightness = "brightness";
        static constexpr std::string_view illumination = "illumination";

        void stamp(std::string_view channel, kit::Date now);
        // A stamp exists and `now` is less than `window` after it.
        bool isRecent(std::string_view channel, kit::Date now) const;

    private:
        mutable std::mutex lock;
        std::map<std::string, kit::Date, std::less<>> stamps;
    };

    // Levels move by 1/16 per key press, 1/64 with Shift and Alt held.
    static constexpr double keyStep = 1.0 / 16;
    static constexpr double fineKeyStep = 1.0 / 64;
    static constexpr kit::TimeInterval bluetoothStartDelay = 3.0;
    static constexpr double mediaSelfTestTimeout = 5.0;
    static constexpr double tiredBelow = 0.2;

    // Starts nothing.
    ActivityBridge(kit::ActivityCoordinator& coordinator, kit::SettingsStore& settings, Surface surface,
                   Services services, Environment environment, QObject* parent = nullptr);

    // Starts every monitor, the key tap, the now-playing helper and the consumers of their streams;
    // Bluetooth follows 3 s later. Called once.
    void start();
    // Cancels the consumers, stops the monitors and releases keep-awake.
    void stop();

    // Called with every now-playing state, also when no pill follows.
    std::function<void(const services::NowPlayingState&)> onNowPlayingChange;

    // The one road by which a payload leaves the bridge.
    void emitPayload(const kit::ActivityPayload& payload);
    // Makes every notch show the coordinator's current payload, or close when there is none.
    void showCurrent();
    // A swipe on a pill: the coordinator moves on and the notches follow at once.
    void cycleActivity(bool forward);
    void dismissActivity();

    // (Re)starts the key tap in the mode the settings and permissions allow.
    void startEventTap();
    // True when the key's level was changed here. Any thread.
    bool handleMediaKey(const services::MediaKeyEvent& event);
    // Turns keep-awake on for the chosen duration, or off, and shows which.
    void toggleKeepAwake();
    // Asks for Bluetooth access and starts Bluetooth when it is granted.
    void requestBluetoothPermission();

    kit::BuddyMood buddyMood() const;
    services::BluetoothService::StartResult bluetoothStatus() const { return m_bluetoothStatus; }
    const services::EventTapService::Status& tapStatus() const { return m_tapStatus; }
    const services::NowPlayingState& nowPlaying() const { return m_nowPlaying; }
    bool focusIsActive() const { return m_focusIsActive; }

    services::NowPlayingSource* media() const { return m_services.media.source; }
    services::FocusService& focus() const { return m_services.focus; }
    services::IdleService& idle() const { return m_services.idle; }
    services::BluetoothService& bluetooth() const { return m_services.bluetooth; }
    services::BrightnessService& brightness() const { return m_services.brightness; }

    // The diagnostics log, for everyone who traces.
    void diag(const QString& message) const { m_env.log.write(message); }
    QStringList recentLogLines(int limit) const { return m_env.log.recentLines(limit); }

    // Stream handlers, run by the consumers.
    void handleAudio(const services::AudioState& state);
    void handleBrightness(const services::BrightnessState& state);
    void handleKeyboardBacklight(double level);
    void handleBattery(const services::BatteryEvent& event);
    void handleFocus(const services::FocusModeState& state);
    void handleBluetooth(const services::BluetoothEvent& event);
    void handleLock(services::ScreenLockEvent event);
    void handleMedia(const services::NowPlayingState& state);

    // "3 hr 5 min remaining" from the battery's remaining time; none when it has none.
    std::optional<std::string> batterySubtitle() const;
    std::optional<std::string> keepAwakeSubtitle() const;

private:
    template <typename T, typename Handler>
    void consume(platform::NewestStream<T>& stream, Handler handler);
    void applyThresholds();
    void startBluetoothWhenIdle();
    void dropNowPlaying();
    kit::ActivityPayload payload(kit::ActivityKind kind, kit::ActivityPriority priority,
                                 std::string dedupeKey, kit::ActivityGlyph leading,
                                 std::optional<std::string> title, std::optional<std::string> subtitle,
                                 kit::ActivityTrailing trailing, kit::TimeInterval duration,
                                 std::optional<kit::ActivityInteraction> interaction = std::nullopt) const;
    kit::ActivityPayload mediaPayload(const services::NowPlayingState& state, kit::ActivityPriority priority,
                                      bool playing, kit::TimeInterval duration) const;
    void emitKeepAwake(bool on);
    void trace(const QString& message) const { diag(message); }

    kit::ActivityCoordinator& m_coordinator;
    kit::SettingsStore& m_settings;
    Surface m_surface;
    Services m_services;
    Environment m_env;

    std::vector<std::function<void()>> m_consumers; // cancel each stream's delivery
    std::optional<std::string> m_lastMediaItemKey;
    std::set<std::string, std::less<>> m_primed; // "audio", "focus", "media"
    services::BluetoothService::StartResult m_bluetoothStatus =
        services::BluetoothService::StartResult::needsPermission;
    platform::Scheduler::TimerId m_bluetoothTimer = 0;
    services::NowPlayingState m_nowPlaying;
    bool m_focusIsActive = false;
    services::EventTapService::Status m_tapStatus = services::EventTapService::Status::stopped();
    // Whether the tap swallows consumed keys; read by the key handler on the tap's thread.
    std::atomic<bool> m_intercepting = false;
    KeyIntent m_keyIntent;
    kit::Subscription m_settingsObservation;
};

} // namespace vumo::app
