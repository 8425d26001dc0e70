/*
 * Checks a service that taps the system's media keys, either intercepting them or just listening.
 * An event delivered by the fake system is decoded, passed to the handler and timed, and the
 * handler's answer decides whether the key is swallowed. Two slow calls in a row while
 * intercepting queue a switch to listening, which runs later on the scheduler, and a repeating
 * timer revives a tap that was disabled. Time moves only when a test advances it: one clock drives
 * the scheduler, a separate monotonic source measures the handler. Status changes are recorded in
 * order, since several tests depend on the steps in between.
 */
#include "VumoServices/eventtap/EventTapService.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/fake/ManualMonotonicSource.h"
#include "VumoPlatform/eventtap/fake/FakeEventTapSystem.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"

#include <gtest/gtest.h>

using namespace vumo::services;
using vumo::kit::ManualClock;
using vumo::kit::ManualMonotonicSource;
using namespace std::chrono_literals;
using vumo::platform::FakeEventTapSystem;
using vumo::platform::InputMonitoringAccess;
using vumo::platform::ManualScheduler;
using vumo::platform::SystemEvent;
using Mode = EventTapService::Mode;
using Status = EventTapService::Status;

namespace {

// Wires the service to fakes and records what it reports. The service is declared last, so it is
// destroyed first, while the fakes and the vectors its callbacks write to still exist.
class EventTapServiceTest : public ::testing::Test {
protected:
    EventTapServiceTest() {
        service.onStatusChange = [this](const Status& status) { statuses.push_back(status); };
        service.handler = [this](const MediaKeyEvent& event) {
            events.push_back(event);
            // Advancing the monotonic source inside the handler is what makes a call seem slow.
            // Times are used up from the front, one per call, and a call with none left takes 1
            // ms, well under the limit.
            monotonic.advance(nextHandlerTimes.empty() ? 1ms : nextHandlerTimes.front());
            if (!nextHandlerTimes.empty()) {
                nextHandlerTimes.erase(nextHandlerTimes.begin());
            }
            return consumes;
        };
    }

    // The result has three states: true for a swallowed key, false for one passed on, and no value
    // when no enabled tap saw it.
    std::optional<bool> press(MediaKey key = MediaKey::soundUp) {
        return system.deliver(SystemEvent::mediaKey(key, true, false));
    }

    std::vector<Status> statuses;
    std::vector<MediaKeyEvent> events;
    std::vector<std::chrono::nanoseconds> nextHandlerTimes;
    bool consumes = true;
    FakeEventTapSystem system;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    ManualMonotonicSource monotonic;
    EventTapService service{system, scheduler, monotonic};
};

} // namespace

