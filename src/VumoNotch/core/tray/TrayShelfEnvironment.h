#pragma once

#include "VumoServices/tray/TrayItem.h"

#include <functional>
#include <vector>

class QObject;

namespace vumo::platform {
class FileRevealer;
class GeneralPasteboard;
} // namespace vumo::platform

namespace vumo::app {

class PreviewPanel;

// What the Tray shelf reaches besides its notch's model, shared by the shelves of every screen. Any
// member may be missing: the action that needs it then does nothing.
struct TrayShelfEnvironment {
    PreviewPanel* preview = nullptr;
    platform::GeneralPasteboard* clipboard = nullptr;
    platform::FileRevealer* revealer = nullptr;
    // The application's one drag support, handed to the chips' drag handles; none: chips take
    // clicks but never start a drag.
    QObject* dragSupport = nullptr;
    // A drag of these items out of the Tray ended as a move. They leave the Tray only once their
    // files have gone, which whoever is connected here watches for.
    std::function<void(std::vector<services::TrayItem>)> movedOut;
};

} // namespace vumo::app
