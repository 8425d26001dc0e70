/*
 * Checks a help tip with a real pointer on an X server: a QML button in a 200 by 32 window at the
 * top of the screen is hovered, and the tip must open as a window of its own below it. Each stage
 * is checked twice, first through the state and geometry of the shared HelpTipWindow, then in a
 * screenshot, by counting pixels that are not white and reading the text.
 */
#include "support/OcrText.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/views/HelpTipWindow.h"
#include "VumoNotch/views/NotchViews.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

using test::waitUntil;
using test::X11Session;

// Each channel may fall slightly short of 255: 246 still counts as white, 245 does not.
bool isWhite(QRgb p) {
    return qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245;
}

// Pixels of `area` on the screen that are not the white of the window below.
int inkIn(const QImage& shot, const QRect& area) {
    int ink = 0;
    // Clipping to the screenshot keeps pixel() within its range; an area wholly outside it gives
    // 0.
    const QRect visible = area.intersected(shot.rect());
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        for (int x = visible.left(); x <= visible.right(); ++x) {
            ink += isWhite(shot.pixel(x, y)) ? 0 : 1;
        }
    }
    return ink;
}

TEST(HelpTipOnX11, HoveringAButtonOfASmallTopWindowShowsItsHelpBelowItAndLeavingHidesIt) {
    X11Session session;
    const QRect screen(0, 0, 1512, 982);
    session.startClickRecorder(screen.x(), screen.y(), screen.width(), screen.height());

    kit::ManualClock clock;
    kit::FixedReduceMotion reduceMotion(true);
    platform::ThreadSerialQueue artworkQueue{"artwork"};
    ArtworkCache artworkCache{artworkQueue};
    QQuickView view;
    installNotchViews(*view.engine(), clock, reduceMotion, artworkCache);
    view.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                  Qt::WindowDoesNotAcceptFocus);
    view.setColor(Qt::black);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setGeometry(656, 0, 200, 32);
    QQmlComponent component(view.engine());
    component.setData(R"(
import QtQuick
import VumoNotch
Item {
    Rectangle {
        x: 80; y: 6; width: 40; height: 20; radius: 4; color: "#3D3835"
        HoverHandler { id: hover }
        HelpTip { text: "Open the settings"; shown: hover.hovered }
    }
})",
                      QUrl("qrc:/x11-test/Bar.qml"));
    auto* root = qobject_cast<QQuickItem*>(component.create());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    view.setContent(component.url(), &component, root);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return view.isExposed(); }));

    HelpTipWindow& tips = HelpTipWindow::shared();
    // The button covers x 736 to 775 on the screen (656 + 80, 40 wide). The pointer first stops at
    // 700, inside the window but left of the button, then moves to its middle, so it enters the
    // button from outside.
    session.moveMouse(700, 16);
    session.moveMouse(756, 16);
    ASSERT_TRUE(waitUntil([&] { return tips.isShowing(); })) << "no tip after hovering";
    const QRect tip = tips.window()->geometry();
    // Below the small window it belongs to, so not clipped by it, and below-right of the pointer.
    EXPECT_GT(tip.top(), view.geometry().bottom());
    EXPECT_EQ(tip.topLeft(), QPoint(756, 16) + HelpTipWindow::pointerOffset);
    QImage shot;
    // The tip can report itself showing before its pixels are on the screen, so this waits until
    // over half of its area is covered. shot keeps the last picture taken, which is the one read
    // below.
    ASSERT_TRUE(waitUntil([&] {
        shot = session.screenshot("help-tip-shown");
        return inkIn(shot, tip) > tip.width() * tip.height() / 2;
    }));
    EXPECT_EQ(test::foldedText(test::ocrText(shot, tip)), "open the settings");

    session.moveMouse(756, 300);
    ASSERT_TRUE(waitUntil([&] { return !tips.isShowing(); }));
    // A count of 0 over the tip's old area shows that it has left the screen, not just changed its
    // state.
    EXPECT_TRUE(waitUntil([&] { return inkIn(session.screenshot("help-tip-hidden"), tip) == 0; }));
}

} // namespace
} // namespace vumo::app
