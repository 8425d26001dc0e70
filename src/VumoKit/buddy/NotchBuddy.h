#pragma once

#include "VumoKit/support/RawEnum.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace vumo::kit {

// The character hanging from the notch; `custom` hangs the user's own emoji.
enum class NotchBuddy {
    spider,
    cat,
    astronaut,
    custom,
};

template <>
struct EnumTable<NotchBuddy> {
    static constexpr std::array cases{
        std::pair{NotchBuddy::spider, std::string_view{"spider"}},
        std::pair{NotchBuddy::cat, std::string_view{"cat"}},
        std::pair{NotchBuddy::astronaut, std::string_view{"astronaut"}},
        std::pair{NotchBuddy::custom, std::string_view{"custom"}},
    };
};

namespace detail {
struct BuddyFacts {
    std::string_view displayName;
    std::string_view blurb;
    double lineLength;
    double swingDegrees;
    double swingPeriod;
};
// Indexed by the enumeration's declaration order.
inline constexpr std::array<BuddyFacts, 4> buddyFacts{{
    {"Spider", "Drops in on a thread.", 46, 7, 2.6},
    {"Cat", "Hangs on by the paws.", 5, 2.5, 3.4},
    {"Astronaut", "Adrift on a tether.", 34, 5, 3.9},
    {"Your own", "Hang any emoji.", 40, 6, 2.9},
}};
static_assert(buddyFacts.size() == EnumTable<NotchBuddy>::cases.size());
constexpr const BuddyFacts& facts(NotchBuddy buddy) {
    return buddyFacts[static_cast<std::size_t>(buddy)];
}
} // namespace detail

constexpr std::string_view displayName(NotchBuddy buddy) {
    return detail::facts(buddy).displayName;
}
constexpr std::string_view blurb(NotchBuddy buddy) {
    return detail::facts(buddy).blurb;
}
// Points of thread between the notch and the character. The cat clings on without a thread; its
// value is the small gap the drawing leaves in the thread's place.
constexpr double lineLength(NotchBuddy buddy) {
    return detail::facts(buddy).lineLength;
}
// Amplitude of the swing, to each side of the vertical.
constexpr double swingDegrees(NotchBuddy buddy) {
    return detail::facts(buddy).swingDegrees;
}
// Seconds of one sweep from one side to the other; a full back-and-forth takes twice as long.
constexpr double swingPeriod(NotchBuddy buddy) {
    return detail::facts(buddy).swingPeriod;
}

} // namespace vumo::kit
