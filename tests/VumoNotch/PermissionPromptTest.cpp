/*
 * Checks how the application is brought forward while it needs the user's attention, and how it
 * goes back to being an accessory. Reasons are counted: the first one makes the policy regular,
 * and giving back the last makes it an accessory again. A prompt holds such a reason around a
 * delayed body or around an alert. A manual scheduler drives the delays, while the recording
 * policy, the scripted alert and the recorded settings pages show what happened and in which
 * order.
 */
#include "VumoNotch/shell/permissions/PermissionPrompt.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoNotch/shell/permissions/ActivationReasons.h"
#include "VumoNotch/shell/permissions/fake/RecordingActivationPolicy.h"
#include "VumoNotch/shell/permissions/fake/ScriptedAlertPresenter.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoPlatform/workspace/fake/RecordingSettingsPages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vumo;
using namespace vumo::app;
using Policy = ActivationPolicy::Policy;
using Calls = std::vector<std::string>;

namespace {

// The prompt takes the reasons, alerts, pages and scheduler declared before it, so it is built
// after them and destroyed before them.
class PermissionPromptTest : public ::testing::Test {
protected:
    kit::ManualClock clock;
    platform::ManualScheduler scheduler{clock};
    RecordingActivationPolicy policy;
    ActivationReasons reasons{policy};
    ScriptedAlertPresenter alerts;
    platform::RecordingSettingsPages pages;
    // Held by pointer so that a test can destroy the prompt early while the scheduler and the
    // reasons live on.
    std::unique_ptr<PermissionPrompt> prompt =
        std::make_unique<PermissionPrompt>(reasons, alerts, pages, scheduler);
};

} // namespace

TEST(ActivationReasons, TheApplicationIsAnAccessoryUntilTheFirstReasonAndAfterTheLast) {
    RecordingActivationPolicy policy;
    ActivationReasons reasons(policy);
    EXPECT_EQ(policy.calls, Calls{"accessory"});

    // Two reasons overlap here, so the first release leaves a count of one and the policy stays
    // regular; the second brings it to zero.
    reasons.retain(); // a prompt
    reasons.retain(); // onboarding opens meanwhile
    reasons.release();
    EXPECT_EQ(policy.current, Policy::regular);
    reasons.release();
    EXPECT_EQ(policy.current, Policy::accessory);
    // A stray release must not drive the count below zero and swallow the next reason.
    reasons.release();
    reasons.retain();
    EXPECT_EQ(policy.current, Policy::regular);
    // Each of the three retains activates the application, but "regular" is set only when the
    // count leaves zero. The second retain therefore adds a lone "activate", and the stray release
    // adds nothing.
    EXPECT_EQ(policy.calls,
              (Calls{"accessory", "regular", "activate", "activate", "accessory", "regular", "activate"}));
}

TEST_F(PermissionPromptTest, TheBodyRunsAfterTheApplicationCameForwardAndItStaysRegularThirtySecondsLonger) {
    Calls order;
    // The reason is taken at once and the body waits until 0.15, so the policy is already regular
    // when the body looks at it.
    prompt->withActivation(
        [&] { order.push_back(policy.current == Policy::regular ? "body while regular" : "body"); });
    EXPECT_EQ(policy.current, Policy::regular);
    EXPECT_TRUE(order.empty());

    // Steps leave a margin around each due time: the manual clock counts from a large epoch.
    scheduler.advance(0.14);
    EXPECT_TRUE(order.empty());
    scheduler.advance(0.02);
    EXPECT_EQ(order, Calls{"body while regular"});

    // The reason is given back 30 seconds after the body, at 30.15: the clock stands at 30.13 here
    // and at 30.17 after the next step.
    scheduler.advance(29.97); // 30.13
    EXPECT_EQ(policy.current, Policy::regular);
    scheduler.advance(0.04);
    EXPECT_EQ(policy.current, Policy::accessory);
    EXPECT_EQ(reasons.count(), 0);
}

