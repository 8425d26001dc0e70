/*
 * Checks how permission states are read from the system and how requests for them are answered. A
 * read goes straight to the permission's source and maps its answer to a common state, with no
 * cache and no side effect. A request takes one of several routes: keys, accessibility and screen
 * recording go through the prompt's activation, Bluetooth adds a probe that polls the stack, and
 * calendar and camera answer from the event loop. Each caller hears back at most once, and not at
 * all after the object serving the request is gone.
 */
#include "VumoNotch/shell/permissions/PermissionStates.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoNotch/shell/permissions/ActivationReasons.h"
#include "VumoNotch/shell/permissions/BluetoothPermissionProbe.h"
#include "VumoNotch/shell/permissions/PermissionPrompt.h"
#include "VumoNotch/shell/permissions/fake/FakeCameraAccess.h"
#include "VumoNotch/shell/permissions/fake/RecordingActivationPolicy.h"
#include "VumoNotch/shell/permissions/fake/ScriptedAlertPresenter.h"
#include "VumoPlatform/bluetooth/fake/FakeBluetoothStack.h"
#include "VumoPlatform/calendar/fake/FakeEventStore.h"
#include "VumoPlatform/eventtap/fake/FakeEventTapSystem.h"
#include "VumoPlatform/runtime/MonotonicClock.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoPlatform/screencapture/fake/FakeScreenCapture.h"
#include "VumoPlatform/workspace/fake/RecordingSettingsPages.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace vumo;
using namespace vumo::app;
using platform::BluetoothAuthorization;
using platform::InputMonitoringAccess;
using Authorization = platform::EventStore::Authorization;
using Policy = ActivationPolicy::Policy;

namespace {

// Every source a double; time moves only when the test advances it.
class PermissionStatesTest : public ::testing::Test {
public:
    // The answer of a request, once one came.
    struct Answer {
        // Stays empty until the completion runs, so comparing it with false also proves that an
        // answer came.
        std::optional<bool> granted;
        // Counts completions, so that a second answer shows up even when it carries the same
        // value.
        int calls = 0;
        // The returned function writes through this, so the Answer must stay in place until the
        // request is settled or dropped.
        std::function<void(bool)> completion() {
            return [this](bool value) {
                granted = value;
                ++calls;
            };
        }
    };

    PermissionState stateOf(Permission permission) const { return states->state(permission); }

    kit::ManualClock clock;
    // Scheduler, event tap, prompt and probe share this one clock, so a single advance() moves all
    // their delays together.
    platform::ManualScheduler scheduler{clock};
    platform::MonotonicClock monotonic;
    platform::FakeEventTapSystem tapSystem;
    services::EventTapService eventTap{tapSystem, scheduler, monotonic};
    platform::FakeScreenCapture screenCapture;
    platform::FakeBluetoothStack bluetooth;
    platform::FakeEventStore calendars;
    FakeCameraAccess camera;
    RecordingActivationPolicy policy;
    ActivationReasons reasons{policy};
    ScriptedAlertPresenter alerts;
    platform::RecordingSettingsPages pages;
    PermissionPrompt prompt{reasons, alerts, pages, scheduler};
    BluetoothPermissionProbe probe{bluetooth, scheduler};
    // Built last because it takes the sources, the probe, the prompt and the scheduler above; held
    // by pointer so that a test can drop it while a request is pending.
    std::unique_ptr<PermissionStates> states = std::make_unique<PermissionStates>(
        PermissionStates::Sources{eventTap, screenCapture, bluetooth, calendars, camera}, probe, prompt,
        scheduler);
};

} // namespace

