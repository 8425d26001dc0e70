/*
 * Drives the notch's view model with events and checks the state, sizes and signals it reports
 * along with what reaches the fakes behind it: panel, window, glow, haptics and host. A test sets
 * the user's settings, makes a model, sends events, and reads the outcome at once or after moving
 * the fake scheduler forward. Time passes only through that scheduler, so delayed steps such as
 * the glow or the window's shrinking can be checked on either side of their due moment. Content
 * sizes describe what is drawn; canvas sizes add a margin around it and decide the window's frame.
 */
#include "NotchSurfaceFixture.h"

#include "VumoKit/ActivitySamples.h"

#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <vector>

using namespace vumo;
using namespace vumo::app;
using kit::ActivityKind;
using kit::ActivityPriority;
using kit::NotchEvent;
using kit::NotchState;
using kit::RudaTab;

namespace {

// The first argument is the same for each payload, so the rows of the tables below differ in kind
// and priority alone. Callers that leave the priority out get an interrupting activity, so ambient
// media has to be asked for.
kit::ActivityPayload pill(ActivityKind kind, ActivityPriority priority = ActivityPriority::interrupt) {
    return kit::samplePayload("pill", kind, priority);
}

using NotchViewModelTest = NotchSurfaceFixture;

} // namespace

TEST_F(NotchViewModelTest, StartsClosedWithTheGuardsOfTheSettingsAtConstruction) {
    // Switched on before the model is made: no event is sent in this test, so the guard checked
    // below can have come from the constructor alone.
    settings.setExpandOnHover(true);
    auto model = makeModel();
    EXPECT_EQ(model->state(), NotchState::closed());
    EXPECT_FALSE(model->isHovering());
    EXPECT_TRUE(model->layout().placements.empty());
    EXPECT_TRUE(model->machine().guards().expandOnHover);
    EXPECT_EQ(model->nowPlaying(), services::NowPlayingState());
}

// Needs no fixture, because the radius is worked out from the state alone, without a model, screen
// or settings.
TEST(NotchViewModelRadiusTest, OpenIsRoundestAndTheMediaCardRounderThanTheRest) {
    const auto media = pill(ActivityKind::nowPlaying, ActivityPriority::ambient);
    const auto sound = pill(ActivityKind::sound);
    struct Case {
        NotchState state;
        double radius;
    };
    // Three radii cover all the rows: 34 for a drawer on either tab, 26 for expanded media, 14 for
    // the others. Media gets the rounder corners only when expanded; as a collapsed activity it
    // keeps 14 like the sound pill.
    const std::vector<Case> cases = {
        {NotchState::open(RudaTab::ruda), 34},
        {NotchState::open(RudaTab::tray), 34},
        {NotchState::activityExpanded(media), 26},
        {NotchState::activityExpanded(sound), 14},
        {NotchState::closed(), 14},
        {NotchState::hidden(), 14},
        {NotchState::peek(sound), 14},
        {NotchState::activity(media), 14},
        {NotchState::dropTarget(), 14},
    };
    for (const auto& c : cases) {
        // The tag is printed on failure because the rows share one assertion, and the line number
        // alone would not tell which state was wrong.
        EXPECT_EQ(NotchViewModel::bottomRadius(c.state), c.radius) << static_cast<int>(c.state.tag());
    }
}

