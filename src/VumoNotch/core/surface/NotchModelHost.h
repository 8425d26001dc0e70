#pragma once

#include "VumoNotch/core/surface/NotchApplicationHost.h"

namespace vumo::app {

// What a notch's view model hands to the one that placed it on a screen, and asks of it: besides the
// application's part, the word that the drawn notch may have changed its size, a paste into its Tray,
// and whether its hover is pinned. Main thread only.
class NotchModelHost : public NotchApplicationHost {
public:
    virtual void drawnSizeMayHaveChanged() = 0;
    // Pastes the clipboard into the Tray of the model's notch, by the notch's drop road.
    virtual void pasteIntoTray() = 0;
    // While true, the model ignores hoverEnded.
    virtual bool isHoverPinned() const = 0;
};

} // namespace vumo::app
