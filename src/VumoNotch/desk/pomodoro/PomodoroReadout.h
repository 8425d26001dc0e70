#pragma once

#include "VumoKit/pomodoro/PomodoroEngine.h"
#include "VumoKit/support/Date.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vumo::app {

// What the pomodoro widget reads off an engine: its time text, caption, ring and block marks. Values
// that are not finite or beyond a 64-bit count never reach an integer conversion unguarded: the ring
// empties and the text saturates.
struct PomodoroReadout {
    // No more marks than a row can tell apart; only a stored count no setter allows gets near it.
    static constexpr std::int64_t maximumMarks = 64;

    // What the widget shows while there is no director: an idle clock of 25, 5 and 15 minutes, 4 blocks
    // a set.
    static kit::PomodoroEngine fallbackEngine();

    // "m:ss" with unbounded minutes: the remaining time rounded up while the clock runs (frozen while
    // paused), the configured focus length while idle.
    static std::string timeText(const kit::PomodoroEngine& engine, kit::Date now);
    // "25 min focus · 5 min break", "Focus · paused", "Block 2 of 4" or the break's name.
    static std::string caption(const kit::PomodoroEngine& engine);
    // The elapsed part of the phase, 0 to 1; 0 when that is not a number.
    static double ringFraction(const kit::PomodoroEngine& engine, kit::Date now);
    // One flag per mark of the current set, true for a lit one. At least two marks; a finished set
    // keeps every mark lit until the next block completes.
    static std::vector<bool> marks(const kit::PomodoroEngine& engine);
    // The work blocks done in the current set, counted as the marks light them: a finished set
    // counts whole until the next block completes.
    static std::int64_t blocksDoneThisSet(const kit::PomodoroEngine& engine);
};

} // namespace vumo::app
