/*
 * Drives the activity bridge through a test rig to check how mirrored live activities turn into
 * notch pills and when those pills leave. Events yielded into the mirrored service go through the
 * bridge to the coordinator, which shows one pill and queues the others, and the rig's surface
 * records what was presented. The rig must be started before events are reported. Time moves only
 * when a test advances the scheduler, so pill durations and the two-second renewal of the leftmost
 * activity can be counted exactly.
 */
#include "ActivityBridgeRig.h"

#include "VumoNotch/bridge/MirroredPill.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vumo;
using namespace vumo::app;
using namespace vumo::app::rig;
using kit::ActivityKind;
using services::MirroredActivity;
using services::MirroredActivityAppeared;
using services::MirroredActivityChanged;
using services::MirroredActivityDisappeared;

namespace {

// The identifier is made from the bundle, so two activities need different bundles to count as
// two. The frame is 40 wide and 20 high, which gives the aspect of 2 expected of the pills, and
// `left` decides which activity is leftmost.
MirroredActivity activity(const std::string& bundle, const std::string& name, double left) {
    return {bundle + ".liveActivity", bundle, name, {{left, 0}, {40, 20}}};
}

// A rig whose edition mirrors live activities, with the setting on, started.
struct MirroredRig : ActivityBridgeRig {
    // Both conditions are set here but start() is left to the test, so that a test can still
    // change something the start reads, such as the screen recording consent.
    MirroredRig() {
        capabilities = services::Capability::mirroredActivities;
        settings.setMirroredActivitiesEnabled(true);
    }

