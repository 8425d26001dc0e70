// The Bluetooth permission over BlueZ (python3-dbusmock bluez5) on the stand-in system bus.
#include "VumoKit/fake/ManualClock.h"
#include "VumoNotch/shell/permissions/BluetoothPermissionProbe.h"
#include "VumoNotch/shell/permissions/PermissionPrompt.h"
#include "VumoNotch/shell/permissions/PermissionStates.h"
#include "VumoNotch/shell/permissions/fake/FakeCameraAccess.h"
#include "VumoNotch/shell/permissions/fake/RecordingActivationPolicy.h"
#include "VumoNotch/shell/permissions/fake/ScriptedAlertPresenter.h"
#include "VumoPlatform/bluetooth/linux/BlueZBluetoothStack.h"
#include "VumoPlatform/calendar/fake/FakeEventStore.h"
#include "VumoPlatform/eventtap/fake/FakeEventTapSystem.h"
#include "VumoPlatform/runtime/MonotonicClock.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "VumoPlatform/screencapture/fake/FakeScreenCapture.h"
#include "VumoPlatform/workspace/fake/RecordingSettingsPages.h"
#include "support/DBusMock.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace vumo;
using namespace vumo::app;
using vumo::test::DBusMock;
using vumo::test::waitUntil;

namespace {

// Everything but Bluetooth is a double; Bluetooth is BlueZ on the bus, or nobody.
class BluetoothPermissionOnBlueZ : public ::testing::Test {
protected:
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    void startBlueZ() {
        QString error;
        bluez = DBusMock::startTemplate("bluez5", DBusMock::Bus::system, "org.bluez", {}, &error);
        ASSERT_TRUE(bluez) << error.toStdString();
        // Checking for a reply makes sure that the adapter is there before the test goes on.
        ASSERT_EQ(
            bluez->call("/", "org.bluez.Mock", "AddAdapter", {QString("hci0"), QString("laptop")}).type(),
            QDBusMessage::ReplyMessage);
    }

    // Asks through the permissions, as the menu does; the answer and how long it took.
    std::pair<std::optional<bool>, qint64> request() {
        // Empty until the answer comes, so a request that is never answered equals neither true
        // nor false and fails both expectations.
        std::optional<bool> granted;
        QElapsedTimer elapsed;
        elapsed.start();
        states.request(Permission::bluetooth, [&](bool answer) { granted = answer; });
        // The limit is well above the 2.15 s that the fallback takes, so a late "no" is still
        // caught and timed.
        waitUntil([&] { return granted.has_value(); }, 5000);
        return {granted, elapsed.elapsed()};
    }

    // Declared first and so destroyed last: the mock stays on the bus until the stack and the
    // probe are gone.
    std::unique_ptr<DBusMock> bluez;
    platform::QtScheduler scheduler;
    platform::MonotonicClock monotonic;
    platform::FakeEventTapSystem tapSystem;
    // From here on, objects take references to members declared above them, so the order of
    // declaration must be kept.
    services::EventTapService eventTap{tapSystem, scheduler, monotonic};
    platform::FakeScreenCapture screenCapture;
    platform::FakeEventStore calendars;
    FakeCameraAccess camera;
    RecordingActivationPolicy policy;
    ActivationReasons reasons{policy};
    ScriptedAlertPresenter alerts;
    platform::RecordingSettingsPages pages;
    PermissionPrompt prompt{reasons, alerts, pages, scheduler};
    // Built with the fixture, before a test starts BlueZ, so the stack has to notice the service
    // when it appears later.
    platform::BlueZBluetoothStack stack{QDBusConnection::systemBus()};
    BluetoothPermissionProbe probe{stack, scheduler};
    PermissionStates states{{eventTap, screenCapture, stack, calendars, camera}, probe, prompt, scheduler};
};

} // namespace

TEST_F(BluetoothPermissionOnBlueZ, AnAnsweringBlueZGrantsAccessWithoutWaitingForTheFallback) {
    ASSERT_NO_FATAL_FAILURE(startBlueZ());
    // The state is already granted before the request is made, which sets this case apart from the
    // one where BlueZ has only just started.
    ASSERT_TRUE(
        waitUntil([&] { return states.state(Permission::bluetooth) == PermissionState::granted; }, 5000));

    const auto [granted, milliseconds] = request();
    EXPECT_EQ(granted, true);
    // 1.5 s lies below the 2.0 s fallback, so an answer within it cannot have come from there.
    EXPECT_LT(milliseconds, 1500);
}

TEST_F(BluetoothPermissionOnBlueZ, WithoutBlueZTheStateIsUndecidedAndTheRequestFallsBackToNo) {
    EXPECT_EQ(states.state(Permission::bluetooth), PermissionState::notDetermined);

    const auto [granted, milliseconds] = request();
    // A definite false, not an empty value: the request did complete.
    EXPECT_EQ(granted, false);
    // 0.15 s to come forward, then the 2.0 s fallback.
    EXPECT_GE(milliseconds, 2000);
    // The fallback's "no" answers that one request and must not be kept as a denial, so the user
    // can be asked again.
    EXPECT_EQ(states.state(Permission::bluetooth), PermissionState::notDetermined);
}

TEST_F(BluetoothPermissionOnBlueZ, ARequestMadeAsBlueZStartsWaitsForItsAnswer) {
    ASSERT_NO_FATAL_FAILURE(startBlueZ());
    // There is no wait for the granted state first, so the request may go out before the stack has
    // seen the adapter. It must then hold on for BlueZ's answer instead of refusing at once.
    const auto [granted, milliseconds] = request();
    EXPECT_EQ(granted, true);
    EXPECT_LT(milliseconds, 1500);
}
