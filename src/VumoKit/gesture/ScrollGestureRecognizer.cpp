/*
 * Turns a stream of scroll deltas into single swipe intents, and intents into notch events. Deltas
 * add up per axis, the gesture locks to one axis early, and an intent is reported once that axis
 * reaches the threshold outside the cooldown. The lock lasts until a reset, so one long gesture
 * can report repeatedly but only along its axis.
 */
#include "VumoKit/gesture/ScrollGestureRecognizer.h"

#include <cmath>

namespace vumo::kit {

std::optional<ScrollIntent> ScrollGestureRecognizer::consume(double deltaX, double deltaY, SwipePhase phase,
                                                             Date now) {
    // A long enough pause starts a new gesture even if no end phase arrived; this must precede the
    // update of m_lastEvent, or the gap would be zero.
    if (m_lastEvent && now - *m_lastEvent > m_idleReset) {
        reset();
    }
    m_lastEvent = now;

    switch (phase) {
    case SwipePhase::began:
        reset();
        // Goes on to the accumulation below, so the first event's delta counts; the deltas of
        // ended and cancelled events are dropped.
        break;
    case SwipePhase::ended:
    case SwipePhase::cancelled:
        reset();
        return std::nullopt;
    case SwipePhase::changed:
    case SwipePhase::none:
        break;
    }

    m_accumulatedX += deltaX;
    m_accumulatedY += deltaY;

    if (m_lockedAxis == Axis::none) {
        const double ax = std::abs(m_accumulatedX);
        const double ay = std::abs(m_accumulatedY);
        const double larger = ax <= ay ? ay : ax;
        // With a threshold of 30 the axis locks at 10, well before anything is reported.
        if (larger >= m_threshold / 3) {
            // A tie locks vertical.
            m_lockedAxis = ax > ay ? Axis::horizontal : Axis::vertical;
        }
    }

    // Movement during the cooldown keeps counting towards the next report.
    if (m_lastFire && now - *m_lastFire < m_cooldown) {
        return std::nullopt;
    }

    std::optional<ScrollIntent> intent;
    switch (m_lockedAxis) {
    case Axis::none:
        return std::nullopt;
    case Axis::vertical: {
        if (std::abs(m_accumulatedY) < m_threshold) {
            return std::nullopt;
        }
        // Positive vertical movement means down, unless m_naturalVertical flips the sign.
        const bool down =
            (m_accumulatedY > 0 && !m_naturalVertical) || (m_accumulatedY < 0 && m_naturalVertical);
        intent = down ? ScrollIntent::down : ScrollIntent::up;
        break;
    }
    case Axis::horizontal: {
        if (std::abs(m_accumulatedX) < m_threshold) {
            return std::nullopt;
        }
        const bool left =
            (m_accumulatedX < 0 && !m_invertHorizontal) || (m_accumulatedX > 0 && m_invertHorizontal);
        intent = left ? ScrollIntent::left : ScrollIntent::right;
        break;
    }
    }

    m_lastFire = now;
    // The sums restart but the axis stays locked, so the next report needs a full threshold again.
    m_accumulatedX = 0;
    m_accumulatedY = 0;
    return intent;
}

// Leaves m_lastFire alone, so the cooldown carries over into the next gesture.
void ScrollGestureRecognizer::reset() {
    m_accumulatedX = 0;
    m_accumulatedY = 0;
    m_lockedAxis = Axis::none;
}

// The mapping ignores the notch state.
NotchEvent ScrollGestureRecognizer::event(ScrollIntent intent, const NotchState&) {
    switch (intent) {
    case ScrollIntent::up:
        return NotchEvent::swipeUp();
    case ScrollIntent::down:
        return NotchEvent::swipeDown();
    case ScrollIntent::left:
        return NotchEvent::swipeLeft();
    case ScrollIntent::right:
        return NotchEvent::swipeRight();
    }
    return NotchEvent::swipeUp();
}

} // namespace vumo::kit
