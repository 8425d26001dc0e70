#pragma once

class QObject;

namespace vumo::platform {
class FileRevealer;
class GeneralPasteboard;
} // namespace vumo::platform

namespace vumo::app {

class PreviewPanel;
class RudaHub;

// What the Tray shelf reaches besides its notch's model, shared by the shelves of every screen. Any
// member may be missing: the action that needs it then does nothing.
struct TrayShelfEnvironment {
    // The Tray the shelf shows; none: the tab shows no shelf.
    RudaHub* hub = nullptr;
    PreviewPanel* preview = nullptr;
    platform::GeneralPasteboard* clipboard = nullptr;
    platform::FileRevealer* revealer = nullptr;
    // The application's one drag support, handed to the chips' drag handles; none: chips take
    // clicks but never start a drag. The support also takes moved items off the Tray, once their
    // files have gone.
    QObject* dragSupport = nullptr;
};

} // namespace vumo::app
