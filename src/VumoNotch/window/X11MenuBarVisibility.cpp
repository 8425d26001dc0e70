#include "VumoNotch/window/X11MenuBarVisibility.h"

#include "VumoNotch/window/X11WindowTraits.h"
#include "VumoPlatform/screens/ScreenCoordinates.h"

#include <QGuiApplication>
#include <QScreen>

namespace vumo::app {

bool X11MenuBarVisibility::menuBarShows(const kit::Rect& screenFrame) const {
    const std::optional<QRect> fullScreen = X11WindowTraits::activeFullScreenFrame();
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!fullScreen || primary == nullptr) {
        return true;
    }
    const QRectF screen = platform::ScreenCoordinates(QRectF(primary->geometry())).toQt(screenFrame);
    // The window's pixels in Qt's logical coordinates; its middle says which screen it fills.
    const QPointF middle = QRectF(*fullScreen).center() / primary->devicePixelRatio();
    return !screen.contains(middle);
}

} // namespace vumo::app
