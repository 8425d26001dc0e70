/*
 * Builds the activity bridge over services whose platform side is faked, so a test can feed one
 * input and read what reached the notches. A test prepares the doubles and settings, calls
 * start(), feeds a stream or a double, and calls settle() to let queued work arrive. The results
 * collect in presented, timedOut, nowPlayingCalls and the log. Time moves by hand, on one clock
 * shared by the scheduler and the coordinator. settle() uses the audio queue that start() creates,
 * so start() has to come first.
 */
#pragma once

#include "VumoKit/activity/ActivityCoordinator.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/fake/ManualMonotonicSource.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoNotch/bridge/ActivityBridge.h"
#include "VumoNotch/bridge/ActivitySurface.h"
#include "VumoPlatform/accessibility/fake/FakeAccessibilityApi.h"
#include "VumoPlatform/audio/fake/FakeAudioHardware.h"
#include "VumoPlatform/bluetooth/fake/FakeBluetoothStack.h"
#include "VumoPlatform/calendar/EventStore.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/display/fake/FakeDisplayBrightness.h"
#include "VumoPlatform/eventtap/fake/FakeEventTapSystem.h"
#include "VumoPlatform/focus/fake/FakeDoNotDisturbSource.h"
#include "VumoPlatform/idle/fake/FakeDisplaySleepAssertions.h"
#include "VumoPlatform/idle/fake/FakeScreenLockNotifications.h"
#include "VumoPlatform/keyboard/fake/FakeKeyboardBacklight.h"
#include "VumoPlatform/power/fake/FakePowerSource.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "VumoPlatform/screencapture/fake/FakeScreenCapture.h"
#include "VumoPlatform/sound/fake/RecordingSystemSounds.h"
#include "VumoPlatform/workspace/fake/FakeFrontmostApplication.h"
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

#include <QCoreApplication>
#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <vector>

namespace vumo::app::rig {

// A now-playing source whose snapshots the test pushes.
class FakeNowPlayingSource final : public services::NowPlayingSource {
public:
    // Public so that a test can yield states into the same object the bridge reads through
    // states().
    platform::NewestStream<services::NowPlayingState> stream{4};
    int starts = 0;
    int stops = 0;

    platform::NewestStream<services::NowPlayingState>& states() override { return stream; }
    services::Capability capabilities() const override { return {}; }
    void start() override { ++starts; }
    void stop() override { ++stops; }
    void send(const services::MediaCommand&) override {}
};

// A calendar store holding one calendar, "work", and the test's events. Like the real store it
// answers later: requests and fetches wait until answer(), which the rig's settle() calls unless the
// test holds them back.
class CalendarStoreDouble final : public platform::EventStore {
public:
    // Changes when a request is answered, not when it is made.
    Authorization authorization = Authorization::fullAccess;
    bool grantsRequest = true;
    // Returned whole to each fetch; the query is recorded but does not filter them.
    std::vector<Event> events;
    std::vector<Query> queries;
    // Empty while nobody follows the store, so check it before calling.
    std::function<void()> changeHandler;
    // The store does not look at this itself: settle() does, and a direct answer() still delivers.
    bool holding = false;

    Authorization authorizationStatus() const override { return authorization; }
    void requestFullAccess(AccessCompletion completion) override {
        m_pending.push_back([this, completion] {
            // Set before the completion runs, so code that asks for the status from inside it sees
            // the new one.
            authorization = grantsRequest ? Authorization::fullAccess : Authorization::denied;
            completion(grantsRequest, std::nullopt);
        });
    }
    void fetch(const Query& query, FetchCompletion completion) override {
        // Recorded at the time of asking, whereas the events are read when the answer is given:
        // one added in between is part of the answer.
        queries.push_back(query);
        m_pending.push_back([this, completion] {
            completion({{{QStringLiteral("work"), QStringLiteral("Work"), std::nullopt}}, events});
        });
    }
    void setChangeHandler(std::function<void()> handler) override { changeHandler = std::move(handler); }

    // Gives every answer due, also those that answers lead to.
    void answer() {
        while (!m_pending.empty()) {
            // Taken off the queue before it runs, because an answer may append further requests to
            // the same queue.
            auto next = std::move(m_pending.front());
            m_pending.pop_front();
            next();
        }
    }

