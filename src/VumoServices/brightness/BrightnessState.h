/*
 * Holds a brightness reading together with whether it could be taken and where it came from, and
 * gives the sources their text names. A default-made value stands for no reading.
 */
#pragma once

#include "VumoKit/support/RawEnum.h"

#include <array>
#include <string_view>

namespace vumo::services {

// A display's brightness as last read.
struct BrightnessState {
    enum class Source {
        displayServices, // the platform's brightness control answers
        ioKit,           // never produced here
        unavailable,
    };

    // Means something only while isAvailable is true. BrightnessService fills the members by
    // position, so their order matters.
    double level = 0.0; // 0...1
    bool isAvailable = false;
    Source source = Source::unavailable;

    friend bool operator==(const BrightnessState&, const BrightnessState&) = default;
};

} // namespace vumo::services

template <>
struct vumo::kit::EnumTable<vumo::services::BrightnessState::Source> {
    using Source = vumo::services::BrightnessState::Source;
    // A new source needs its pair added here by hand.
    static constexpr std::array cases{std::pair{Source::displayServices, std::string_view{"displayServices"}},
                                      std::pair{Source::ioKit, std::string_view{"ioKit"}},
                                      std::pair{Source::unavailable, std::string_view{"unavailable"}}};
};