// The upper half of data1 holds the key, the byte 0x0A or 0x0B tells down from up, and the lowest
// bit marks a repeat: 0x00010B01 is key 1, soundDown, released, repeating. Fine adjustment needs
// the flag bits 0x20000 and 0x80000 together; either alone leaves it off, and further bits, as in
// 0x1A0100, do no harm. Codes that match no media key must neither reach the handler nor be
// swallowed.
TEST_F(EventTapServiceTest, DecodesKeyDirectionRepeatAndFineAdjustFromTheEvent) {
    ASSERT_EQ(service.start(Mode::intercept), Status::running(Mode::intercept));
    struct Case {
        std::int64_t data1;
        std::uint64_t flags;
        std::optional<MediaKeyEvent> decoded;
    };
    const std::vector<Case> cases{
        {0x00000A00, 0, MediaKeyEvent{MediaKey::soundUp, true, false, false}},
        {0x00010B01, 0, MediaKeyEvent{MediaKey::soundDown, false, true, false}},
        {0x00070A00, 0x20000, MediaKeyEvent{MediaKey::mute, true, false, false}},
        {0x00020A00, 0x80000, MediaKeyEvent{MediaKey::brightnessUp, true, false, false}},
        {0x00160A00, 0xA0000, MediaKeyEvent{MediaKey::illuminationDown, true, false, true}},
        {0x00130A01, 0x1A0100, MediaKeyEvent{MediaKey::fast, true, true, true}},
        {0x000A0A00, 0, std::nullopt},
        {0x00040A00, 0, std::nullopt},
        {0x00080A00, 0, std::nullopt},
        {0x000F0A00, 0, std::nullopt},
        {0x00170A00, 0, std::nullopt},
        {-0x10000 | 0x0A00, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        events.clear();
        // The handler consumes whatever it gets, so here an event is swallowed exactly when it was
        // decoded.
        EXPECT_EQ(system.deliver(
                      {SystemEvent::systemDefinedType, SystemEvent::auxControlSubtype, c.data1, c.flags}),
                  c.decoded.has_value())
            << std::hex << c.data1;
        EXPECT_EQ(events, c.decoded ? std::vector{*c.decoded} : std::vector<MediaKeyEvent>{})
            << std::hex << c.data1;
    }

    // Both events carry data1 of a valid soundUp press, so only the type or subtype can be the
    // reason for ignoring them.
    events.clear();
    EXPECT_EQ(system.deliver({SystemEvent::systemDefinedType, 7, 0x0A00, 0}), false)
        << "not auxiliary control";
    EXPECT_EQ(system.deliver({10, SystemEvent::auxControlSubtype, 0x0A00, 0}), false) << "not system-defined";
    EXPECT_TRUE(events.empty());
}

TEST(MediaKey, RawValuesAndGroups) {
    int keys = 0;
    // The range starts below zero and runs past the highest key, so gaps and values out of range
    // are tried along with the valid ones.
    for (std::int64_t raw = -2; raw < 40; ++raw) {
        const auto key = vumo::platform::mediaKeyFromRawValue(raw);
        if (!key) {
            continue;
        }
        ++keys;
        EXPECT_EQ(vumo::platform::rawValue(*key), raw);
        // Adding the four answers as 0 or 1 catches both a key in no group and a key in two.
        const int groups = vumo::platform::isVolume(*key) + vumo::platform::isBrightness(*key) +
                           vumo::platform::isIllumination(*key) + vumo::platform::isTransport(*key);
        EXPECT_EQ(groups, 1) << raw;
    }
    EXPECT_EQ(keys, 12);
    EXPECT_TRUE(vumo::platform::isVolume(MediaKey::mute));
    EXPECT_TRUE(vumo::platform::isTransport(MediaKey::rewind));
}

// The handler says "consumed" in the first two presses, so the mode alone makes the difference
// there. The later presses keep intercepting and change the answer, then remove the handler, which
// has to let the key through.
TEST_F(EventTapServiceTest, OnlyAnInterceptingTapSwallowsAndOnlyWhatTheHandlerConsumed) {
    service.start(Mode::listen);
    EXPECT_EQ(press(), false) << "listening never keeps a key from the desktop";
    service.start(Mode::intercept);
    EXPECT_EQ(press(), true);
    consumes = false;
    EXPECT_EQ(press(), false);
    service.handler = nullptr;
    EXPECT_EQ(press(), false);
}

// Input monitoring is needed in both modes and counts as missing while unknown; accessibility is
// needed only to intercept. If the system refuses the tap although both are granted, the status
// names the permission that belongs to the mode.
TEST_F(EventTapServiceTest, MissingPermissionsOrARefusedTapLeaveNoTapAndNoTimer) {
    struct Case {
        const char* what;
        InputMonitoringAccess inputMonitoring;
        bool accessibility;
        bool refuses;
        Mode mode;
        Status status;
    };
    const std::vector<Case> cases{
        {"input monitoring denied", InputMonitoringAccess::denied, true, false, Mode::listen,
         Status::needsInputMonitoring()},
        {"input monitoring unknown, intercept", InputMonitoringAccess::unknown, true, false, Mode::intercept,
         Status::needsInputMonitoring()},
        {"no accessibility", InputMonitoringAccess::granted, false, false, Mode::intercept,
         Status::needsAccessibility()},
        {"no accessibility needed to listen", InputMonitoringAccess::granted, false, false, Mode::listen,
         Status::running(Mode::listen)},
        {"listen tap refused", InputMonitoringAccess::granted, true, true, Mode::listen,
         Status::needsInputMonitoring()},
        {"intercept tap refused", InputMonitoringAccess::granted, true, true, Mode::intercept,
         Status::needsAccessibility()},
    };
    for (const auto& c : cases) {
        system.inputMonitoring = c.inputMonitoring;
        system.accessibility = c.accessibility;
        system.refusesTaps = c.refuses;
        // Stopping ends what the previous row may have left running, and may itself report a
        // status, so the record is cleared afterwards. What remains comes from this row's start
        // alone.
        service.stop();
        statuses.clear();
        EXPECT_EQ(service.start(c.mode), c.status) << c.what;
        EXPECT_EQ(service.status(), c.status) << c.what;
        EXPECT_EQ(statuses, std::vector{c.status}) << c.what;
        const bool running = c.status.isRunning();
        EXPECT_EQ(system.hasTap(), running) << c.what;
        // A running service holds one timer, the health check; a failed start must not leave it
        // behind.
        EXPECT_EQ(scheduler.activeCount(), running ? 1u : 0u) << c.what;
    }
}

// Starting while running first takes the old tap and timer down, which shows as a stopped status
// in between. Stopping a stopped service is silent.
TEST_F(EventTapServiceTest, StartPassesThroughStoppedAndStopReportsOnlyOnce) {
    service.start(Mode::listen);
    service.start(Mode::intercept);
    EXPECT_EQ(statuses, (std::vector{Status::running(Mode::listen), Status::stopped(),
                                     Status::running(Mode::intercept)}));
    EXPECT_EQ(system.tapsCreated(), 2);
    EXPECT_EQ(scheduler.activeCount(), 1u) << "one health timer";
    statuses.clear();
    service.stop();
    service.stop();
    EXPECT_EQ(statuses, std::vector{Status::stopped()});
    EXPECT_FALSE(system.hasTap());
    EXPECT_EQ(scheduler.activeCount(), 0u);
}

TEST_F(EventTapServiceTest, TwoSlowHandlerCallsInARowMoveInterceptingToListening) {
    service.start(Mode::intercept);
    statuses.clear();
    // All three are over the 50 ms limit. The second one triggers the switch, and the third
    // arrives before it has run: it must neither queue another switch nor replace the reported
    // time, which is 73.9 ms cut down to 73.
    nextHandlerTimes = {60ms, 73'900us, 90ms};
    EXPECT_EQ(press(), true);
    EXPECT_EQ(press(), true) << "the slow event itself is still swallowed";
    EXPECT_TRUE(statuses.empty()) << "the degrade runs later on the main loop";
    press();
    // Advancing by zero runs work that is already due without moving the clock.
    scheduler.advance(0);
    EXPECT_EQ(statuses, (std::vector{Status::stopped(), Status::running(Mode::listen),
                                     Status::degradedToListen("handler took 73 ms twice")}));
    EXPECT_TRUE(service.status().isRunning());
    EXPECT_TRUE(system.tapIsListenOnly());
    // The handler still answers "consumed", but the new tap only listens, so the key passes.
    EXPECT_EQ(press(), false);
}

// The limit is exclusive: 50 ms counts as fast, and one nanosecond more as slow, though the
// message then still says 50 ms. An hour's step of the wall clock in either direction must not
// matter, because durations come from the monotonic source.
TEST(EventTapServiceTiming, TheHandlerIsTimedInWholeNanosecondsOnAClockThatNeverSteps) {
    struct Case {
        const char* what;
        std::chrono::nanoseconds handlerTime;
        vumo::kit::TimeInterval wallClockStep;
        Status status;
    };
    const std::vector<Case> cases{
        {"70 ms reads as 70 ms", 70ms, 0, Status::degradedToListen("handler took 70 ms twice")},
        {"a nanosecond over the limit", 50'000'001ns, 0,
         Status::degradedToListen("handler took 50 ms twice")},
        {"the limit itself is not slow", 50ms, 0, Status::running(Mode::intercept)},
        {"the wall clock steps forward", 1ms, 3600, Status::running(Mode::intercept)},
        {"the wall clock steps back", 1ms, -3600, Status::running(Mode::intercept)},
    };
    for (const auto& c : cases) {
        FakeEventTapSystem system;
        ManualClock clock;
        ManualScheduler scheduler{clock};
        ManualMonotonicSource monotonic;
        EventTapService service{system, scheduler, monotonic};
        service.handler = [&](const MediaKeyEvent&) {
            monotonic.advance(c.handlerTime);
            clock.advance(c.wallClockStep);
            return true;
        };
        service.start(Mode::intercept);
        system.deliver(SystemEvent::mediaKey(MediaKey::soundUp, true, false));
        // The release of the key is timed like the press, so one full keystroke gives the two
        // calls in a row.
        system.deliver(SystemEvent::mediaKey(MediaKey::soundUp, false, false));
        scheduler.advance(0);
        EXPECT_EQ(service.status(), c.status) << c.what;
    }
}

TEST_F(EventTapServiceTest, AFastCallResetsTheCountAndListeningOnlyCounts) {
    service.start(Mode::intercept);
    // Two slow calls, but with a fast one between them: 60 ms counts one, 10 ms resets to zero, 60
    // ms counts one again, and two are never reached.
    nextHandlerTimes = {60ms, 10ms, 60ms};
    press();
    press();
    press();
    scheduler.advance(0);
    EXPECT_EQ(service.status(), Status::running(Mode::intercept));

    service.start(Mode::listen);
    // Listening is already the fallback, so even three slow calls in a row change nothing.
    nextHandlerTimes = {60ms, 70ms, 80ms};
    press();
    press();
    press();
    scheduler.advance(0);
    EXPECT_EQ(service.status(), Status::running(Mode::listen));
}

TEST_F(EventTapServiceTest, ADegradeThatMayNotListenKeepsThePermissionStatus) {
    service.start(Mode::intercept);
    statuses.clear();
    nextHandlerTimes = {60ms, 70ms};
    press();
    press();
    // Permission is withdrawn after the switch was queued but before it runs. The switch checks it
    // anew, and its failure must remain the last status instead of being covered by the degraded
    // one.
    system.inputMonitoring = InputMonitoringAccess::denied;
    scheduler.advance(0);
    EXPECT_EQ(statuses, (std::vector{Status::stopped(), Status::needsInputMonitoring()}));
    EXPECT_FALSE(service.status().isRunning());
}

// There are two ways back. Without any notice the tap stays off until the health timer fires, 5
// seconds after the start: still off at 4.9, on again at 5.0. When the system reports the timeout,
// the tap is enabled during that delivery, with no time passing.
TEST_F(EventTapServiceTest, ADisabledTapIsEnabledAgainAtOnceOrByTheHealthTimer) {
    service.start(Mode::intercept);
    system.disableTap();
    EXPECT_EQ(press(), std::nullopt);
    scheduler.advance(4.9);
    EXPECT_FALSE(system.tapIsEnabled());
    scheduler.advance(0.1);
    EXPECT_TRUE(system.tapIsEnabled());

    system.disableTap();
    system.deliver({}, vumo::platform::EventTapSystem::Delivery::disabledByTimeout);
    EXPECT_TRUE(system.tapIsEnabled());
}

// Two 100 ms calls leave a switch to listening queued beside the health timer when the service
// goes out of scope, so both kinds of pending work have to be cancelled.
TEST(EventTapServiceLifetime, DestroyingTheServiceRemovesTheTapAndCancelsPendingWork) {
    FakeEventTapSystem system;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    ManualMonotonicSource monotonic;
    {
        EventTapService service(system, scheduler, monotonic);
        service.handler = [&](const MediaKeyEvent&) {
            monotonic.advance(100ms);
            return true;
        };
        service.start(Mode::intercept);
        system.deliver(SystemEvent::mediaKey(MediaKey::soundUp, true, false));
        system.deliver(SystemEvent::mediaKey(MediaKey::soundUp, true, false));
    }
    EXPECT_FALSE(system.hasTap());
    EXPECT_EQ(scheduler.activeCount(), 0u);
    // Ten seconds is past the timer's 5 second interval, so any callback left behind would now run
    // into the destroyed service.
    scheduler.advance(10);
}