    // A timed event of the "work" calendar, half an hour long.
    static Event timedEvent(const QString& id, const QString& title, kit::Date start) {
        Event event;
        event.start = start;
        event.end = start + 1800;
        event.eventIdentifier = id;
        event.calendarItemIdentifier = id;
        // Must match the one calendar that fetch() reports.
        event.calendarId = QStringLiteral("work");
        event.title = title;
        return event;
    }

private:
    std::deque<std::function<void()>> m_pending;
};

// Records what reaches the notches; shows the coordinator's current payload the way the notches do.
class RecordingSurface final : public ActivitySurface {
public:
    explicit RecordingSurface(const kit::ActivityCoordinator& coordinator) : m_coordinator(coordinator) {}

    void present(const kit::ActivityPayload& payload) override { presented.push_back(payload); }
    void activityTimedOut() override { ++timedOut; }
    bool isAnyDrawerOpen() const override { return false; }
    // Reads the coordinator instead of taking a payload, so a cleared activity counts as a timeout
    // and one that is still current is presented again.
    void showCurrent() override {
        if (const auto& current = m_coordinator.current()) {
            present(*current);
        } else {
            activityTimedOut();
        }
    }

    std::vector<kit::ActivityPayload> presented;
    int timedOut = 0;

private:
    const kit::ActivityCoordinator& m_coordinator;
};

// Every service of the bridge over its platform double, the coordinator and settings on a manual
// clock, and the bridge itself once start() is called. Configure the doubles and the settings first.
struct ActivityBridgeRig {
    // Gives the audio service an output to find at start: device 1 at level 0.5, the level from
    // which a test's volume change is measured.
    ActivityBridgeRig() {
        audioHardware.addDevice({1, "Speakers", platform::AudioTransport::builtIn, 0.5, false, {2}});
        audioHardware.changeDefault(1);
    }

    void start() {
        // The audio service takes ownership, so the raw pointer is saved before the move; settle()
        // runs the queue through it.
        auto queue = std::make_unique<platform::ManualSerialQueue>();
        audioQueue = queue.get();
        audio = std::make_unique<services::AudioService>(audioHardware, std::move(queue));
        battery = std::make_unique<services::BatteryService>(power);
        brightness = std::make_unique<services::BrightnessService>(display, brightnessQueue, scheduler);
        keyboard = std::make_unique<services::KeyboardBacklightService>(backlight, keyboardQueue, scheduler);
        eventTap = std::make_unique<services::EventTapService>(tapSystem, scheduler, monotonic);
        // The rig creates no such entry in its temporary folder, so the machine's own Focus files
        // play no part.
        focus = std::make_unique<services::FocusService>(
            doNotDisturb, std::filesystem::path(folder.path().toStdString()) / "none");
        bluetooth = std::make_unique<services::BluetoothService>(bluetoothStack, scheduler);
        // The store is chosen here for good, so calendarStore has to be set before start().
        calendar = std::make_unique<services::CalendarService>(calendarStore ? *calendarStore : eventStore,
                                                               clock, scheduler);
        idle = std::make_unique<services::IdleService>(assertions, locks, scheduler, clock);
        // Gets a queue the rig keeps no pointer to, so settle() does not run it.
        mirrored = std::make_unique<services::MirroredActivityService>(
            accessibility, screenCapture, scheduler, std::make_unique<platform::ManualSerialQueue>());

        // Built after the services because it refers to them. The media source and the build
        // profile are chosen now, so changing withMedia, sandboxed or capabilities later has no
        // effect.
        bridge = std::make_unique<ActivityBridge>(
            coordinator, settings, surface,
            ActivityBridge::Services{.audio = *audio,
                                     .battery = *battery,
                                     .brightness = *brightness,
                                     .keyboardBacklight = *keyboard,
                                     .eventTap = *eventTap,
                                     .focus = *focus,
                                     .bluetooth = *bluetooth,
                                     .calendar = *calendar,
                                     .idle = *idle,
                                     .media = withMedia ? &media : nullptr,
                                     .mirrored = mirrored.get(),
                                     .frontmost = &frontmost},
            ActivityBridge::Environment{clock, scheduler, sounds, log,
                                        capabilities ? services::BuildProfile(sandboxed, *capabilities)
                                                     : services::BuildProfile(sandboxed),
                                        switches});
        // Attached before start(), so the first state is recorded too.
        bridge->onNowPlayingChange = [this](const services::NowPlayingState& s) {
            nowPlayingCalls.push_back(s);
        };
        bridge->start();
        // Delivers the first audio and Focus states, which the bridge takes as its starting point;
        // what a test feeds afterwards counts as a change.
        settle();
    }