TEST_F(NotchViewModelTest, ContentSizeOfEveryState) {
    auto model = makeModel();
    const auto sound = pill(ActivityKind::sound);
    const auto media = pill(ActivityKind::nowPlaying, ActivityPriority::ambient);
    // Pill widths are taken from the metrics object instead of being written as numbers, so the
    // expectation follows whatever it measures. The 200 is the notch's width and the last argument
    // is the padding of both sides together: a setting of 20 further down turns it into 40.
    const double collapsedPill = metrics.width(sound, false, 200, 24);
    const double expandedPill = metrics.width(sound, true, 200, 24);
    struct Case {
        NotchState state;
        kit::Size size;
    };
    // Most widths here are the 200 wide notch plus a fixed amount: 200 + 200 = 400 for a peek, 200
    // + 92 = 292 for the media row, 200 + 192 = 392 for the media card. The card's 172 is the 32
    // high header plus 140. Hidden has no content at all, and the drop target's size is not tied
    // to the notch.
    const std::vector<Case> cases = {
        {NotchState::peek(sound), {400, 32}},
        {NotchState::activity(media), {292, 32}},
        {NotchState::activity(sound), {collapsedPill, 32}},
        {NotchState::activityExpanded(media), {392, 172}},
        {NotchState::activityExpanded(pill(ActivityKind::nowPlaying)), {392, 172}},
        {NotchState::activityExpanded(sound), {expandedPill, 48}},
        {NotchState::open(RudaTab::tray), {572, 176 + 32}}, // an empty Desk is exactly W + 372 wide
        {NotchState::hidden(), {0, 0}},
        {NotchState::closed(), {200, 32}},
        {NotchState::dropTarget(), {720, 150}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model->contentSize(c.state), c.size) << static_cast<int>(c.state.tag());
    }
    // The canvas is the content plus 24 in width and 6 in height, so the closed 200 by 32 becomes
    // 224 by 38.
    EXPECT_EQ(model->canvasSize(NotchState::closed()), (kit::Size{224, 38}));
    // Nothing drawn: a sliver of the notch's width keeps the window alive.
    EXPECT_EQ(model->canvasSize(NotchState::hidden()), (kit::Size{200, 4}));

    // The content padding widens every pill, and the pill on screen follows at once.
    model->send(NotchEvent::activityArrived(sound));
    // Attached after the activity has arrived, so that the size change of the arrival itself is
    // not counted and the one signal belongs to the padding.
    QSignalSpy sizeSpy(model.get(), &NotchViewModel::contentSizeChanged);
    settings.setContentPadding(20);
    EXPECT_EQ(model->contentSize(NotchState::activity(sound)).width, metrics.width(sound, false, 200, 40));
    EXPECT_EQ(sizeSpy.count(), 1);
    EXPECT_EQ(model->contentSizeF().width(), metrics.width(sound, false, 200, 40));
}

TEST_F(NotchViewModelTest, ContentSizeOnAScreenWithoutANotchOrRoomToSpare) {
    // A notch 184 wide and only 8 high on a 600 wide screen brings out the lower limits: rows
    // cannot use the bare 8 as their height, and the drawer meets the edge of the screen.
    services::NotchGeometry narrow = notchedScreen();
    narrow.hasHardwareNotch = false;
    narrow.notchSize = {184, 8};
    narrow.screenFrame = {{0, 0}, {600, 400}};
    auto model = makeModel(narrow);

    const auto media = pill(ActivityKind::nowPlaying, ActivityPriority::ambient);
    // The widths follow the same sums as on the wider notch, now from 184: 384, 276 and 376. The
    // heights do not follow the notch: a peek is 20 high, the media strip 30 and a sound pill 32.
    EXPECT_EQ(model->contentSize(NotchState::peek(media)), (kit::Size{384, 20}));
    EXPECT_EQ(model->contentSize(NotchState::activity(media)), (kit::Size{276, 30}));
    EXPECT_EQ(model->contentSize(NotchState::activityExpanded(media)), (kit::Size{376, 30 + 140}));
    EXPECT_EQ(model->contentSize(NotchState::activity(pill(ActivityKind::sound))).height, 32);
    // The drawer's floor wins over the screen's width less 80, the drop target takes width less 40.
    EXPECT_EQ(model->contentSize(NotchState::open(RudaTab::tray)), (kit::Size{556, 176 + 30}));
    EXPECT_EQ(model->contentSize(NotchState::dropTarget()), (kit::Size{560, 150}));

    // Hovered, the media row hangs below the same header strip as the media card, art and buttons
    // included, not below the bare 8 pt notch.
    settings.setQuickPeekEnabled(false);
    settings.setInteractiveActivities(false);
    model->send(NotchEvent::activityArrived(media));
    model->send(NotchEvent::hoverBegan());
    ASSERT_TRUE(model->isHovering());
    EXPECT_EQ(model->contentSize(model->state()), (kit::Size{276, 30 + 50}));
}