TEST_F(PermissionStatesTest, EachStateIsReadFromItsSourceAtEveryCall) {
    const struct {
        const char* name;
        // Changes one source on the running fixture, so the states object has to notice the change
        // without being rebuilt.
        std::function<void(PermissionStatesTest&)> set;
        Permission permission;
        // A source that answers only yes or no cannot tell a refusal from a question not yet
        // asked, so its no is notDetermined, as for accessibility and screen recording. Write-only
        // calendars count as denied because events cannot be read, and a machine without a camera
        // is unknown, not denied.
        PermissionState expected;
    } rows[] = {
        {"keys granted", [](auto& t) { t.tapSystem.inputMonitoring = InputMonitoringAccess::granted; },
         Permission::inputMonitoring, PermissionState::granted},
        {"keys denied", [](auto& t) { t.tapSystem.inputMonitoring = InputMonitoringAccess::denied; },
         Permission::inputMonitoring, PermissionState::denied},
        {"keys not yet known", [](auto& t) { t.tapSystem.inputMonitoring = InputMonitoringAccess::unknown; },
         Permission::inputMonitoring, PermissionState::notDetermined},
        {"trusted", [](auto& t) { t.tapSystem.accessibility = true; }, Permission::accessibility,
         PermissionState::granted},
        {"untrusted", [](auto& t) { t.tapSystem.accessibility = false; }, Permission::accessibility,
         PermissionState::notDetermined},
        {"screen consented", [](auto& t) { t.screenCapture.consent = true; }, Permission::screenRecording,
         PermissionState::granted},
        {"screen never consented", [](auto& t) { t.screenCapture.consent = false; },
         Permission::screenRecording, PermissionState::notDetermined},
        {"BlueZ answers",
         [](auto& t) { t.bluetooth.authorizationState = BluetoothAuthorization::allowedAlways; },
         Permission::bluetooth, PermissionState::granted},
        {"BlueZ silent",
         [](auto& t) { t.bluetooth.authorizationState = BluetoothAuthorization::notDetermined; },
         Permission::bluetooth, PermissionState::notDetermined},
        {"Bluetooth restricted",
         [](auto& t) { t.bluetooth.authorizationState = BluetoothAuthorization::restricted; },
         Permission::bluetooth, PermissionState::denied},
        {"Bluetooth denied", [](auto& t) { t.bluetooth.authorizationState = BluetoothAuthorization::denied; },
         Permission::bluetooth, PermissionState::denied},
        {"calendars readable", [](auto& t) { t.calendars.authorization = Authorization::fullAccess; },
         Permission::calendar, PermissionState::granted},
        {"calendars never asked", [](auto& t) { t.calendars.authorization = Authorization::notDetermined; },
         Permission::calendar, PermissionState::notDetermined},
        {"calendars write-only", [](auto& t) { t.calendars.authorization = Authorization::writeOnly; },
         Permission::calendar, PermissionState::denied},
        {"calendars restricted", [](auto& t) { t.calendars.authorization = Authorization::restricted; },
         Permission::calendar, PermissionState::denied},
        {"calendars denied", [](auto& t) { t.calendars.authorization = Authorization::denied; },
         Permission::calendar, PermissionState::denied},
        {"camera opens", [](auto& t) { t.camera.current = CameraAccess::Status::authorized; },
         Permission::camera, PermissionState::granted},
        {"camera refused", [](auto& t) { t.camera.current = CameraAccess::Status::denied; },
         Permission::camera, PermissionState::denied},
        {"no camera", [](auto& t) { t.camera.current = CameraAccess::Status::noCamera; }, Permission::camera,
         PermissionState::unknown},
    };
    // The rows run on one fixture and one states object: "keys denied" follows "keys granted", so
    // a remembered answer would fail there.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.set(*this);
        EXPECT_EQ(stateOf(row.permission), row.expected);
    }
    // Nothing is cached: a second read asks the camera again.
    const int reads = camera.reads;
    stateOf(Permission::camera);
    EXPECT_EQ(camera.reads, reads + 1);
    // Reading never prompts or brings the application forward.
    EXPECT_EQ(policy.calls, std::vector<std::string>{"accessory"});
    EXPECT_EQ(bluetooth.authorizationRequests, 0);
    EXPECT_EQ(calendars.accessRequests, 0);
}

TEST_F(PermissionStatesTest, TheReportListsEveryPermissionWithItsStateNameInDeclarationOrder) {
    // The sources are set to differing answers, so a row that reads its neighbour's source is
    // likely to show the wrong state name.
    tapSystem.inputMonitoring = InputMonitoringAccess::denied;
    tapSystem.accessibility = false;
    screenCapture.consent = false;
    bluetooth.authorizationState = BluetoothAuthorization::allowedAlways;
    calendars.authorization = Authorization::writeOnly;
    camera.current = CameraAccess::Status::noCamera;
    // Pairs of the displayed title and the state's name. The order is compared too, so reordering
    // the permissions changes the report.
    const std::vector<std::pair<std::string, std::string>> expected{{"Input Monitoring", "denied"},
                                                                    {"Accessibility", "notDetermined"},
                                                                    {"Screen Recording", "notDetermined"},
                                                                    {"Bluetooth", "granted"},
                                                                    {"Calendar", "denied"},
                                                                    {"Camera", "unknown"}};
    EXPECT_EQ(states->stateRows(), expected);
}

