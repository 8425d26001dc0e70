#pragma once

#include "VumoKit/support/RawEnum.h"

namespace vumo::kit {

// How long keep-awake lasts once switched on. Carries no length: the keep-awake service's own
// duration has the same raw values and holds the lengths. Stored by raw value, which is the case name.
enum class KeepAwakeDurationSetting { indefinite, thirtyMinutes, oneHour, twoHours };

template <>
struct EnumTable<KeepAwakeDurationSetting> {
    static constexpr std::array cases{
        std::pair{KeepAwakeDurationSetting::indefinite, std::string_view{"indefinite"}},
        std::pair{KeepAwakeDurationSetting::thirtyMinutes, std::string_view{"thirtyMinutes"}},
        std::pair{KeepAwakeDurationSetting::oneHour, std::string_view{"oneHour"}},
        std::pair{KeepAwakeDurationSetting::twoHours, std::string_view{"twoHours"}},
    };
};

// Identifies an option in a list of choices.
constexpr std::string_view id(KeepAwakeDurationSetting value) {
    return rawValue(value);
}

} // namespace vumo::kit
