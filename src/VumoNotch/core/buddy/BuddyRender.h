#pragma once

#include "VumoKit/buddy/BuddyMood.h"
#include "VumoKit/buddy/BuddyNudge.h"
#include "VumoKit/buddy/NotchBuddy.h"
#include "VumoKit/buddy/NotchBuddyLayout.h"

#include <optional>
#include <string>

namespace vumo::app {

// Everything a buddy window's drawing depends on. A window is redrawn only when this changes, so an
// unchanged buddy costs one comparison per refresh.
struct BuddyRender {
    kit::NotchBuddy buddy = kit::NotchBuddy::spider;
    std::string emoji; // drawn by the custom character
    kit::BuddyMood mood = kit::BuddyMood::idle;
    std::optional<kit::BuddyNudge> nudge; // the sign held up; none without one
    bool alert = false;                   // the pointer is over the notch
    // Where the thread is tied, from the window's left edge; the middle of the signless window.
    double anchorX = kit::NotchBuddyLayout::width / 2;

    friend bool operator==(const BuddyRender&, const BuddyRender&) = default;
};

} // namespace vumo::app