TEST_F(PermissionStatesTest, InputMonitoringIsReadOneSecondAfterTheRequestWhileTheApplicationIsRegular) {
    tapSystem.inputMonitoring = InputMonitoringAccess::unknown;
    Answer answer;
    states->request(Permission::inputMonitoring, answer.completion());
    EXPECT_EQ(policy.current, Policy::regular);

    // Steps leave a margin around each due time: the manual clock counts from a large epoch.
    scheduler.advance(0.16);                                    // the request went out at 0.15
    // Set between the request at 0.15 and the read at 1.15. Reading the state as the request goes
    // out would still find it unknown and miss the grant.
    tapSystem.inputMonitoring = InputMonitoringAccess::granted; // the system decides late
    // 0.16 plus 0.97 is 1.13, just before the read at 1.15; the next step reaches 1.17.
    scheduler.advance(0.97);                                    // 1.13
    EXPECT_EQ(answer.calls, 0);
    scheduler.advance(0.04);
    EXPECT_EQ(answer.granted, true);

    // Passes 30.15, where the activation ends, and leaves plenty of time for a second answer to
    // show itself.
    scheduler.advance(60);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(policy.current, Policy::accessory);
}

// Unlike input monitoring, these permissions are read in the body itself at 0.15, with no further
// second of waiting.
TEST_F(PermissionStatesTest, PromptedRequestsAnswerWhenTheBodyRunsWithWhatTheSystemSaysThen) {
    const struct {
        const char* name;
        std::function<void(PermissionStatesTest&)> set;
        Permission permission;
        bool expected;
    } rows[] = {
        {"trusted", [](auto& t) { t.tapSystem.accessibility = true; }, Permission::accessibility, true},
        {"untrusted", [](auto& t) { t.tapSystem.accessibility = false; }, Permission::accessibility, false},
        {"screen never consented", [](auto& t) { t.screenCapture.consent = false; },
         Permission::screenRecording, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.set(*this);
        Answer answer;
        states->request(row.permission, answer.completion());
        // Times count from this row's request: nothing at 0.14, the answer by 0.16.
        scheduler.advance(0.14);
        EXPECT_EQ(answer.calls, 0);
        scheduler.advance(0.02);
        EXPECT_EQ(answer.granted, row.expected);
        EXPECT_EQ(policy.current, Policy::regular);
        // Reaches 30.16, just past the end of the activation at 30.15, so the next row starts as
        // an accessory with no reason left over.
        scheduler.advance(30);
        EXPECT_EQ(answer.calls, 1);
        EXPECT_EQ(policy.current, Policy::accessory);
    }
}

TEST_F(PermissionStatesTest, CalendarAndCameraAnswerLaterWithoutBringingTheApplicationForward) {
    calendars.authorization = Authorization::notDetermined;
    // The store refuses, and its authorization becomes denied with the same answer, which the
    // state read further down relies on.
    calendars.requestAnswer = {false, std::nullopt, Authorization::denied};
    camera.current = CameraAccess::Status::authorized;
    Answer calendar;
    Answer cameraAnswer;
    states->request(Permission::calendar, calendar.completion());
    states->request(Permission::camera, cameraAnswer.completion());
    // The store answered at once, but the caller hears back only from the event loop.
    EXPECT_EQ(calendar.calls, 0);
    // The camera is already authorized, yet its answer is deferred as well, so a caller can rely
    // on request() returning before its completion runs.
    EXPECT_EQ(cameraAnswer.calls, 0);

    // These two answers wait in the Qt event loop and not in the manual scheduler, so advancing
    // the clock would not deliver them.
    QCoreApplication::processEvents();
    EXPECT_EQ(calendar.granted, false);
    EXPECT_EQ(cameraAnswer.granted, true);
    EXPECT_EQ(calendars.accessRequests, 1);
    EXPECT_EQ(stateOf(Permission::calendar), PermissionState::denied);
    // Still just the entry from construction: neither request took a reason to bring the
    // application forward.
    EXPECT_EQ(policy.calls, std::vector<std::string>{"accessory"});
}

TEST_F(PermissionStatesTest, NoAnswerReachesACallerAfterThePermissionsAreGone) {
    Answer keys;
    Answer calendar;
    states->request(Permission::inputMonitoring, keys.completion());
    states->request(Permission::calendar, calendar.completion());
    // Lets the input monitoring request go out at 0.15 while its read at 1.15 is still pending;
    // the calendar's answer waits in the event loop, which has not run yet.
    scheduler.advance(0.5);
    states.reset();
    // Reaches 5.5, well past the read due at 1.15. Together with the event loop below, both ways
    // an answer could arrive get their chance.
    scheduler.advance(5);
    QCoreApplication::processEvents();
    EXPECT_EQ(keys.calls, 0);
    EXPECT_EQ(calendar.calls, 0);
}

TEST_F(PermissionStatesTest, BluetoothAnswersAsSoonAsBlueZDoesThroughTheActivation) {
    bluetooth.authorizationState = BluetoothAuthorization::notDetermined;
    // What the stack's authorization becomes once it is asked, so the request itself turns
    // notDetermined into granted.
    bluetooth.grantedAuthorization = BluetoothAuthorization::allowedAlways;
    Answer answer;
    states->request(Permission::bluetooth, answer.completion());
    EXPECT_EQ(bluetooth.authorizationRequests, 0); // not before the application came forward
    scheduler.advance(0.16);
    EXPECT_EQ(bluetooth.authorizationRequests, 1);
    // One interval after the stack was asked, the probe's first check finds the decision, and the
    // caller need not wait for the fallback.
    scheduler.advance(BluetoothPermissionProbe::checkInterval);
    EXPECT_EQ(answer.granted, true);
    // The answer does not end the activation, which keeps its own 30 seconds.
    EXPECT_EQ(policy.current, Policy::regular);
    scheduler.advance(5);
    EXPECT_EQ(answer.calls, 1);
    // Checking again reads the authorization but does not repeat the request to the stack.
    EXPECT_EQ(bluetooth.authorizationRequests, 1);
}

TEST(BluetoothPermissionProbe, ASilentStackIsAnsweredFromTheFallbackTwoSecondsLater) {
    kit::ManualClock clock;
    platform::ManualScheduler scheduler{clock};
    platform::FakeBluetoothStack stack;
    stack.authorizationState = BluetoothAuthorization::notDetermined;
    // Asking changes nothing here, so no check finds a decision and only the fallback can answer.
    stack.grantedAuthorization = BluetoothAuthorization::notDetermined;
    BluetoothPermissionProbe probe(stack, scheduler);

    std::vector<bool> answers;
    probe.request([&](bool granted) { answers.push_back(granted); });
    // Stops just short of the two seconds; the next step, to 2.05, passes them.
    scheduler.advance(1.95);
    EXPECT_TRUE(answers.empty());
    scheduler.advance(0.1);
    // At the fallback a state that is still undecided counts as not granted.
    EXPECT_EQ(answers, std::vector<bool>{false});
    scheduler.advance(10);
    EXPECT_EQ(answers.size(), 1u);
    // Neither the repeating check nor the fallback may stay scheduled after the answer, or the
    // probe would go on polling for nobody.
    EXPECT_EQ(scheduler.activeCount(), 0u);
}

TEST(BluetoothPermissionProbe, ASecondRequestDropsThePendingAnswerAndGetsItsOwnFullWait) {
    kit::ManualClock clock;
    platform::ManualScheduler scheduler{clock};
    platform::FakeBluetoothStack stack;
    stack.authorizationState = BluetoothAuthorization::notDetermined;
    stack.grantedAuthorization = BluetoothAuthorization::notDetermined;
    BluetoothPermissionProbe probe(stack, scheduler);

    std::vector<std::string> answers;
    probe.request([&](bool) { answers.push_back("first"); });
    // The first request's fallback is due at 2.0. The second request, made at 1.5, has to cancel
    // it and start its own wait, which ends at 3.5.
    scheduler.advance(1.5);
    probe.request([&](bool granted) { answers.push_back(granted ? "second granted" : "second refused"); });
    // At 2.5 the first fallback would have fired, either as "first" or as an early answer to the
    // second caller.
    scheduler.advance(1.0); // past the first request's fallback
    EXPECT_TRUE(answers.empty());
    // A refusal is a decision too: the next check reports it without waiting for the fallback.
    stack.authorizationState = BluetoothAuthorization::denied;
    scheduler.advance(BluetoothPermissionProbe::checkInterval);
    EXPECT_EQ(answers, std::vector<std::string>{"second refused"});
    // Passes 3.5, so a fallback left running after the refusal would add a second answer.
    scheduler.advance(10);
    EXPECT_EQ(answers.size(), 1u);
    // The second call asks the stack again instead of joining the request already under way.
    EXPECT_EQ(stack.authorizationRequests, 2);
}
