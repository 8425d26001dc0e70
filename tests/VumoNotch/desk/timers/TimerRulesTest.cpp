/*
 * Checks the pure rules behind the timer widget with tables of input and expected result: the text
 * of the remaining time, the ring, the preset chips and the wheels that set a duration. No scene
 * or clock is involved, as the moment is passed in wherever it matters. The tables lean on the
 * edges, such as zero, negative, infinite and not-a-number values, because these functions have to
 * give something that can be shown for any double.
 */
#include "VumoNotch/desk/timers/DurationComponents.h"
#include "VumoNotch/desk/timers/TimerDisplay.h"

#include <gtest/gtest.h>

#include <limits>

namespace vumo::app {
namespace {

using services::VumoTimer;
using Wheel = DurationComponents::Wheel;
// Compares unequal to everything, itself included, so a rule built on plain comparisons has to
// deal with it on purpose.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
const kit::Date start = kit::Date::fromSecondsSince1970(1'000'000);

// Sets the start back from `now`: running(60, 15) began 15 s earlier and has 45 s left. A negative
// `elapsed` puts the start in the future.
VumoTimer running(double total, double elapsed, kit::Date now = start) {
    VumoTimer timer{kit::Uuid::random(), "", total, now - elapsed, std::nullopt};
    return timer;
}

TEST(TimerDisplayTest, TimeTextTakesTheCeilingBeforeChoosingBetweenMinutesAndHours) {
    // Rounding comes first: 3599.5 becomes 3600 and reads "1:00:00", while choosing the form first
    // would give "60:00". A started second counts in full, so 0.4 still reads "0:01" and zero
    // appears only at the end.
    const std::pair<double, const char*> rows[] = {
        {300, "5:00"},
        {299.2, "5:00"},
        {59, "0:59"},
        {61.2, "1:02"},
        {0.4, "0:01"},
        {0, "0:00"},
        {3599, "59:59"},
        {3599.5, "1:00:00"},
        {3600, "1:00:00"},
        {5025, "1:23:45"},
        {86399, "23:59:59"},
        {90000, "25:00:00"},
        {-1, "0:00"},
        {nan, "0:00"},
        {-inf, "0:00"},
        // Saturates at 2^63 − 1 s instead of overflowing.
        {inf, "2562047788015215:30:07"},
    };
    for (const auto& [remaining, text] : rows) {
        EXPECT_EQ(TimerDisplay::timeText(remaining).toStdString(), text) << remaining;
    }
}

TEST(TimerDisplayTest, TheRingFillsWithTheTimeGoneAndStandsStillWhilePaused) {
    // A paused timer has no start, only the time it has left, so the current moment cannot change
    // its ring.
    VumoTimer paused = running(60, 0);
    paused.startedAt.reset();
    paused.pausedRemaining = 42.3;
    // The fraction is the time gone over the total, held between 0 and 1: 600 of 60 s gives 1 and
    // −30 of 60 s gives 0. Totals that are zero, negative or not finite give 0 rather than the
    // result of a meaningless division.
    const struct {
        const char* name;
        VumoTimer timer;
        double fraction;
    } rows[] = {
        {"new", running(60, 0), 0},
        {"a quarter gone", running(60, 15), 0.25},
        {"run out long ago", running(60, 600), 1},
        {"started in the future", running(60, -30), 0},
        {"paused", paused, 1 - 42.3 / 60},
        {"zero total", running(0, 5), 0},
        {"negative total", running(-10, 5), 0},
        {"endless total", running(inf, 5), 0},
        {"no total", running(nan, 5), 0},
    };
    for (const auto& row : rows) {
        EXPECT_DOUBLE_EQ(TimerDisplay::ringFraction(row.timer, start), row.fraction) << row.name;
    }
    // A hundred seconds later the ring is the same; a running timer of 60 s would be full by then.
    EXPECT_DOUBLE_EQ(TimerDisplay::ringFraction(paused, start + 100), 1 - 42.3 / 60) << "frozen";
}

TEST(TimerDisplayTest, PresetChipsReadMinutesOrHoursAndLightOnlyForTheirExactLength) {
    // The chip shows one unit and drops the rest: 90 s reads "1m" and 5400 s reads "1h". Hours
    // begin at exactly 3600.
    const std::pair<double, const char*> texts[] = {
        {60, "1m"},    {300, "5m"},  {600, "10m"}, {90, "1m"},
        {3599, "59m"}, {3600, "1h"}, {5400, "1h"}, {7200, "2h"},
    };
    for (const auto& [preset, text] : texts) {
        EXPECT_EQ(TimerDisplay::presetText(preset).toStdString(), text) << preset;
    }

    // The lit values follow the order of the presets, 60, 300 and 600 s. The match is exact, so
    // 300.5 lights none yet can start. A start needs at least one second: 1 is enough and 0.9 is
    // not.
    const struct {
        double duration;
        std::vector<bool> lit;
        bool canStart;
    } rows[] = {
        {300, {false, true, false}, true},   {60, {true, false, false}, true},
        {600, {false, false, true}, true},   {300.5, {false, false, false}, true},
        {3600, {false, false, false}, true}, {1, {false, false, false}, true},
        {0.9, {false, false, false}, false}, {0, {false, false, false}, false},
        {-5, {false, false, false}, false},  {nan, {false, false, false}, false},
    };
    for (const auto& row : rows) {
        std::vector<bool> lit;
        for (const double preset : TimerDisplay::presets) {
            lit.push_back(TimerDisplay::presetSelected(row.duration, preset));
        }
        EXPECT_EQ(lit, row.lit) << row.duration;
        EXPECT_EQ(TimerDisplay::canStart(row.duration), row.canStart) << row.duration;
    }
}

TEST(DurationComponentsTest, ADurationShowsItsWholeSecondsWithinTheWheelsSpan) {
    // Fractions are dropped here, unlike in the time text: 90.7 gives 1 min 30 s. The span ends at
    // 23:59:59, so 86400 stays at 86399 instead of wrapping round to zero, and not-a-number counts
    // as 0.
    const struct {
        double duration;
        DurationComponents shown;
        int total;
    } rows[] = {
        {300, {0, 5, 0}, 300},
        {3725, {1, 2, 5}, 3725},
        {86399, {23, 59, 59}, 86399},
        {90.7, {0, 1, 30}, 90},
        {0, {0, 0, 0}, 0},
        {0.99, {0, 0, 0}, 0},
        {86399.9, {23, 59, 59}, 86399},
        {86400, {23, 59, 59}, 86399},
        {1e12, {23, 59, 59}, 86399},
        {inf, {23, 59, 59}, 86399},
        {-30, {0, 0, 0}, 0},
        {-inf, {0, 0, 0}, 0},
        {nan, {0, 0, 0}, 0},
    };
    for (const auto& row : rows) {
        const DurationComponents shown = DurationComponents::of(row.duration);
        EXPECT_EQ(shown, row.shown) << row.duration;
        // The components and wholeSeconds have to agree, so that the wheels and the number of
        // seconds never tell different lengths.
        EXPECT_EQ(shown.total(), row.total) << row.duration;
        EXPECT_EQ(DurationComponents::wholeSeconds(row.duration), row.total) << row.duration;
    }
}

TEST(DurationComponentsTest, EachWheelWritesItsOwnComponentAndKeepsTheOtherTwo) {
    // The duration is split, one component is replaced and the parts are added up again. 330 s is
    // 0:05:30, so hours at 2 give 7200 + 330 = 7530. A value past the wheel's end takes its last
    // row: hour 24 becomes 23, which is 82800 s. Writing a wheel's present value still drops the
    // fraction, as 90.7 becomes 90.
    const struct {
        double duration;
        Wheel wheel;
        int value;
        int written;
    } rows[] = {
        {330, Wheel::hours, 2, 7530},
        {330, Wheel::seconds, 0, 300},
        {330, Wheel::minutes, 59, 3570},
        {3725, Wheel::minutes, 0, 3605},
        {3725, Wheel::hours, 0, 125},
        {86399, Wheel::hours, 23, 86399},
        {90.7, Wheel::seconds, 30, 90},
        // The other components come from the clamped duration, and a row beyond the wheel's stays on it.
        {nan, Wheel::minutes, 5, 300},
        {1e9, Wheel::seconds, 0, 86340},
        {0, Wheel::hours, 24, 82800},
        {0, Wheel::minutes, 60, 3540},
        {0, Wheel::seconds, -1, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(DurationComponents::withWheel(row.duration, row.wheel, row.value), row.written)
            << row.duration << " wheel " << int(row.wheel) << " to " << row.value;
    }
}

} // namespace
} // namespace vumo::app
