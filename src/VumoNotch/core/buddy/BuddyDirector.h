#pragma once

#include "VumoKit/buddy/BuddyMood.h"
#include "VumoKit/buddy/BuddyNudge.h"
#include "VumoKit/support/Signal.h"

#include <functional>
#include <optional>

namespace vumo::app {

// The buddy's live state: its mood and the sign it holds up, if any.
class BuddyDirector {
public:
    virtual ~BuddyDirector() = default;

    virtual kit::BuddyMood mood() const = 0;
    virtual std::optional<kit::BuddyNudge> nudge() const = 0;
    // Told after every change of mood or sign.
    [[nodiscard]] virtual kit::Subscription observeChange(std::function<void()> slot) = 0;
};

} // namespace vumo::app
