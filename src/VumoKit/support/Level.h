#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

namespace vumo::kit {

// A level within 0...1 from an outside number: beyond the ends it stops at them, and a value that is
// not a number is `ifNaN`.
constexpr double clampedLevel(double value, double ifNaN = 0.0) {
    return std::isnan(value) ? ifNaN : std::clamp(value, 0.0, 1.0);
}

// An outside number that is a finite one, else nothing.
constexpr std::optional<double> finiteValue(std::optional<double> value) {
    return value && std::isfinite(*value) ? value : std::nullopt;
}

} // namespace vumo::kit