    // Lets the audio queue run, the streams deliver and the calendar store answer.
    void settle() {
        // The queue goes first so that the states its work yields are delivered by the same call.
        audioQueue->runPending();
        QCoreApplication::sendPostedEvents();
        // With holding set, requests stay pending and a test can look at the bridge before the
        // calendar has been read.
        if (!eventStore.holding) {
            eventStore.answer();
            QCoreApplication::sendPostedEvents(); // what the calendar does once it has its answers
        }
    }

    void pressKey(platform::MediaKey key, bool fine = false) {
        // Shift and option together ask for the fine step.
        const std::uint64_t flags =
            fine ? platform::SystemEvent::shiftFlag | platform::SystemEvent::optionFlag : 0;
        // Keeps whether the tap consumed the key or let it pass on to the desktop.
        lastKeySwallowed = tapSystem.deliver(platform::SystemEvent::mediaKey(key, true, false, flags));
    }

    QStringList logLines() const { return log.recentLines(200); }

    // Declared first because the scheduler and the coordinator are built on it; members are
    // destroyed in reverse order, so it also goes last.
    kit::ManualClock clock;
    platform::ManualScheduler scheduler{clock};
    kit::InMemoryPreferencesDomain defaults;
    kit::SettingsStore settings{defaults};
    kit::ActivityCoordinator coordinator{clock};

    platform::FakeAudioHardware audioHardware;
    // Null until start(); then owned by the audio service.
    platform::ManualSerialQueue* audioQueue = nullptr;
    platform::FakePowerSource power;
    platform::FakeDisplayBrightness display;
    platform::ManualSerialQueue brightnessQueue;
    platform::FakeKeyboardBacklight backlight;
    platform::ManualSerialQueue keyboardQueue;
    platform::FakeEventTapSystem tapSystem;
    kit::ManualMonotonicSource monotonic;
    platform::FakeDoNotDisturbSource doNotDisturb;
    platform::FakeBluetoothStack bluetoothStack;
    platform::FakeDisplaySleepAssertions assertions;
    platform::FakeScreenLockNotifications locks;
    CalendarStoreDouble eventStore;
    // A real store in its place, for tests over the desktop's calendars.
    platform::EventStore* calendarStore = nullptr;
    platform::RecordingSystemSounds sounds;
    QTemporaryDir folder;
    // The second function reads folder through this, so the rig must stay at its address.
    platform::DiagnosticsLog log{[] { return true; },
                                 [this] { return std::optional<QString>(folder.path()); }};
    FakeNowPlayingSource media;
    bool withMedia = true;
    bool sandboxed = false;
    kit::DevelopmentSwitches switches;
    // None: the edition's own features.
    std::optional<services::Capability> capabilities;
    platform::FakeAccessibilityApi accessibility;
    platform::FakeScreenCapture screenCapture;
    platform::FakeFrontmostApplication frontmost;

    // Null until start(). Declared after the doubles they refer to and before the bridge, so
    // destruction runs from the bridge through the services to the doubles.
    std::unique_ptr<services::AudioService> audio;
    std::unique_ptr<services::BatteryService> battery;
    std::unique_ptr<services::BrightnessService> brightness;
    std::unique_ptr<services::KeyboardBacklightService> keyboard;
    std::unique_ptr<services::EventTapService> eventTap;
    std::unique_ptr<services::FocusService> focus;
    std::unique_ptr<services::BluetoothService> bluetooth;
    std::unique_ptr<services::CalendarService> calendar;
    std::unique_ptr<services::IdleService> idle;
    std::unique_ptr<services::MirroredActivityService> mirrored;
    std::unique_ptr<ActivityBridge> bridge;

    RecordingSurface surface{coordinator};
    // Short names for the surface's records; they refer to it and so stay current.
    std::vector<kit::ActivityPayload>& presented = surface.presented;
    int& timedOut = surface.timedOut;
    std::vector<services::NowPlayingState> nowPlayingCalls;
    // Empty until the first pressKey().
    std::optional<bool> lastKeySwallowed;
};

} // namespace vumo::app::rig
