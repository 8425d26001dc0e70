#pragma once

#include "VumoKit/gesture/ScrollIntent.h"
#include "VumoKit/gesture/SwipePhase.h"
#include "VumoKit/notch/NotchEvent.h"
#include "VumoKit/notch/NotchState.h"
#include "VumoKit/support/Date.h"

#include <optional>

namespace vumo::kit {

// Turns a stream of trackpad scroll deltas into swipes. A gesture locks to the first axis that moves a
// third of the threshold, reports each time the threshold builds up along it, and reports at most
// once per cooldown. A new gesture (began, ended, cancelled, or a pause longer than idleReset) may
// lock the other axis.
class ScrollGestureRecognizer {
public:
    ScrollGestureRecognizer() = default;

    // Movement along the locked axis needed to report, in points.
    double threshold() const { return m_threshold; }
    void setThreshold(double threshold) { m_threshold = threshold; }
    // Seconds after a report before the next one.
    double cooldown() const { return m_cooldown; }
    void setCooldown(double cooldown) { m_cooldown = cooldown; }
    // A longer gap between two scroll events starts a new accumulation.
    double idleReset() const { return m_idleReset; }
    void setIdleReset(double idleReset) { m_idleReset = idleReset; }
    // Flips which vertical sign means down.
    bool naturalVertical() const { return m_naturalVertical; }
    void setNaturalVertical(bool natural) { m_naturalVertical = natural; }
    // Flips which horizontal sign means left.
    bool invertHorizontal() const { return m_invertHorizontal; }
    void setInvertHorizontal(bool invert) { m_invertHorizontal = invert; }

    std::optional<ScrollIntent> consume(double deltaX, double deltaY, SwipePhase phase, Date now);
    // Clears the sums and the axis lock; the cooldown and idle clocks keep running.
    void reset();

    // What the state machine hears of a swipe; what it does with it there is the machine's business.
    static NotchEvent event(ScrollIntent intent, const NotchState& state);

private:
    enum class Axis { none, vertical, horizontal };

    double m_threshold = 18.0;
    double m_cooldown = 0.4;
    double m_idleReset = 0.25;
    bool m_naturalVertical = false;
    bool m_invertHorizontal = false;
    double m_accumulatedX = 0;
    double m_accumulatedY = 0;
    std::optional<Date> m_lastFire;
    std::optional<Date> m_lastEvent;
    Axis m_lockedAxis = Axis::none;
};

} // namespace vumo::kit
