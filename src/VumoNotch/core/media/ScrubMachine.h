#pragma once

#include "VumoKit/support/Date.h"
#include "VumoServices/nowplaying/NowPlayingState.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vumo::platform {
class Scheduler;
}

namespace vumo::app {

// Seeking by dragging a progress bar: the dragged position shows at once, the seek goes out only
// when the drag ends, and the bar keeps showing the dragged position for a short hold after release
// while the player catches up. The hold that ends is always the latest release's, so an earlier
// release can never cut short a drag that began after it. Main thread only.
class ScrubMachine {
public:
    // Whether the bar takes drags for a record at all.
    using Guard = bool (*)(const services::NowPlayingState&);

    static constexpr kit::TimeInterval hold = 0.6;

    // `onChange` is told whenever scrubbing() or value() changed.
    ScrubMachine(platform::Scheduler& scheduler, Guard takesDrags, std::function<void()> onChange);

    // The pointer is at `x` on a bar `width` wide: the position is that share of the record's span.
    // Ignored while the guard refuses the record.
    void change(double x, double width, const services::NowPlayingState& state);
    // The drag ended: the position to seek to, when the drag was taken; the hold begins.
    std::optional<double> release();

    // A drag is under way or held.
    bool scrubbing() const { return m_scrubbing; }
    // The position the drag chose, in seconds.
    double value() const { return m_value; }
    // What the bar shows: the dragged position while scrubbing, else the player's at `now`.
    double position(const services::NowPlayingState& state, kit::Date now) const;

private:
    platform::Scheduler& m_scheduler;
    Guard m_takesDrags;
    std::function<void()> m_onChange;
    bool m_scrubbing = false;
    bool m_dragging = false;
    double m_value = 0;
    std::uint64_t m_generation = 0;
    // Holds still pending when the machine goes do nothing.
    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);
};

} // namespace vumo::app
