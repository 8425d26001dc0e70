/*
 * Turns an engine's numbers into what the widget shows, keeping no state of its own. The caption,
 * the marks and the count of done blocks share one position in the set, the completed blocks
 * modulo the set size, and differ in how they treat a set just finished.
 */
#include "VumoNotch/desk/pomodoro/PomodoroReadout.h"

#include "VumoKit/support/MinuteDuration.h"
#include "VumoKit/support/SaturatingCast.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace vumo::app {

namespace {

// The blocks a set counts in the caption and the marks; a count below one counts as one.
std::int64_t setSize(const kit::PomodoroConfig& config) {
    // The result is also a divisor in doneInSet(), where zero would be undefined behaviour.
    return std::max<std::int64_t>(config.blocksPerSet, 1);
}

// The blocks done in the current set, 0 to setSize − 1.
std::int64_t doneInSet(const kit::PomodoroEngine& engine) {
    const std::int64_t size = setSize(engine.config());
    const std::int64_t k = engine.completedBlocks() % size;
    // The remainder takes the sign of the completed count: -1 in a set of 4 gives -1, brought back
    // to 3.
    return k < 0 ? k + size : k;
}

std::string minutesAndSeconds(std::int64_t seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%" PRId64 ":%02" PRId64, seconds / 60, seconds % 60);
    return text;
}

} // namespace

kit::PomodoroEngine PomodoroReadout::fallbackEngine() {
    return kit::PomodoroEngine(kit::PomodoroConfig{25, 5, 15, 4});
}

std::string PomodoroReadout::timeText(const kit::PomodoroEngine& engine, kit::Date now) {
    // Idle shows the configured length and does not ask the engine for a remaining time.
    if (engine.phase() == kit::PomodoroPhase::idle) {
        return minutesAndSeconds(kit::saturatingInt64(kit::minuteDuration(engine.config().workMinutes)));
    }
    // Never below zero, so a saturated count stays a valid text.
    return minutesAndSeconds(
        std::max<std::int64_t>(kit::saturatingInt64(std::ceil(engine.remaining(now))), 0));
}

std::string PomodoroReadout::caption(const kit::PomodoroEngine& engine) {
    const kit::PomodoroPhase phase = engine.phase();
    if (phase == kit::PomodoroPhase::idle) {
        const kit::PomodoroConfig& config = engine.config();
        return std::to_string(kit::saturatingInt64(config.workMinutes)) + " min focus \u00b7 " +
               std::to_string(kit::saturatingInt64(config.shortBreakMinutes)) + " min break";
    }
    // Tested before the work phase, so a paused block shows its name and not its number.
    if (engine.isPaused()) {
        return std::string(kit::displayName(phase)) + " \u00b7 paused";
    }
    if (phase == kit::PomodoroPhase::work) {
        // Counts the block in progress: with 4 done in a set of 4 this reads "Block 1 of 4", while
        // marks() still lights the whole row.
        return "Block " + std::to_string(doneInSet(engine) + 1) + " of " +
               std::to_string(setSize(engine.config()));
    }
    return std::string(kit::displayName(phase));
}

double PomodoroReadout::ringFraction(const kit::PomodoroEngine& engine, kit::Date now) {
    const double progress = engine.progress(now);
    // The finite test comes first because clamp would let a NaN through.
    return std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
}

std::vector<bool> PomodoroReadout::marks(const kit::PomodoroEngine& engine) {
    const std::int64_t count = std::clamp<std::int64_t>(engine.config().blocksPerSet, 2, maximumMarks);
    const std::int64_t k = doneInSet(engine);
    // A position of 0 means either nothing done yet or a set just completed; the completed count
    // decides. In sets of 4, 4 blocks light all the marks, 5 light one and 0 light none.
    const bool setDone = engine.completedBlocks() >= 1 && k == 0;
    std::vector<bool> lit(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        lit[static_cast<std::size_t>(i)] = setDone || i < k;
    }
    return lit;
}

std::int64_t PomodoroReadout::blocksDoneThisSet(const kit::PomodoroEngine& engine) {
    const std::int64_t k = doneInSet(engine);
    // Uses the set size and not the number of marks, which is held between 2 and 64: a finished
    // set of one block counts 1 here but lights two marks.
    return engine.completedBlocks() >= 1 && k == 0 ? setSize(engine.config()) : k;
}

} // namespace vumo::app
