#pragma once

namespace vumo::kit {

// The user switches the notch state machine reads on every event. No field has a default of its own:
// whoever builds the guards sets all twelve.
struct NotchStateGuards {
    bool expandOnHover;            // pointer entering the closed notch opens the Desk
    bool alwaysOpenOnHover;        // ... and leaving does not close it
    bool preventCloseOnMouseLeave; // pointer leaving does not close the open drawer
    bool swipeToToggleOpen;        // swipe down opens, swipe up from closed hides
    bool swipeToDismissActivity;   // swipe up on a pill dismisses it
    bool swipeToCycleActivity;     // horizontal swipes on a pill cycle the activity queue
    bool swipeToSkipMedia;         // horizontal swipes skip tracks (on a pill only when cycling is off)
    bool interactiveActivities;    // hovering expands a pill; clicking a pill acts
    bool quickPeekEnabled;         // hovering expands a pill
    bool demoMode;                 // a timed-out pill stays up
    bool isTyping;                 // with lockWhileTyping, blocks opening on hover
    bool lockWhileTyping;

    friend bool operator==(const NotchStateGuards&, const NotchStateGuards&) = default;
};

} // namespace vumo::kit