TEST_F(PermissionPromptTest, OverlappingActivationsKeepTheApplicationRegularUntilTheLastOneEnds) {
    int bodies = 0;
    prompt->withActivation([&] { ++bodies; });
    scheduler.advance(10);
    // Called at 10, this activation runs its body at 10.15 and gives back its reason at 40.15.
    prompt->withActivation([&] { ++bodies; });
    EXPECT_EQ(bodies, 1);

    // The first call's 30 s end at 30.15; the second still holds the application regular.
    scheduler.advance(25);
    EXPECT_EQ(bodies, 2);
    EXPECT_EQ(policy.current, Policy::regular);
    scheduler.advance(5.13); // 40.13
    EXPECT_EQ(policy.current, Policy::regular);
    scheduler.advance(0.04);
    EXPECT_EQ(policy.current, Policy::accessory);
    // The second activation brings the application forward again without setting "regular" again,
    // and "accessory" appears once, after the last reason.
    EXPECT_EQ(policy.calls, (Calls{"accessory", "regular", "activate", "activate", "accessory"}));
}

TEST_F(PermissionPromptTest, APromptThatGoesAwayGivesBackTheReasonsItHeld) {
    bool ran = false;
    prompt->withActivation([&] { ran = true; });
    // Destroying the prompt before 0.15 has to do two things: give back the reason straight away,
    // and drop the scheduled body, which would otherwise run during the 60 seconds below.
    prompt.reset();
    EXPECT_EQ(policy.current, Policy::accessory);
    scheduler.advance(60);
    EXPECT_FALSE(ran);
    EXPECT_EQ(reasons.count(), 0);
}

TEST_F(PermissionPromptTest, ExplainingShowsTheAlertWhileRegularAndOpensThePageOnlyWhenAskedTo) {
    pages.openable = QStringList{"Privacy_Accessibility"};
    const struct {
        const char* name;
        std::optional<QString> anchor;
        // An index into the alert's buttons: 0 is "Open Settings", 1 is "Not Now", and no value is
        // an alert closed without a choice.
        std::optional<int> choice;
        // The result tells whether the user chose to open settings, not whether a page opened:
        // without an anchor it is still true.
        bool expected;
        QStringList opened;
    } rows[] = {
        {"open settings with a page",
         QStringLiteral("Privacy_Accessibility"),
         0,
         true,
         {"Privacy_Accessibility"}},
        {"open settings without a page", std::nullopt, 0, true, {}},
        {"not now", QStringLiteral("Privacy_Accessibility"), 1, false, {}},
        {"closed", QStringLiteral("Privacy_Accessibility"), std::nullopt, false, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The doubles outlive a row, so what the previous row recorded has to be cleared first.
        pages.opened.clear();
        alerts.shown.clear();
        alerts.choice = row.choice;
        std::optional<Policy> policyWhileShown;
        // Samples the policy while the alert is up; after explain() returns it would be too late
        // to see it regular.
        alerts.whileShown = [&] { policyWhileShown = policy.current; };

        EXPECT_EQ(prompt->explain("Accessibility", "VumoNotch needs the keys.", row.anchor), row.expected);

        ASSERT_EQ(alerts.shown.size(), 1u);
        EXPECT_EQ(alerts.shown[0].messageText, "Accessibility");
        EXPECT_EQ(alerts.shown[0].informativeText, "VumoNotch needs the keys.");
        EXPECT_EQ(alerts.shown[0].buttons, (QStringList{"Open Settings", "Not Now"}));
        EXPECT_EQ(policyWhileShown, Policy::regular);
        // The scheduler has not moved, so explain() gives back its reason on return, without the
        // 30 seconds an activation adds.
        EXPECT_EQ(policy.current, Policy::accessory);
        EXPECT_EQ(pages.opened, row.opened);
    }
}

TEST_F(PermissionPromptTest, ExplainingDuringAnActivationLeavesTheApplicationRegular) {
    // Holds a reason until 30.15, so the one explain() takes and gives back lowers the count from
    // two to one, not to zero.
    prompt->withActivation([] {});
    alerts.choice = 1;
    prompt->explain("Bluetooth", "Needed for pills.", std::nullopt);
    EXPECT_EQ(policy.current, Policy::regular);
    scheduler.advance(30.2);
    EXPECT_EQ(policy.current, Policy::accessory);
}