    // Settling after the yield lets the event reach the bridge before the test looks at the
    // result.
    void report(const services::MirroredActivityEvent& event) {
        mirrored->events().yield(event);
        settle();
    }
    // Time passing as the application's tick sees it.
    void run(kit::TimeInterval seconds) {
        // Steps of a quarter second, so run(1) makes four: at 0, 0.25, 0.5 and 0.75. The small
        // margin keeps a rounding error in `t` from adding a step. The surface is told to show the
        // current pill only when a tick reports a change.
        for (double t = 0; t < seconds - 1e-9; t += 0.25) {
            scheduler.advance(0.25);
            if (coordinator.tick()) {
                surface.showCurrent();
            }
        }
    }
    // Empty when no pill is shown, so comparing it with a key also fails cleanly on an empty
    // notch, without dereferencing anything.
    std::optional<std::string> shownKey() const {
        const auto& current = coordinator.current();
        return current ? std::optional(current->dedupeKey()) : std::nullopt;
    }
    // Looks at the waiting pills as well as the shown one, since a pill left in the queue would
    // still come up later.
    bool holdsMirroredPill() const {
        const auto& queue = coordinator.queue();
        return (coordinator.current() && coordinator.current()->kind() == ActivityKind::mirroredActivity) ||
               std::any_of(queue.begin(), queue.end(),
                           [](const auto& p) { return p.kind() == ActivityKind::mirroredActivity; });
    }
};

// The timer stands at 300 and the ride at 100, so the ride is the leftmost whenever both are
// known, whichever was reported first.
const MirroredActivity timer = activity("com.example.timer", "Timer", 300);
const MirroredActivity rideLeft = activity("com.example.ride", "Ride", 100);

TEST(MirroredPill, ShowsTheLivePictureAndNameForTheChosenTimeAndPressesTheItem) {
    kit::InMemoryPreferencesDomain defaults;
    kit::SettingsStore settings(defaults);
    MirroredActivity flat = timer;
    // Without a height there is no ratio of width to height to take; the row using this expects
    // the aspect 4.
    flat.frame.size.height = 0;
    const struct {
        const char* name;
        MirroredActivity activity;
        double setting;
        double duration;
        double aspect;
    } rows[] = {
        {"default duration", timer, 4, 4, 2},
        {"no height", flat, 4, 4, 4},
        {"longer setting", rideLeft, 12, 12, 2},
        {"beyond the limit", rideLeft, 90, 30, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        settings.setMirroredActivityDuration(row.setting);
        // The fields are compared as a whole, so one that is not named here must keep its default.
        // A setting of 12 is used as it is, while 90 is held to 30 seconds.
        EXPECT_EQ(mirroredPill(row.activity, settings),
                  (kit::ActivityPayloadFields{
                      .kind = ActivityKind::mirroredActivity,
                      .priority = kit::ActivityPriority::queued,
                      .dedupeKey = "mirrored-" + row.activity.identifier,
                      .leading = kit::glyph::Mirrored{row.activity.identifier, row.aspect},
                      .title = row.activity.name,
                      .duration = row.duration,
                      .interaction = kit::interaction::PressMenuExtra{row.activity.identifier},
                  }));
    }
}

TEST(MirroredActivities, AChangedActivityUpdatesItsOnePillInPlace) {
    MirroredRig rig;
    rig.start();
    EXPECT_EQ(rig.logLines().filter("mirrored activities started, capture=true").size(), 1)
        << rig.logLines().join('\n').toStdString();
    rig.report(MirroredActivityAppeared{timer});
    ASSERT_EQ(rig.presented.size(), 1u);
    const kit::ActivityPayload first = rig.presented.back();
    // The expected pill borrows the id and creation time of the presented one, so this compares
    // everything that mirroredPill decides.
    EXPECT_EQ(first, kit::ActivityPayload(first.id(), mirroredPill(timer, rig.settings), first.createdAt()));
    EXPECT_EQ(first.createdAt(), rig.clock.now());

    // A second passes first, so a pill made anew for the change would carry a later creation time
    // and fail the comparison below.
    rig.run(1);
    MirroredActivity renamed = timer;
    renamed.name = "Timer — 2 min";
    rig.report(MirroredActivityChanged{renamed});
    ASSERT_TRUE(rig.coordinator.current());
    EXPECT_EQ(*rig.coordinator.current(),
              kit::ActivityPayload(first.id(), mirroredPill(renamed, rig.settings), first.createdAt()));
    EXPECT_TRUE(rig.coordinator.queue().empty());
    EXPECT_EQ(rig.presented.back().title(), std::optional<std::string>("Timer — 2 min"));
}

TEST(MirroredActivities, TheLeftmostIsKeptUpEveryTwoSecondsWhileTheOtherRunsOut) {
    MirroredRig rig;
    rig.start();
    rig.report(MirroredActivityAppeared{timer});
    rig.report(MirroredActivityAppeared{rideLeft});
    EXPECT_EQ(rig.shownKey(), "mirrored-" + timer.identifier) << "the first shows, the second waits";
    // Copied while the pill still waits; the comparison at the end then shows that each renewal
    // kept its id and creation time.
    const kit::ActivityPayload ride = rig.coordinator.queue().at(0);
    ASSERT_EQ(ride.dedupeKey(), "mirrored-" + rideLeft.identifier);

    rig.run(4);
    EXPECT_EQ(rig.shownKey(), ride.dedupeKey()) << "the timer ran out after 4 s";
    const auto presentedBefore = rig.presented.size();
    // Runs 26 times, from second 4 to second 30, far beyond the 4 seconds one pill lasts, so the
    // ride stays only because it is renewed.
    for (int second = 4; second < 30; ++second) {
        rig.run(1);
        ASSERT_EQ(rig.shownKey(), "mirrored-" + rideLeft.identifier) << "at " << second + 1 << " s";
    }
    // Once per two seconds, each the same pill restarted in place.
    EXPECT_EQ(rig.presented.size() - presentedBefore, 13u);
    EXPECT_EQ(rig.presented.back(), ride);
    EXPECT_TRUE(rig.coordinator.queue().empty()) << "the timer's pill was never asserted again";
}

TEST(MirroredActivities, TheRightmostGoingClearsNothingButTheLastGoingClearsEverythingAtOnce) {
    MirroredRig rig;
    rig.start();
    rig.report(MirroredActivityAppeared{rideLeft});
    rig.report(MirroredActivityAppeared{timer});
    ASSERT_EQ(rig.coordinator.queue().size(), 1u);

    rig.report(MirroredActivityDisappeared{timer.identifier});
    EXPECT_EQ(rig.shownKey(), "mirrored-" + rideLeft.identifier);
    EXPECT_EQ(rig.coordinator.queue().size(), 1u) << "the gone one's pill runs out by itself";
    // Ten seconds outlast the 4-second pills, so without renewal the ride would be gone too.
    rig.run(10);
    EXPECT_EQ(rig.shownKey(), "mirrored-" + rideLeft.identifier) << "the leftmost is still kept up";

    // Kept to show that clearing adds exactly one timeout notice, without waiting for a duration
    // to end.
    const int timedOut = rig.timedOut;
    rig.report(MirroredActivityDisappeared{rideLeft.identifier});
    EXPECT_FALSE(rig.holdsMirroredPill());
    EXPECT_EQ(rig.timedOut, timedOut + 1) << "the notches are told at once";
    const auto presented = rig.presented.size();
    rig.run(10);
    EXPECT_EQ(rig.presented.size(), presented) << "the reassertion stopped";
}

TEST(MirroredActivities, TurningTheFeatureOffClearsAtOnceAndOnAgainResumesWithTheSameConsumer) {
    MirroredRig rig;
    rig.start();
    rig.report(MirroredActivityAppeared{rideLeft});
    rig.report(MirroredActivityAppeared{timer});
    ASSERT_TRUE(rig.mirrored->isRunning());

    rig.settings.setMirroredActivitiesEnabled(false);
    rig.bridge->stopMirroredActivities();
    EXPECT_FALSE(rig.mirrored->isRunning());
    EXPECT_FALSE(rig.holdsMirroredPill());
    const auto presented = rig.presented.size();
    rig.run(10);
    EXPECT_EQ(rig.presented.size(), presented);

    // The setting is checked on starting, so a call while it is off must leave the service
    // stopped.
    rig.bridge->startMirroredActivities();
    EXPECT_FALSE(rig.mirrored->isRunning()) << "the setting is still off";

    rig.settings.setMirroredActivitiesEnabled(true);
    rig.bridge->startMirroredActivities();
    EXPECT_TRUE(rig.mirrored->isRunning());
    // Only the timer is reported after the restart. Had the bridge remembered the ride from
    // before, the ride would be the leftmost and would take over within the ten seconds below.
    rig.report(MirroredActivityAppeared{timer});
    EXPECT_EQ(rig.shownKey(), "mirrored-" + timer.identifier);
    rig.run(10);
    EXPECT_EQ(rig.shownKey(), "mirrored-" + timer.identifier) << "only the timer is known now, and kept up";
}

TEST(MirroredActivities, NothingStartsWithoutTheSettingTheEditionOrAccessibility) {
    // Each row takes away one of the three conditions and keeps the other two, so a failure points
    // at the check that is missing.
    const struct {
        const char* name;
        std::optional<services::Capability> capabilities;
        bool enabled;
        bool trusted;
    } rows[] = {
        {"the shipped edition", std::nullopt, true, true},
        {"setting off", services::Capability::mirroredActivities, false, true},
        {"no accessibility", services::Capability::mirroredActivities, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ActivityBridgeRig rig;
        rig.capabilities = row.capabilities;
        rig.settings.setMirroredActivitiesEnabled(row.enabled);
        rig.accessibility.trusted = row.trusted;
        rig.start();
        rig.bridge->startMirroredActivities();
        EXPECT_FALSE(rig.mirrored->isRunning());
        // Yielded although nothing runs: the event must find no listener that makes a pill of it.
        rig.mirrored->events().yield(MirroredActivityAppeared{timer});
        rig.settle();
        rig.scheduler.advance(10);
        EXPECT_TRUE(rig.presented.empty());
        EXPECT_TRUE(rig.logLines().filter("mirrored").isEmpty()) << rig.logLines().join('\n').toStdString();
    }
}

TEST(MirroredActivities, WithoutScreenRecordingConsentThePillsStillComeAndTheTraceSaysSo) {
    MirroredRig rig;
    rig.screenCapture.consent = false;
    rig.start();
    // The part before the first double space of the log line is cut off. Because the matching
    // lines are joined, a second start message would break the equality as well.
    EXPECT_EQ(rig.logLines().filter("mirrored activities started").join('\n').section("  ", 1),
              "mirrored activities started, capture=false");
    rig.report(MirroredActivityAppeared{timer});
    EXPECT_EQ(rig.shownKey(), "mirrored-" + timer.identifier);
}

TEST(MirroredActivities, StoppingTheBridgeStopsTheServiceAndClearsThePills) {
    MirroredRig rig;
    rig.start();
    rig.report(MirroredActivityAppeared{timer});
    rig.bridge->stop();
    EXPECT_FALSE(rig.mirrored->isRunning());
    EXPECT_FALSE(rig.holdsMirroredPill());
    const auto presented = rig.presented.size();
    // A different activity from the one shown before, so a pill for it could come only from a
    // consumer that outlived the stop.
    rig.mirrored->events().yield(MirroredActivityAppeared{rideLeft});
    rig.settle();
    rig.run(10);
    EXPECT_EQ(rig.presented.size(), presented);
}

} // namespace
