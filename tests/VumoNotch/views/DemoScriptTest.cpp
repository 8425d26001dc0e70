/*
 * Drives the scripted notch demo on a manual clock and checks which beat, size and phase it shows
 * at a given moment. Size, openness, gesture cues and bar heights are static functions of their
 * arguments and are tested as plain tables. The timeline tests create a running script, advance
 * the scheduler and read the beat back. A script keeps one pending timer while it runs and calls
 * its listener when its beat or phase moves. Starting, stopping and destroying it must therefore
 * leave the scheduler's count of active timers right.
 */
#include "VumoNotch/views/DemoScript.h"

#include "VumoKit/fake/ManualClock.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace vumo::app {
namespace {

using Scene = DemoScript::Scene;
using Size = DemoScript::Size;

// The scheduler is built on the clock, so the clock has to be declared before it. Scripts from
// make() refer to both the scheduler and this fixture's counter, so they must not outlive the
// fixture. The tests hold them as locals, which are gone before the members are.
struct DemoScriptTimeline : testing::Test {
    kit::ManualClock clock;
    platform::ManualScheduler scheduler{clock};
    int changes = 0;

    std::unique_ptr<DemoScript> make(Scene scene) {
        return std::make_unique<DemoScript>(scene, scheduler, [this] { ++changes; });
    }
};

TEST(DemoScript, SizeAndOpennessFollowTheSceneAndBeat) {
    struct Row {
        Scene scene;
        int beat;
        double width, height;
        Size size;
        bool open;
    };
    // An open scene is 250 by 96 whatever the notch measures, as the rows with a 40 by 9 notch
    // show. Closed sizes are the notch's plus a fixed amount: overview beat 1 adds 96 to the width
    // (92 + 96 = 188), gestures add 84 (60 + 84 = 144), and media adds 116 and 3 to the height (60
    // + 116 = 176, 10 + 3 = 13).
    const Row rows[] = {
        {Scene::overview, 0, 92, 17, {92, 17}, false},  {Scene::overview, 1, 92, 17, {188, 17}, false},
        {Scene::overview, 2, 92, 17, {250, 96}, true},  {Scene::overview, 2, 40, 9, {250, 96}, true},
        {Scene::overview, 3, 92, 17, {92, 17}, false},  {Scene::gestures, 0, 92, 17, {92, 17}, false},
        {Scene::gestures, 1, 92, 17, {176, 17}, false}, {Scene::gestures, 4, 60, 10, {144, 10}, false},
        {Scene::media, 0, 92, 17, {208, 20}, false},    {Scene::media, 1, 92, 17, {208, 20}, false},
        {Scene::media, 2, 60, 10, {176, 13}, false},    {Scene::ruda, 0, 92, 17, {92, 17}, false},
        {Scene::ruda, 1, 92, 17, {250, 96}, true},      {Scene::ruda, 3, 40, 9, {250, 96}, true},
        {Scene::ruda, 2, 92, 17, {92, 17}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "scene " << int(row.scene) << " beat " << row.beat);
        EXPECT_EQ(DemoScript::currentSize(row.scene, row.beat, row.width, row.height), row.size);
        EXPECT_EQ(DemoScript::isOpen(row.scene, row.beat), row.open);
    }
}

TEST(DemoScript, GestureCuesClampToTheirTableAndBeatZeroHasNone) {
    struct Row {
        int beat;
        const char* symbol;
        const char* label;
    };
    // Beat 4 has the last cue, and a later beat such as 7 repeats it instead of reading past the
    // table. Zero and negative beats give empty strings.
    const Row rows[] = {
        {-1, "", ""},
        {0, "", ""},
        {1, "arrow.left.arrow.right", "Skip"},
        {2, "arrow.up.arrow.down", "Open"},
        {3, "cursorarrow.click", "Desk"},
        {4, "arrow.down.doc.fill", "Drop"},
        {7, "arrow.down.doc.fill", "Drop"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.beat);
        EXPECT_EQ(DemoScript::gestureSymbol(row.beat), row.symbol);
        EXPECT_EQ(DemoScript::gestureLabel(row.beat), row.label);
    }
}

TEST(DemoScript, BarsRunFromThreePointsAtAZeroOfTheSineToEightAtItsPeaks) {
    constexpr double pi = std::numbers::pi;
    struct Row {
        int bar;
        double phase;
        double height;
    };
    // The expected heights follow 3 + 5 * |sin(phase + 0.8 * bar)|. For bar 0 at pi / 6 the sine
    // is 0.5, which gives 3 + 2.5 = 5.5. Bar 2 at pi - 1.6 lands on pi and gives 3. The row at -pi
    // / 2 shows that the sine's sign is dropped.
    const Row rows[] = {
        {0, 0, 3},    {0, pi / 2, 8},           {0, -pi / 2, 8},  {0, pi, 3},
        {1, -0.8, 3}, {1, pi / 2 - 0.8, 8},     {2, pi - 1.6, 3}, {3, pi / 2 - 2.4, 8},
        {4, -3.2, 3}, {4, 3 * pi / 2 - 3.2, 8}, {0, pi / 6, 5.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "bar " << row.bar << " phase " << row.phase);
        EXPECT_NEAR(DemoScript::barHeight(row.bar, row.phase), row.height, 1e-9);
    }
    // The bars differ from one another at the same phase.
    EXPECT_NE(DemoScript::barHeight(0, 1), DemoScript::barHeight(1, 1));
}

TEST_F(DemoScriptTimeline, StepScenesPlayTheirBeatsForTheirHoldsAndLoop) {
    struct Row {
        Scene scene;
        std::vector<std::pair<double, int>> beats; // time since start, beat showing
    };
    // Samples lie 0.05 s to either side of most changes, so a wrong hold shows up without testing
    // the exact instant. The ruda scene holds its beats for 1.2 s and 2.6 s, a cycle of 3.8 s, so
    // beat 1 returns at 5.0 s and is sampled at 5.05.
    const Row rows[] = {
        {Scene::overview,
         {{0, 0},
          {1.05, 0},
          {1.15, 1},
          {2.85, 1},
          {2.95, 2},
          {5.25, 2},
          {5.35, 0},
          {6.35, 0},
          {6.45, 1},
          {10.65, 0}}},
        {Scene::gestures,
         {{0, 0},
          {0.55, 0},
          {0.65, 1},
          {1.85, 2},
          {3.05, 3},
          {4.25, 4},
          {5.35, 4},
          {5.45, 0},
          {6.05, 1},
          {9.65, 4}}},
        {Scene::ruda, {{0, 0}, {1.15, 0}, {1.25, 1}, {3.75, 1}, {3.85, 0}, {5.05, 1}, {7.65, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.scene));
        auto demo = make(row.scene);
        demo->start();
        double now = 0;
        for (const auto& [time, beat] : row.beats) {
            // The rows hold absolute times, but advance() takes a step, so the time already passed
            // is subtracted.
            scheduler.advance(time - now);
            now = time;
            EXPECT_EQ(demo->beat(), beat) << "at " << time << " s";
            EXPECT_EQ(demo->isOpen(), DemoScript::isOpen(row.scene, beat));
        }
        // Looping must replace the timer and not add one, even after several steps.
        EXPECT_EQ(scheduler.activeCount(), 1u);
    }
}

TEST_F(DemoScriptTimeline, ChangesAreAnnouncedOnlyWhenTheBeatMoves) {
    auto demo = make(Scene::ruda);
    // The first step sets beat 0, which it already is.
    demo->start();
    EXPECT_EQ(changes, 0);
    scheduler.advance(1.25);
    EXPECT_EQ(changes, 1);
    // Two full cycles: two moves each.
    scheduler.advance(2 * 3.8);
    // At 8.85 s the beat has moved at 1.2, 3.8, 5.0, 7.6 and 8.8 s, which makes five.
    EXPECT_EQ(changes, 5);
}

TEST_F(DemoScriptTimeline, StoppingHoldsTheBeatAndStartingAgainBeginsAtTheFirstStep) {
    auto demo = make(Scene::overview);
    demo->start();
    demo->start(); // no second loop
    EXPECT_EQ(scheduler.activeCount(), 1u);
    scheduler.advance(3);
    ASSERT_EQ(demo->beat(), 2);
    demo->stop();
    EXPECT_FALSE(demo->isRunning());
    EXPECT_EQ(scheduler.activeCount(), 0u);
    scheduler.advance(20);
    EXPECT_EQ(demo->beat(), 2);

    const int before = changes;
    demo->start();
    // The restart shows beat 0 at once, before any time passes, and counts as one change because
    // the script was held at beat 2.
    EXPECT_EQ(demo->beat(), 0);
    EXPECT_EQ(changes, before + 1);
    // The holds start over too: beat 1 comes 1.1 s after the restart.
    scheduler.advance(1.05);
    EXPECT_EQ(demo->beat(), 0);
    scheduler.advance(0.1);
    EXPECT_EQ(demo->beat(), 1);
}

TEST_F(DemoScriptTimeline, AListenerMayStopTheScriptAndDestroyingItCancelsItsTimer) {
    std::unique_ptr<DemoScript> demo;
    // The listener captures the pointer by reference, so it sees the script that is assigned after
    // the lambda is made. The beat is already 1 when the listener runs, and the step that called
    // it must not arm another timer once stop() has returned.
    demo = std::make_unique<DemoScript>(Scene::gestures, scheduler, [&] { demo->stop(); });
    demo->start();
    scheduler.advance(0.65);
    EXPECT_EQ(demo->beat(), 1);
    EXPECT_EQ(scheduler.activeCount(), 0u);
    scheduler.advance(5);
    EXPECT_EQ(demo->beat(), 1);

    auto running = make(Scene::overview);
    running->start();
    ASSERT_EQ(scheduler.activeCount(), 1u);
    running.reset();
    EXPECT_EQ(scheduler.activeCount(), 0u);
    scheduler.advance(10); // nothing left to call into the destroyed script
}

TEST_F(DemoScriptTimeline, MediaNeverOpensWhileItsPhaseStepsFourteenTimesASecond) {
    auto demo = make(Scene::media);
    demo->start();
    EXPECT_EQ(demo->phase(), 0);
    // The steps are 1 / 14 s apart, about 0.071 s. At 0.035 s none is due, at 0.105 s one is, and
    // at 1.005 s there have been fourteen, each adding 0.42.
    scheduler.advance(0.035);
    EXPECT_EQ(demo->phase(), 0);
    scheduler.advance(0.07); // 0.105 s
    EXPECT_NEAR(demo->phase(), 0.42, 1e-9);
    scheduler.advance(0.9); // 1.005 s
    EXPECT_NEAR(demo->phase(), 14 * 0.42, 1e-9);
    // In this scene the phase steps are what the listener hears of, since the beat stays at 0.
    EXPECT_EQ(changes, 14);
    EXPECT_EQ(demo->beat(), 0);
    EXPECT_FALSE(demo->isOpen());
    EXPECT_EQ(demo->currentSize(92, 17), (Size{208, 20}));
    EXPECT_NEAR(demo->barHeight(0), DemoScript::barHeight(0, 14 * 0.42), 1e-12);

    // Stopped, the bars stay where they are; started again, they carry on from there.
    demo->stop();
    scheduler.advance(1);
    EXPECT_NEAR(demo->phase(), 14 * 0.42, 1e-9);
    demo->start();
    // The first step after a restart comes a full interval later, so 0.1 s holds exactly one.
    scheduler.advance(0.1);
    EXPECT_NEAR(demo->phase(), 15 * 0.42, 1e-9);
}

} // namespace
} // namespace vumo::app
