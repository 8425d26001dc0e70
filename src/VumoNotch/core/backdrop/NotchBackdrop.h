#pragma once

#include "VumoKit/support/Geometry.h"
#include "VumoNotch/core/backdrop/GlowPictureCache.h"
#include "VumoNotch/core/surface/NotchBackdropWindow.h"

#include <QImage>

#include <memory>

namespace vumo::app {

// The screen a notch stands on, as its glow needs it.
struct BackdropScreen {
    kit::Rect frame;         // core screen coordinates
    double backingScale = 1; // pixels per point
};

// The soft dark glow around an enlarged notch: the notch outline at 55 % black, blurred, in a window
// 26 pt wider on each side and 26 pt deeper than the outline. It never decides by itself when it
// shows: its notch panel places it and orders it in and out.
class NotchBackdrop {
public:
    static constexpr double feather = 26;

    NotchBackdrop(std::unique_ptr<NotchBackdropWindow> window, GlowPictureCache& cache);

    // `shape` is the notch outline's rectangle in core screen coordinates, its top edge the top of
    // the notch. Moves the window there, clipped to the screen, and draws a new picture only when the
    // window size, the bottom radius or the screen's scale differs from the last drawing. A clipped
    // window of 1 pt or less either way leaves everything as it was.
    void follow(const kit::Rect& shape, double topRadius, double bottomRadius, const BackdropScreen& screen);

    // The outline laid `feather` points from the picture's left edge, flush with its top, filled at
    // 55 % black and blurred. Null when the pixel size is below 1 either way.
    static QImage render(kit::Size windowSize, kit::Size shapeSize, double topRadius, double bottomRadius,
                         double feather, double scale);

    NotchBackdropWindow& window() { return *m_window; }
    kit::Size renderedSize() const { return m_renderedSize; }
    double renderedRadius() const { return m_renderedRadius; }

private:
    std::unique_ptr<NotchBackdropWindow> m_window;
    GlowPictureCache& cache;
    kit::Size m_renderedSize;
    double m_renderedRadius = -1; // so that the first placement always draws
    double m_renderedScale = 0;
};

} // namespace vumo::app
