#pragma once

#include <string>

namespace vumo::kit {

// The sign the buddy holds up: a reminder or a pomodoro announcement.
struct BuddyNudge {
    std::string symbol; // system symbol at the head of the sign
    std::string text;
    double duration = 0; // seconds the sign is meant to stay up

    friend bool operator==(const BuddyNudge&, const BuddyNudge&) = default;
};

} // namespace vumo::kit
