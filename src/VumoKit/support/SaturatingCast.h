#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace vumo::kit {

// A double as a signed 64-bit integer, fraction dropped toward zero: values beyond the range
// saturate at its ends and NaN becomes 0, so outside numbers can never overflow.
constexpr std::int64_t saturatingInt64(double value) {
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= limit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value < -limit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

} // namespace vumo::kit
