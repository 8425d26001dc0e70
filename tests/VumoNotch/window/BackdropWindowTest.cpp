// The glow's real window under a compositing manager: what shows is always its picture drawn at the
// window's current size.
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include "VumoNotch/window/X11BackdropWindow.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace vumo::app {
namespace backdrop_window_test {

using test::waitUntil;
using test::X11Session;

// Left half red, right half blue.
QImage halves(QSize size) {
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    QPainter(&picture).fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    return picture;
}

bool isNear(QRgb pixel, QColor colour) {
    return std::abs(qRed(pixel) - colour.red()) < 40 && std::abs(qGreen(pixel) - colour.green()) < 40 &&
           std::abs(qBlue(pixel) - colour.blue()) < 40;
}

// A new picture painted before the window got its new, smaller size, as happens when the glow follows
// the drawer down to a card: the shrunk window shows that picture whole at its new size, not the top
// left corner of it stretched over the size before.
TEST(BackdropWindow, AShrunkWindowShowsItsPictureAtItsNewSize) {
    X11Session session;
    ASSERT_TRUE(session.startCompositor());
    X11BackdropWindow window;
    window.setGeometry(400, 0, 400, 200);
    window.setPicture(QImage(halves({400, 200})), 1);
    window.orderFront();
    ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }));
    const auto shows = [&](QPoint at, QColor colour, const char* shot) {
        return waitUntil(
            [&] { return isNear(session.screenshot(shot).pixel(window.position() + at), colour); }, 3000);
    };
    ASSERT_TRUE(shows({250, 100}, Qt::blue, "backdrop-wide"));

    // Painted at the old size: red across the first 200 px.
    window.setPicture(halves({200, 100}), 1);
    ASSERT_TRUE(shows({150, 50}, Qt::red, "backdrop-new-picture-old-size"));
    window.setGeometry(QRect(window.position(), QSize(200, 100)));
    ASSERT_TRUE(waitUntil([&] { return window.width() == 200; }));
    EXPECT_TRUE(shows({150, 50}, Qt::blue, "backdrop-shrunk")) << "a stale corner of the picture stays";
}

} // namespace backdrop_window_test
} // namespace vumo::app
