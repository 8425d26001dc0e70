#pragma once

namespace vumo::kit {
class NotchEffect;
}
namespace vumo::services {
class MediaCommand;
}

namespace vumo::app {

// What a notch's view model hands to the one that placed it on a screen, and asks of it: the views'
// transport commands, the effects the model does not carry out itself, the word that the drawn notch
// may have changed its size, a paste into its Tray, and two switches read at each event. Main thread only.
class NotchModelHost {
public:
    virtual ~NotchModelHost() = default;

    virtual void sendMedia(const services::MediaCommand& command) = 0;
    virtual void handleEffect(const kit::NotchEffect& effect) = 0;
    virtual void drawnSizeMayHaveChanged() = 0;
    // Pastes the clipboard into the Tray of the model's notch, by the notch's drop road.
    virtual void pasteIntoTray() = 0;
    // While true, the model ignores hoverEnded.
    virtual bool isHoverPinned() const = 0;
    // Whether sharing with nearby devices is offered, which gives a file drag a lane of its own.
    virtual bool isSharingAvailable() const = 0;
};

} // namespace vumo::app
