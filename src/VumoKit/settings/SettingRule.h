#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace vumo::kit {

// What a setting does beyond storing its type: written() runs in the setter before the value is
// stored, read() after a stored value was decoded (it also sees the default). A rule is any type with
// these two members; the rows of the settings table name one.

// Stores and reads values as they are.
struct Unclamped {
    template <typename T>
    T written(T value) const {
        return value;
    }
    template <typename T>
    T read(T value, const T& /*fallback*/) const {
        return value;
    }
};
inline constexpr Unclamped unclamped{};

// A number with a range: the setter keeps the value within [lo, hi] and stores lo for NaN. A stored
// number written by hand or by another program reads into the same range (the nearest bound), and a
// stored NaN as the default, so no reader ever sees a value the setter could not have stored. The
// stored value itself stays until the next write.
struct Clamped {
    double lo;
    double hi;

    double written(double value) const { return std::isnan(value) ? lo : std::clamp(value, lo, hi); }
    double read(double value, double fallback) const {
        return std::isnan(value) ? fallback : std::clamp(value, lo, hi);
    }
};
constexpr Clamped clamped(double lo, double hi) {
    return Clamped{lo, hi};
}

// Reads only the given values; any other stored value reads as the default. The setter stores every
// value as given, and an unaccepted stored value is left for the next write to replace.
template <typename T, std::size_t N>
struct OneOf {
    std::array<T, N> accepted;

    T written(T value) const { return value; }
    T read(T value, const T& fallback) const {
        return std::find(accepted.begin(), accepted.end(), value) != accepted.end() ? value : fallback;
    }
};
template <typename T, std::size_t N>
constexpr OneOf<T, N> oneOf(const std::array<T, N>& accepted) {
    return OneOf<T, N>{accepted};
}

} // namespace vumo::kit
