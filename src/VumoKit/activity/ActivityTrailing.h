#pragma once

#include "VumoKit/activity/TintName.h"

#include <string>
#include <variant>

namespace vumo::kit {

namespace trailing {

// A level bar filled to a fraction from 0 to 1.
struct Bar {
    double fraction;
    friend bool operator==(const Bar&, const Bar&) = default;
};

// A fraction from 0 to 1 shown as a whole percentage.
struct Percent {
    double fraction;
    friend bool operator==(const Percent&, const Percent&) = default;
};

struct Waveform {
    bool isPlaying;
    friend bool operator==(const Waveform&, const Waveform&) = default;
};

struct Text {
    std::string text;
    friend bool operator==(const Text&, const Text&) = default;
};

struct None {
    friend bool operator==(const None&, const None&) = default;
};

// A system symbol in a tint, standing where a waveform would.
struct Symbol {
    std::string name;
    TintName tint;
    friend bool operator==(const Symbol&, const Symbol&) = default;
};

} // namespace trailing

// The accessory at the trailing edge of a pill.
using ActivityTrailing = std::variant<trailing::Bar, trailing::Percent, trailing::Waveform, trailing::Text,
                                      trailing::None, trailing::Symbol>;

} // namespace vumo::kit
