/*
 * Follows a drag from its first move through release to the end of the hold. m_dragging covers the
 * drag alone, m_scrubbing the hold as well. A new drag and a release each raise m_generation,
 * which makes holds scheduled earlier void.
 */
#include "VumoNotch/core/media/ScrubMachine.h"

#include "VumoNotch/core/media/MediaTiming.h"
#include "VumoPlatform/runtime/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace vumo::app {

ScrubMachine::ScrubMachine(platform::Scheduler& scheduler, Guard takesDrags, std::function<void()> onChange)
    : m_scheduler(scheduler), m_takesDrags(takesDrags), m_onChange(std::move(onChange)) {}

void ScrubMachine::change(double x, double width, const services::NowPlayingState& state) {
    if (!m_takesDrags(state)) {
        return;
    }
    if (!m_dragging) {
        m_dragging = true;
        // A new drag outlives the hold of any earlier release.
        ++m_generation;
    }
    double share = x / width;
    // On a bar of zero width, 0 / 0 is a NaN and becomes 0, while 5 / 0 is infinite and is clamped
    // to 1.
    share = std::isnan(share) ? 0 : std::clamp(share, 0.0, 1.0);
    double value = MediaTiming::span(state.duration) * share;
    if (!std::isfinite(value)) {
        value = 0;
    }
    // The first move is reported even if it lands on the value left by the last drag.
    const bool changed = !m_scrubbing || value != m_value;
    m_scrubbing = true;
    m_value = value;
    if (changed && m_onChange) {
        m_onChange();
    }
}

std::optional<double> ScrubMachine::release() {
    if (!m_dragging) {
        return std::nullopt;
    }
    m_dragging = false;
    const std::uint64_t generation = ++m_generation;
    m_scheduler.scheduleOnce(hold, [this, generation, alive = std::weak_ptr<const int>(m_alive)] {
        // The alive check comes first, because m_generation is gone with the machine.
        if (alive.expired() || generation != m_generation) {
            return;
        }
        m_scrubbing = false;
        if (m_onChange) {
            m_onChange();
        }
    });
    return m_value;
}

double ScrubMachine::position(const services::NowPlayingState& state, kit::Date now) const {
    return m_scrubbing ? m_value : MediaTiming::position(state, now);
}

} // namespace vumo::app
