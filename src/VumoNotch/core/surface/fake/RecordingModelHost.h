#pragma once

#include "VumoKit/notch/NotchEffect.h"
#include "VumoNotch/core/surface/NotchModelHost.h"
#include "VumoServices/nowplaying/MediaCommand.h"

#include <functional>
#include <vector>

namespace vumo::app {

// Records what a notch model hands its host; the two switches are the test's to set.
class RecordingModelHost final : public NotchModelHost {
public:
    void sendMedia(const services::MediaCommand& command) override { commands.push_back(command); }
    void handleEffect(const kit::NotchEffect& effect) override { effects.push_back(effect); }
    void drawnSizeMayHaveChanged() override { ++drawnSizeChanges; }
    void pasteIntoTray() override {
        if (paste) {
            paste();
        }
    }
    bool isHoverPinned() const override { return hoverPinned; }
    bool isSharingAvailable() const override { return sharingAvailable; }

    std::vector<services::MediaCommand> commands;
    std::vector<kit::NotchEffect> effects;
    int drawnSizeChanges = 0;
    bool hoverPinned = false;
    bool sharingAvailable = false;
    // What a paste into the Tray does; none drops it.
    std::function<void()> paste;
};

} // namespace vumo::app
