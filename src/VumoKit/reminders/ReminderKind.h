#pragma once

#include "VumoKit/support/RawEnum.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace vumo::kit {

// The buddy's reminders. Declaration order breaks ties between reminders due at the same moment.
enum class ReminderKind {
    water,
    move,
    eyes,
    custom,
};

template <>
struct EnumTable<ReminderKind> {
    static constexpr std::array cases{
        std::pair{ReminderKind::water, std::string_view{"water"}},
        std::pair{ReminderKind::move, std::string_view{"move"}},
        std::pair{ReminderKind::eyes, std::string_view{"eyes"}},
        std::pair{ReminderKind::custom, std::string_view{"custom"}},
    };
};

namespace detail {
struct ReminderFacts {
    std::string_view displayName;
    std::string_view symbol;
    std::string_view defaultText;
    double defaultMinutes;
};
// Indexed by the enumeration's declaration order.
inline constexpr std::array<ReminderFacts, 4> reminderFacts{{
    {"Water", "drop.fill", "Drink some water", 45},
    {"Move", "figure.walk", "Stand up, stretch", 50},
    {"Eyes", "eye.fill", "Look 20 ft away, 20 s", 20},
    {"Your own", "bell.fill", "Take a moment", 60},
}};
static_assert(reminderFacts.size() == EnumTable<ReminderKind>::cases.size());
constexpr const ReminderFacts& facts(ReminderKind kind) {
    return reminderFacts[static_cast<std::size_t>(kind)];
}
} // namespace detail

constexpr std::string_view displayName(ReminderKind kind) {
    return detail::facts(kind).displayName;
}
// Name of the system symbol at the head of the reminder's sign.
constexpr std::string_view symbol(ReminderKind kind) {
    return detail::facts(kind).symbol;
}
constexpr std::string_view defaultText(ReminderKind kind) {
    return detail::facts(kind).defaultText;
}
constexpr double defaultMinutes(ReminderKind kind) {
    return detail::facts(kind).defaultMinutes;
}

} // namespace vumo::kit