TEST_F(NotchViewModelTest, DrawerFollowsTheDeskLayout) {
    settings.setWidgetOrder({kit::WidgetID::mirror, kit::WidgetID::weather});
    settings.setEnabledWidgets({kit::WidgetID::mirror, kit::WidgetID::weather});
    auto model = makeModel();
    // The layout is empty after construction, so the widgets chosen above count only once it has
    // been recomputed.
    model->recomputeLayout();
    ASSERT_EQ(model->layout().placements.size(), 2u);

    model->send(NotchEvent::click());
    ASSERT_EQ(model->state(), NotchState::open(RudaTab::ruda));
    // The height belongs to the selected tab: this pair of widgets needs 120, while the tray keeps
    // 176 whatever the widgets are. The header's 32 is added on top of either.
    EXPECT_EQ(model->rudaHeight(), 120);
    EXPECT_EQ(model->contentSize(model->state()).height, 120 + 32);
    model->send(NotchEvent::selectTab(RudaTab::tray));
    EXPECT_EQ(model->rudaHeight(), 176);

    // Wider than the floor: as wide as the layout.
    settings.setEnabledWidgets({kit::WidgetID::media, kit::WidgetID::calendar, kit::WidgetID::todos,
                                kit::WidgetID::notes, kit::WidgetID::clipboard});
    model->recomputeLayout();
    const double width = model->layout().totalWidth;
    // Guards the next check: 572 is the floor of 200 + 372, and a layout narrower than that would
    // leave the width at the floor and prove nothing about following it.
    ASSERT_GT(width, 572);
    EXPECT_EQ(model->contentSize(model->state()).width, width);
    // An open drawer follows at once.
    EXPECT_EQ(panel->currentCanvas().width, width + 24);
    EXPECT_EQ(window->frame.width(), width + 24);
}

TEST_F(NotchViewModelTest, LayoutChangesOnlyTheLayoutWhileClosedAndDropsTheMirrorWhenSandboxed) {
    settings.setEnabledWidgets({kit::WidgetID::mirror, kit::WidgetID::media});
    auto model = makeModel();
    // Making the model places the window too, so the record is emptied to leave just the calls
    // that recomputing might cause.
    window->calls.clear();
    QSignalSpy layoutSpy(model.get(), &NotchViewModel::layoutChanged);
    model->recomputeLayout();
    EXPECT_EQ(layoutSpy.count(), 1);
    EXPECT_TRUE(window->calls.empty());
    // The same widgets give an equal layout, and an equal layout is not announced again.
    model->recomputeLayout();
    EXPECT_EQ(layoutSpy.count(), 1);

    services::BuildProfile sandboxed(true);
    // A second environment shares the fixture's settings and fakes and differs in the build
    // profile, so the missing mirror can be put down to the sandbox. Of the two enabled widgets,
    // media remains.
    NotchModelEnvironment sandboxedContext{settings, clock, scheduler, haptics, metrics, sandboxed};
    NotchViewModel sandboxedModel(notchedScreen(), sandboxedContext);
    sandboxedModel.recomputeLayout();
    for (const auto& placement : sandboxedModel.layout().placements) {
        EXPECT_NE(placement.id, kit::WidgetID::mirror);
    }
    EXPECT_EQ(sandboxedModel.layout().placements.size(), 1u);
}

