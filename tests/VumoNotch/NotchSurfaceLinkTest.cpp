/*
 * Checks that two screens' notches stay in step with one activity coordinator, joined by a link
 * that works in both directions. Payloads go in through the bridge, the coordinator decides which
 * one is current, and the link puts that one on the notches; swipes and pill clicks travel back
 * through the link to the coordinator or to a recorder of system requests. The tests compare the
 * notch states as a pair, so a change that reaches only one screen shows up. Time moves only when
 * a test advances the rig's clock, and expiry is noticed only when the coordinator is then ticked.
 */
#include "ActivityBridgeRig.h"
#include "NotchSurfaceFixture.h"

#include "VumoKit/ActivitySamples.h"

#include "VumoNotch/bridge/NowPlayingPill.h"
#include "VumoNotch/core/surface/NotchWindowController.h"
#include "VumoNotch/core/surface/fake/FakePanelFactory.h"
#include "VumoNotch/shell/AppTick.h"
#include "VumoNotch/shell/NotchSurfaceLink.h"
#include "VumoPlatform/input/fake/FakeGlobalClickMonitor.h"
#include "VumoPlatform/screens/fake/FakeScreenSource.h"

#include <optional>
#include <string>
#include <vector>

namespace notch_surface_link_test {

using namespace vumo;
using namespace vumo::app;
using kit::ActivityKind;
using kit::ActivityPriority;
using kit::NotchEvent;
using kit::NotchState;
using kit::RudaTab;

namespace {

// What pill clicks asked of the system.
struct RecordingPillActions final : PillActions {
    // Calls are only written down, in the order they come, so a test can compare the whole list
    // and catch an extra request as well as a missing one.
    void openURL(const kit::Url& url) override { opened.push_back(url.address()); }
    void pressMenuExtra(const std::string& identifier) override { pressed.push_back(identifier); }
    std::vector<std::string> opened;
    std::vector<std::string> pressed;
};

// Two screens' notches over recording windows, joined by the link to a bridge over service doubles.
struct NotchSurfaceLinkTest : NotchSurfaceFixture {
    NotchSurfaceLinkTest() {
        // The list is filled before the controller is built, because no test asks the controller
        // to look at the screens again. The second screen starts at x = 1512, just where the first
        // one ends.
        screens.list = {platform::FakeScreenSource::plainScreen(1, {{0, 0}, {1512, 982}}),
                        platform::FakeScreenSource::plainScreen(2, {{1512, 0}, {1512, 982}})};
        controller = std::make_unique<NotchWindowController>(hubContext(), drops(), screens, factory, clicks,
                                                             [] { return std::string(); });
        link = std::make_unique<NotchSurfaceLink>(*controller, rig.coordinator, actions, &rig.media);
        rig.start();
        bridge = std::make_unique<ActivityBridge>(
            rig.coordinator, rig.settings, *link,
            ActivityBridge::Services{.audio = *rig.audio,
                                     .battery = *rig.battery,
                                     .brightness = *rig.brightness,
                                     .keyboardBacklight = *rig.keyboard,
                                     .eventTap = *rig.eventTap,
                                     .focus = *rig.focus,
                                     .bluetooth = *rig.bluetooth,
                                     .calendar = *rig.calendar,
                                     .idle = *rig.idle},
            ActivityBridge::Environment{
                rig.clock, rig.scheduler, rig.sounds, rig.log, services::BuildProfile(false), {}});
    }

    // The index counts through the controller's table of displays, here 0 or 1. The pointer the
    // controller returns is dereferenced unchecked, so the display must have a model.
    NotchViewModel& model(std::size_t index) { return *controller->model(controller->displays().at(index)); }
    // Every notch's state, in table order.
    std::vector<NotchState> states() { return {model(0).state(), model(1).state()}; }
    // Two entries because the fixture has two screens; a third screen would need one more here and
    // in states().
    std::vector<NotchState> everywhere(const NotchState& state) { return {state, state}; }

    // Each with its own dedupe key, so that one never replaces another.
    kit::ActivityPayload queued(const std::string& name) {
        // The final 4.0 is how long the payload lasts, in seconds; the expiry test advances the
        // clock by the same amount.
        return kit::samplePayload(name, ActivityKind::battery, ActivityPriority::queued, name, 4.0);
    }

