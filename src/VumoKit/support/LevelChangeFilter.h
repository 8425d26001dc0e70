#pragma once

#include <cmath>
#include <optional>

namespace vumo::kit {

// A level between 0 and 1 read again and again (a display's brightness, a keyboard's backlight):
// only a move past the threshold counts as a change, so that a polled control's jitter stays quiet.
class LevelChangeFilter {
public:
    static constexpr double threshold = 0.004;

    // The level later reads are compared with; none makes the next level read a change.
    void reset(std::optional<double> level) { m_last = level.value_or(-1.0); }

    // `level` when it moved past the threshold, and then it is the new baseline; else none.
    std::optional<double> changed(std::optional<double> level) {
        if (!level || std::abs(*level - m_last) <= threshold) {
            return std::nullopt;
        }
        m_last = *level;
        return level;
    }

private:
    double m_last = -1.0;
};

} // namespace vumo::kit
