#pragma once

#include <algorithm>
#include <cmath>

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

// The setter keeps the value within [lo, hi] and stores lo for NaN. Reads are not clamped: a number
// stored by another writer comes back as stored.
struct Clamped {
    double lo;
    double hi;

    double written(double value) const { return std::isnan(value) ? lo : std::clamp(value, lo, hi); }
    double read(double value, double /*fallback*/) const { return value; }
};
constexpr Clamped clamped(double lo, double hi) {
    return Clamped{lo, hi};
}

} // namespace vumo::kit