    // Members are destroyed from the last to the first, so the order matters: the bridge goes
    // before the link it holds, the link before the actions, rig and controller it refers to, and
    // the controller before its screens, factory and click monitor.
    platform::FakeScreenSource screens;
    FakePanelFactory factory;
    platform::FakeGlobalClickMonitor clicks;
    std::unique_ptr<NotchWindowController> controller;
    // The rig has its own clock, scheduler and settings, apart from those the notch models get
    // from the base fixture. Advancing rig.clock ages payloads but leaves the models' clock where
    // it was.
    vumo::app::rig::ActivityBridgeRig rig;
    RecordingPillActions actions;
    std::unique_ptr<NotchSurfaceLink> link;
    std::unique_ptr<ActivityBridge> bridge;
};

TEST_F(NotchSurfaceLinkTest, APayloadShowsOnEveryNotchAndItsExpiryClosesThemAll) {
    const auto first = queued("first");
    bridge->emitPayload(first);
    EXPECT_EQ(states(), everywhere(NotchState::activity(first)));

    rig.clock.advance(4.0);
    // No AppTick runs in this test, so it takes both steps by hand: the coordinator drops the
    // expired payload, then the link shows what is left, which is nothing.
    ASSERT_TRUE(rig.coordinator.tick());
    link->showCurrent();
    EXPECT_EQ(states(), everywhere(NotchState::closed()));
}

// The pointer rests on a new track's pill and opens the card. When the track's pill runs out the playing
// pill takes its place under the pointer, which has not moved: the card stays, and only where the
// pointer is.
TEST_F(NotchSurfaceLinkTest, ACardUnderARestingPointerOutlastsTheTracksPill) {
    // These are the models' settings, not the rig's. The first lets hoverBegan open the card, the
    // second lets hoverEnded fold it back into a pill.
    settings.setExpandOnHover(true);
    settings.setPreventCloseOnMouseLeave(false);
    const auto song = [](const char* title) {
        services::NowPlayingState state;
        state.isPlaying = true;
        state.title = QString::fromLatin1(title);
        state.artist = QStringLiteral("Artist");
        return state;
    };
    // Each call makes a new random id, so the ambient and the queued pill of the same song remain
    // two payloads and the assertions can tell which of them is showing.
    const auto pill = [this](const services::NowPlayingState& state, ActivityPriority priority,
                             kit::TimeInterval duration) {
        return kit::ActivityPayload(kit::Uuid::random(), nowPlayingPill(state, priority, true, duration),
                                    rig.clock.now());
    };
    // What the bridge does when one track follows another.
    bridge->emitPayload(pill(song("First"), ActivityPriority::ambient, nowPlayingAmbientDuration));
    const auto playing = pill(song("Second"), ActivityPriority::ambient, nowPlayingAmbientDuration);
    // The playing pill is in place as the ambient one before the track's pill is emitted, so the
    // coordinator has something to fall back on when the track's pill expires.
    rig.coordinator.setAmbient(playing);
    const auto track = pill(song("Second"), ActivityPriority::queued, rig.settings.inactivityTimeout());
    bridge->emitPayload(track);
    rig.clock.advance(2);
    model(0).hoverBegan();
    ASSERT_EQ(states(), (std::vector{NotchState::activityExpanded(track), NotchState::activity(track)}));

    AppTick tick(rig.coordinator, *link);
    // Sixty intervals have to outlast what remains of the track's pill after the 2 seconds already
    // spent. The clock moves before each step, so that every tick sees the new time.
    for (int step = 0; step < 60; ++step) {
        rig.clock.advance(AppTick::interval);
        tick.step();
    }
    EXPECT_EQ(states(), (std::vector{NotchState::activityExpanded(playing), NotchState::activity(playing)}));
    // The card must still answer to the pointer after its payload was swapped: leaving folds it to
    // the playing pill, not to the closed notch or the expired track.
    model(0).hoverEnded();
    EXPECT_EQ(model(0).state(), NotchState::activity(playing));
}

// A swipe on one screen's pill reaches the coordinator, and every notch shows the outcome at once.
TEST_F(NotchSurfaceLinkTest, SwipesThatCycleOrDismissShowTheCoordinatorsNewPayloadAtOnce) {
    const auto first = queued("first");
    const auto second = queued("second");
    bridge->emitPayload(first);
    bridge->emitPayload(second);
    ASSERT_EQ(states(), everywhere(NotchState::activity(first)));

    // Cycling keeps the payload it leaves: second takes over while first waits, so dismissing
    // second brings first back, and dismissing first leaves nothing. The swipes come from
    // different screens to show that either one drives the shared queue.
    model(1).send(NotchEvent::swipeLeft());
    EXPECT_EQ(states(), everywhere(NotchState::activity(second)));

    model(0).send(NotchEvent::swipeUp());
    EXPECT_EQ(states(), everywhere(NotchState::activity(first)));
    model(0).send(NotchEvent::swipeUp());
    EXPECT_EQ(states(), everywhere(NotchState::closed()));
    EXPECT_FALSE(rig.coordinator.current().has_value());
}

TEST_F(NotchSurfaceLinkTest, SwipesWalkTheQueueUntilNothingIsLeft) {
    const auto first = queued("first");
    const auto second = queued("second");
    const auto third = queued("third");
    for (const auto& payload : {first, second, third}) {
        bridge->emitPayload(payload);
    }
    // The payload on show is not counted: first is current, second and third wait.
    ASSERT_EQ(rig.coordinator.queue().size(), 2u);

    // Going forward puts the current payload at the back, so first, [second, third] becomes
    // second, [third, first]. The dismissals then show third before first.
    link->cycleActivity(true);
    EXPECT_EQ(states(), everywhere(NotchState::activity(second)));
    link->dismissActivity();
    EXPECT_EQ(states(), everywhere(NotchState::activity(third)));
    link->dismissActivity();
    EXPECT_EQ(states(), everywhere(NotchState::activity(first)));
    link->dismissActivity();
    EXPECT_EQ(states(), everywhere(NotchState::closed())) << "nothing left: the notches close";

    link->cycleActivity(false);
    EXPECT_EQ(states(), everywhere(NotchState::closed())) << "cycling an empty queue changes nothing";
    EXPECT_FALSE(rig.coordinator.current().has_value());
}

TEST_F(NotchSurfaceLinkTest, PillClicksOpenTheTabOnEveryOpenNotchOrReachTheSystem) {
    // Only the first notch is opened, so the same request meets one open and one closed notch.
    model(0).send(NotchEvent::click());
    ASSERT_TRUE(link->isAnyDrawerOpen());
    link->perform(kit::interaction::OpenRuda{RudaTab::tray});
    EXPECT_EQ(model(0).state(), NotchState::open(RudaTab::tray));
    // A closed notch stays closed.
    EXPECT_EQ(model(1).state(), NotchState::closed());

    link->perform(kit::interaction::OpenURL{kit::Url::parse("https://example.org/event")});
    link->perform(kit::interaction::PressMenuExtra{"phone.timer"});
    // A command reaches neither recorded list, which is why each still holds exactly one entry
    // below.
    link->perform(kit::interaction::RunCommand{"ignored"});
    EXPECT_EQ(actions.opened, std::vector<std::string>{"https://example.org/event"});
    EXPECT_EQ(actions.pressed, std::vector<std::string>{"phone.timer"});

    model(0).send(NotchEvent::escape());
    EXPECT_FALSE(link->isAnyDrawerOpen());
}

TEST_F(NotchSurfaceLinkTest, NowPlayingAndMirroredFramesReachEveryNotch) {
    services::NowPlayingState playing;
    playing.isPlaying = true;
    playing.title = QStringLiteral("Song");
    link->setNowPlayingEverywhere(playing);
    // A new QImage of this kind has uninitialised pixels, so it is filled before being compared.
    // Both notches are closed here: the track and the frame arrive without a pill or drawer on
    // show.
    QImage frame(4, 4, QImage::Format_ARGB32);
    frame.fill(Qt::red);
    link->storeMirroredFrame("phone.timer", frame);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(model(i).nowPlaying(), playing);
        EXPECT_EQ(model(i).mirroredFrames().value(QStringLiteral("phone.timer")), frame);
    }
}

} // namespace

} // namespace notch_surface_link_test
