/*
 * Checks that a drag handle covering a whole chip neither hides the pointer from the chip's own
 * hover handler nor swallows clicks. A small QML scene records what it hears in properties, and
 * mouse events sent straight to its window drive it.
 */
#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "support/QmlScene.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

// A chip as the shelf lays one out: its own hover, and the handle over its whole face.
TEST(TrayDragHandleQml, AChipKeepsItsHoverUnderTheHandleAndHearsItsClicks) {
    kit::ManualClock clock;
    kit::FixedReduceMotion reduceMotion;
    platform::ManualSerialQueue artworkQueue;
    ArtworkCache artworkCache{artworkQueue};
    // Declared after the objects given to its engine, so the scene is destroyed before them.
    test::QmlScene scene;
    // Comes before load(), which creates the chip on this same engine.
    installRudaViews(scene.engine(), clock, reduceMotion, artworkCache);
    QQuickItem* chip = scene.load(R"(
import QtQuick
import VumoNotch
import VumoDesk
Item {
    property alias hovered: hover.hovered
    property int clicks: 0
    property int modifiers: -1
    HoverHandler { id: hover }
    TrayDragHandle {
        anchors.fill: parent
        paths: ["/tray/A/a.txt", "/tray/B/b.txt"]
        copyByDefault: false
        onClicked: (modifiers) => { parent.clicks += 1; parent.modifiers = modifiers }
    }
}
)",
                                  QSize(80, 80));
    ASSERT_NE(chip, nullptr);
    QQuickWindow* window = chip->window();
    // Every event is at the centre of the 80 by 80 chip, so the pointer never travels and the
    // press cannot grow into a drag. A move names no button as its cause, and a release no longer
    // counts its button among those held.
    const auto send = [&](QEvent::Type type, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = {}) {
        const QPointF at(40, 40);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, at, button, held, modifiers);
        QCoreApplication::sendEvent(window, &event);
    };

    send(QEvent::MouseMove, Qt::NoButton);
    EXPECT_TRUE(chip->property("hovered").toBool());
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_TRUE(chip->property("hovered").toBool());
    EXPECT_EQ(chip->property("clicks").toInt(), 1);
    // Shift is set on the release and not on the press, so this shows that the modifiers come from
    // the release.
    EXPECT_EQ(chip->property("modifiers").toInt(), int(Qt::ShiftModifier));
}

} // namespace
} // namespace vumo::app
