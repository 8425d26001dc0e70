/*
 * Takes one engine's state at one moment as a plain value, with the texts, ring and marks worked
 * out by PomodoroReadout; the presenter compares two such values to tell whether a redraw is due.
 */
#include "VumoNotch/desk/pomodoro/PomodoroContent.h"

#include "VumoNotch/desk/pomodoro/PomodoroReadout.h"

namespace vumo::app {

PomodoroContent PomodoroContent::from(const kit::PomodoroEngine& engine, kit::Date now) {
    PomodoroContent content;
    content.running = engine.phase() != kit::PomodoroPhase::idle;
    content.paused = engine.isPaused();
    // An idle engine shows the same symbol as a work block unless isBreak() counts its phase as a
    // break.
    content.symbol = kit::isBreak(engine.phase()) ? QStringLiteral("cup.and.saucer.fill")
                                                  : QStringLiteral("brain.head.profile");
    content.timeText = QString::fromStdString(PomodoroReadout::timeText(engine, now));
    content.caption = QString::fromStdString(PomodoroReadout::caption(engine));
    content.fraction = PomodoroReadout::ringFraction(engine, now);
    for (const bool lit : PomodoroReadout::marks(engine)) {
        content.marks.append(lit);
    }
    return content;
}

} // namespace vumo::app