TEST_F(NotchViewModelTest, InteractiveRectIsTheCanvasCentredInTheView) {
    auto model = makeModel();
    EXPECT_EQ(model->interactiveRect(224), (kit::Rect{{0, 0}, {224, 38}}));
    // In a 424 wide view the 224 wide canvas leaves 200 over, half on each side, hence the left
    // edge at 100.
    EXPECT_EQ(model->interactiveRect(424), (kit::Rect{{100, 0}, {224, 38}}));
    model->send(NotchEvent::toggleHidden());
    ASSERT_EQ(model->state(), NotchState::hidden());
    // Hidden takes no input anywhere, although its canvas is still a 200 by 4 sliver.
    EXPECT_EQ(model->interactiveRect(200), kit::Rect{});
}

TEST_F(NotchViewModelTest, HoverGrowsTheClosedNotchAtOnceAndOnlyOnce) {
    auto model = makeModel();
    QSignalSpy hoverSpy(model.get(), &NotchViewModel::isHoveringChanged);
    model->setHost(&host);

    model->send(NotchEvent::hoverBegan());
    EXPECT_TRUE(model->isHovering());
    EXPECT_EQ(model->motion(), "hover");
    EXPECT_EQ(haptics.alignments, 1);
    // Hovering adds 14 to the width and 6 to the height of the content, and the canvas margin
    // comes on top: 238 by 44. The frame is centred on the screen's middle at 756 and hangs from
    // the top edge at 982, with y counted upwards.
    EXPECT_EQ(panel->currentCanvas(), (kit::Size{214 + 24, 38 + 6}));
    EXPECT_EQ(window->frame, (kit::Rect{{756 - 119, 982 - 44}, {238, 44}}));
    EXPECT_EQ(host.drawnSizeChanges, 1);

    model->send(NotchEvent::hoverBegan()); // already hovering: no second tap, no second placement
    EXPECT_EQ(haptics.alignments, 1);
    EXPECT_EQ(host.drawnSizeChanges, 1);

    model->send(NotchEvent::hoverEnded());
    EXPECT_FALSE(model->isHovering());
    EXPECT_EQ(panel->currentCanvas(), (kit::Size{224, 38}));
    // One signal for the start and one for the end; the repeated hoverBegan added none.
    EXPECT_EQ(hoverSpy.count(), 2);

    settings.setHapticFeedback(false);
    model->send(NotchEvent::hoverBegan());
    EXPECT_TRUE(model->isHovering());
    EXPECT_EQ(haptics.alignments, 1);
}

TEST_F(NotchViewModelTest, HoverRaisesNoHintOverAnOpenDrawerButGrowsAmbientMedia) {
    auto model = makeModel();
    model->send(NotchEvent::click());
    // Opening by click taps as well, so the count is remembered here and compared, not expected to
    // be zero.
    const int taps = haptics.alignments;
    model->send(NotchEvent::hoverBegan());
    EXPECT_FALSE(model->isHovering());
    EXPECT_EQ(haptics.alignments, taps);

    auto media = makeModel();
    settings.setQuickPeekEnabled(false);
    settings.setInteractiveActivities(false);
    media->send(NotchEvent::activityArrived(pill(ActivityKind::nowPlaying, ActivityPriority::ambient)));
    ASSERT_TRUE(media->isAmbientMedia());
    media->send(NotchEvent::hoverBegan());
    EXPECT_TRUE(media->isHovering());
    // The hovered media row gains 50 in height, 32 + 50 = 82, and keeps its width of 292.
    EXPECT_EQ(media->contentSize(media->state()), (kit::Size{292, 82}));
}

TEST_F(NotchViewModelTest, PinnedHoverIgnoresHoverEndedEntirely) {
    settings.setExpandOnHover(true);
    // Leaving the notch must be able to close the drawer, otherwise the pinned half of the test
    // would pass without the pin doing anything.
    settings.setPreventCloseOnMouseLeave(false);
    auto model = makeModel();
    model->send(NotchEvent::hoverBegan());
    ASSERT_TRUE(model->state().isOpen());

    model->setHost(&host);
    host.hoverPinned = true;
    model->send(NotchEvent::hoverEnded());
    EXPECT_TRUE(model->state().isOpen());

    host.hoverPinned = false;
    model->send(NotchEvent::hoverEnded());
    EXPECT_EQ(model->state(), NotchState::closed());
}

