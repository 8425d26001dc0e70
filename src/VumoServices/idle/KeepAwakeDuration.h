/*
 * Defines the keep-awake choices with their length in seconds, their label and their raw name.
 * IdleService reads a missing length as "no expiry timer".
 */
#pragma once

#include "VumoKit/support/Date.h"
#include "VumoKit/support/RawEnum.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace vumo::services {

// How long keep-awake lasts once turned on.
enum class KeepAwakeDuration { indefinite, thirtyMinutes, oneHour, twoHours };

// None for `indefinite`.
constexpr std::optional<kit::TimeInterval> seconds(KeepAwakeDuration duration) {
    // Lengths are in seconds, so thirty minutes is 30 * 60 = 1800. The return after the switch
    // serves values outside the enumerators, which then count as indefinite.
    switch (duration) {
    case KeepAwakeDuration::indefinite:
        return std::nullopt;
    case KeepAwakeDuration::thirtyMinutes:
        return 1800.0;
    case KeepAwakeDuration::oneHour:
        return 3600.0;
    case KeepAwakeDuration::twoHours:
        return 7200.0;
    }
    return std::nullopt;
}

constexpr std::string_view displayName(KeepAwakeDuration duration) {
    switch (duration) {
    case KeepAwakeDuration::indefinite:
        return "Until I turn it off";
    case KeepAwakeDuration::thirtyMinutes:
        return "30 minutes";
    case KeepAwakeDuration::oneHour:
        return "1 hour";
    case KeepAwakeDuration::twoHours:
        return "2 hours";
    }
    return {};
}

} // namespace vumo::services

// Stands outside vumo::services because a specialization must be declared in a namespace enclosing
// its template, here vumo::kit.
template <>
struct vumo::kit::EnumTable<vumo::services::KeepAwakeDuration> {
    using E = vumo::services::KeepAwakeDuration;
    // The array's size is deduced from the pairs, so a new enumerator needs its own pair here as
    // well as a case in both switches.
    static constexpr std::array cases{std::pair{E::indefinite, std::string_view{"indefinite"}},
                                      std::pair{E::thirtyMinutes, std::string_view{"thirtyMinutes"}},
                                      std::pair{E::oneHour, std::string_view{"oneHour"}},
                                      std::pair{E::twoHours, std::string_view{"twoHours"}}};
};
