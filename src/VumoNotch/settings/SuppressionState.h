#pragma once

#include "VumoKit/support/RawEnum.h"

#include <array>
#include <string_view>
#include <utility>

namespace vumo::app {

// What the card that replaces the desktop's volume and brightness display offers in its first row.
enum class SuppressionState {
    // The edition may not intercept keys: the row says so and offers nothing.
    unavailable,
    // The process may intercept keys: the row holds the switch.
    available,
    // The edition could, but the process is not trusted yet: the row asks for access.
    needsAccess,
};

// The edition's permission is tested before the process's trust.
SuppressionState suppressionState(bool offered, bool canSuppress);

// Whether the row about keys with a fixed level shows under it: only while the replacement is on
// and can act, whatever the edition, so that a stored choice that still applies stays explained.
bool showsPassThroughRow(bool suppressOn, bool canSuppress);

} // namespace vumo::app

template <>
struct vumo::kit::EnumTable<vumo::app::SuppressionState> {
    static constexpr std::array cases{
        std::pair{vumo::app::SuppressionState::unavailable, std::string_view{"unavailable"}},
        std::pair{vumo::app::SuppressionState::available, std::string_view{"available"}},
        std::pair{vumo::app::SuppressionState::needsAccess, std::string_view{"needsAccess"}},
    };
};