TEST_F(NotchViewModelTest, GuardsAreReadFromTheSettingsForEveryEvent) {
    auto model = makeModel();
    model->send(NotchEvent::hoverBegan());
    EXPECT_EQ(model->state(), NotchState::closed());
    // Ends the first hover, since a hoverBegan while already hovering is ignored and would not
    // show the changed setting.
    model->send(NotchEvent::hoverEnded());
    settings.setExpandOnHover(true);
    model->send(NotchEvent::hoverBegan());
    EXPECT_EQ(model->state(), NotchState::open(RudaTab::ruda));
}

TEST_F(NotchViewModelTest, OpeningGrowsAtOnceAndShowsTheGlowWhenSettled) {
    auto model = makeModel();
    model->send(NotchEvent::click());
    ASSERT_EQ(model->state(), NotchState::open(RudaTab::ruda));
    EXPECT_EQ(model->motion(), "open");
    // The floor width 572 + 24 gives 596, and 176 + 32 + 6 gives 214.
    EXPECT_EQ(panel->currentCanvas(), (kit::Size{596, 214}));
    EXPECT_EQ(window->frame, (kit::Rect{{756 - 298, 982 - 214}, {596, 214}}));
    EXPECT_EQ(panel->drawnBottomRadius(), 34);
    // Clicked open, it takes the keyboard.
    EXPECT_TRUE(window->key);
    EXPECT_FALSE(panel->backdropWantedByState());

    // Checked just before and at 0.42 s, which pins the delay from both sides: the glow must wait
    // until the drawer has finished growing.
    scheduler.advance(0.41);
    EXPECT_FALSE(panel->backdropWantedByState());
    scheduler.advance(0.01);
    EXPECT_TRUE(panel->backdropWantedByState());
    EXPECT_TRUE(glow->visible);
    EXPECT_EQ(glow->fadeDuration, 0.22);
}

TEST_F(NotchViewModelTest, ClosingHidesTheGlowAtOnceAndShrinksTheWindowLater) {
    auto model = makeModel();
    model->send(NotchEvent::click());
    scheduler.advance(0.5);
    ASSERT_TRUE(glow->visible);

    model->send(NotchEvent::forceClose());
    EXPECT_EQ(model->motion(), "close");
    EXPECT_FALSE(glow->visible);
    EXPECT_FALSE(window->key);
    EXPECT_EQ(panel->drawnBottomRadius(), 14);
    // The views animate down inside the large window first.
    EXPECT_EQ(panel->drawnCanvas(), (kit::Size{224, 38}));
    EXPECT_EQ(panel->currentCanvas(), (kit::Size{596, 214}));
    EXPECT_EQ(window->frame.size, (kit::Size{596, 214}));

    scheduler.advance(0.34);
    EXPECT_EQ(panel->currentCanvas(), (kit::Size{224, 38}));
    EXPECT_EQ(window->frame, (kit::Rect{{644, 944}, {224, 38}}));
}

TEST_F(NotchViewModelTest, DeferredWorkOfAStateLeftInTheMeantimeDoesNothing) {
    auto model = makeModel();
    model->send(NotchEvent::click());
    model->send(NotchEvent::forceClose()); // within 0.42 s: the glow never shows
    model->send(NotchEvent::click());      // within 0.34 s: the shrink must not happen
    // Past the 0.34 s of the abandoned shrink but short of the 0.42 s of the glow, so a stale
    // shrink would show up here as a 224 by 38 canvas.
    scheduler.advance(0.35);
    EXPECT_EQ(panel->currentCanvas(), (kit::Size{596, 214}));
    EXPECT_FALSE(panel->backdropWantedByState()); // only the second opening's check is due later
    scheduler.advance(0.1);
    EXPECT_TRUE(panel->backdropWantedByState());

    // A burst settles on the last state's size, and a gone model or panel leaves nothing to run.
    model->send(NotchEvent::forceClose());
    // The close just sent still has its shrink pending; letting time pass after the panel and then
    // the model are gone shows that the scheduled work does not touch them.
    panel.reset();
    scheduler.advance(1);
    model.reset();
    scheduler.advance(1);
}

