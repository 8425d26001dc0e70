#pragma once

#include <QSize>

namespace vumo::app {

// The window the Tray's preview draws in, as its logic sees it. Main thread only.
class PreviewSurface {
public:
    virtual ~PreviewSurface() = default;
    virtual bool isShown() const = 0;
    // Shows the window, raises it and gives it the keyboard.
    virtual void bringForward() = 0;
    virtual void hide() = 0;
    // The area a picture is shown in, in device pixels.
    virtual QSize pictureBox() const = 0;
};

} // namespace vumo::app