TEST_F(NotchViewModelTest, SameSizeCountsAsNotGrowing) {
    auto model = makeModel();
    model->send(NotchEvent::click());
    model->send(NotchEvent::selectTab(RudaTab::tray)); // same canvas: re-placed after the delay
    // Drops the frame set at once by the opening, leaving the delayed placement to be counted.
    window->calls.clear();
    scheduler.advance(0.42);
    EXPECT_EQ(std::count(window->calls.begin(), window->calls.end(), "setFrame"), 1);
}

TEST_F(NotchViewModelTest, EffectsAreCarriedOutOrPassedOnInOrder) {
    auto model = makeModel();
    model->setHost(&host);
    // A reference, so it shows the effects added by later events without being fetched again.
    const std::vector<kit::NotchEffect>& passed = host.effects;

    model->send(NotchEvent::click());
    EXPECT_EQ(passed, (std::vector{kit::NotchEffect::openRuda(RudaTab::ruda)}));
    const int taps = haptics.alignments;
    EXPECT_GE(taps, 1); // the opening tap never reaches the host

    // A drawer that needs the keyboard asks for it once; no event asks the window again.
    panel->requestKeyboardFocus(true);
    window->calls.clear();
    model->send(NotchEvent::swipeLeft());
    EXPECT_EQ(passed.back(), kit::NotchEffect::mediaNext());
    EXPECT_TRUE(std::find(window->calls.begin(), window->calls.end(), "makeKeyAndOrderFront") ==
                window->calls.end());

    model->send(NotchEvent::swipeUp()); // closes and gives up focus once
    EXPECT_EQ(std::count(window->calls.begin(), window->calls.end(), "resignKey"), 1);
}

TEST_F(NotchViewModelTest, OnlyAClickOpenTakesTheKeyboardAndClosingGivesItBack) {
    struct Row {
        const char* name;
        NotchEvent opening;
        bool takes;
    };
    // Without this the hover row would not open the drawer, and its assertion on the state would
    // stop the test.
    settings.setExpandOnHover(true);
    const Row rows[] = {{"click", NotchEvent::click(), true}, {"hover", NotchEvent::hoverBegan(), false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto model = makeModel();
        window->calls.clear();
        model->send(row.opening);
        ASSERT_TRUE(model->state().isOpen());
        EXPECT_EQ(panel->keyboardFocusRequested(), row.takes);
        model->send(NotchEvent::forceClose());
        EXPECT_FALSE(panel->keyboardFocusRequested());
        // Focus that was not taken is not given back either: the hover row expects no resignKey at
        // all.
        EXPECT_EQ(std::count(window->calls.begin(), window->calls.end(), "resignKey"), row.takes ? 1 : 0);
    }
}

TEST_F(NotchViewModelTest, ScrollsBecomeSwipesUnderTheUsersGestureSettings) {
    auto model = makeModel();
    model->handleScroll(0, 30, kit::SwipePhase::began);
    const NotchState firstWay = model->state();
    ASSERT_NE(firstWay, NotchState::closed());

    // Natural movement turns the same scroll the other way.
    auto natural = makeModel();
    // Set after the model was made, yet it counts for the next scroll, so the direction is read
    // when the scroll arrives.
    settings.setNaturalMovement(true);
    natural->handleScroll(0, 30, kit::SwipePhase::began);
    EXPECT_NE(natural->state(), NotchState::closed());
    EXPECT_NE(natural->state(), firstWay);
}

TEST_F(NotchViewModelTest, ScrollsWithGesturesOffNeverReachTheRecogniser) {
    auto model = makeModel();
    settings.setGesturesWhileHovering(false);
    model->handleScroll(0, 12, kit::SwipePhase::began);
    model->handleScroll(0, 12, kit::SwipePhase::changed);
    EXPECT_EQ(model->state(), NotchState::closed());

    settings.setGesturesWhileHovering(true);
    // A single 12 is too little for a swipe, and two of them are enough. Had the 24 scrolled while
    // switched off been kept, this step would already have made 36 and triggered one.
    model->handleScroll(0, 12, kit::SwipePhase::changed);
    EXPECT_EQ(model->state(), NotchState::closed()); // nothing built up while switched off
    model->handleScroll(0, 12, kit::SwipePhase::changed);
    EXPECT_NE(model->state(), NotchState::closed());
}

TEST(NotchViewModelScrollPhaseTest, QtPhasesMapToSwipePhases) {
    EXPECT_EQ(NotchViewModel::swipePhase(Qt::ScrollBegin), kit::SwipePhase::began);
    EXPECT_EQ(NotchViewModel::swipePhase(Qt::ScrollUpdate), kit::SwipePhase::changed);
    EXPECT_EQ(NotchViewModel::swipePhase(Qt::ScrollEnd), kit::SwipePhase::ended);
    // Momentum, the coasting after the fingers have lifted, is treated like an event without a
    // phase and not as a continued swipe.
    EXPECT_EQ(NotchViewModel::swipePhase(Qt::ScrollMomentum), kit::SwipePhase::none);
    EXPECT_EQ(NotchViewModel::swipePhase(Qt::NoScrollPhase), kit::SwipePhase::none);
}

TEST_F(NotchViewModelTest, PropertiesNotifyOnlyOnChange) {
    auto model = makeModel();
    QSignalSpy stateSpy(model.get(), &NotchViewModel::stateChanged);
    QSignalSpy sizeSpy(model.get(), &NotchViewModel::contentSizeChanged);
    QSignalSpy playingSpy(model.get(), &NotchViewModel::nowPlayingChanged);
    QSignalSpy geometrySpy(model.get(), &NotchViewModel::geometryChanged);

    model->send(NotchEvent::escape()); // changes nothing while closed
    EXPECT_EQ(stateSpy.count(), 0);
    model->send(NotchEvent::click());
    EXPECT_EQ(stateSpy.count(), 1);
    EXPECT_EQ(sizeSpy.count(), 1);
    EXPECT_EQ(model->stateName(), "open");
    EXPECT_EQ(model->tab(), "ruda");

    services::NowPlayingState playing;
    playing.title = QStringLiteral("Song");
    model->setNowPlaying(playing);
    model->setNowPlaying(playing);
    EXPECT_EQ(playingSpy.count(), 1);

    model->setGeometry(notchedScreen());
    EXPECT_EQ(geometrySpy.count(), 0);
    auto wider = notchedScreen();
    // The frame rate alone differs here, and that is enough for the geometry to count as changed;
    // an equal geometry is not announced.
    wider.maximumFramesPerSecond = 60;
    model->setGeometry(wider);
    EXPECT_EQ(geometrySpy.count(), 1);
}

TEST_F(NotchViewModelTest, TransportCommandsReachThePlayer) {
    auto model = makeModel();
    model->transport("next"); // no host: dropped
    model->setHost(&host);
    const std::vector<services::MediaCommand>& sent = host.commands;
    model->transport("previous");
    model->transport("toggle");
    model->transport("next");
    model->transport("bogus");
    // The list starts with previous, which shows that the next sent before there was a host was
    // not saved up, and the unknown name has left no entry.
    EXPECT_EQ(sent, (std::vector{services::MediaCommand::previous(), services::MediaCommand::toggle(),
                                 services::MediaCommand::next()}));
}
