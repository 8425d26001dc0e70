/*
 * Sends synthetic mouse events to a Qt Quick window and checks what a drag handle makes of them: a
 * click, a drag, or a drag that ended as a move. The handle passes a drag to the support, which
 * sets the shared state, runs the session and clears the state again; the recording session ends
 * with whatever outcome the test chose. State, session, support and handle write to one log, so
 * the tests compare order as well as content. Events are delivered synchronously, so a whole drag
 * has run by the time the mouse move returns.
 */
#include "VumoNotch/desk/tray/TrayDragHandle.h"
#include "VumoNotch/desk/tray/TrayDragState.h"
#include "VumoNotch/desk/tray/TrayDragSupport.h"
#include "VumoNotch/desk/tray/fake/RecordingDragSession.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vumo::app {
namespace {

const QPointF origin(20, 20);

// A handle over a window's corner, dragging through a recording session; `log` gets "true" and
// "false" as the notches are told, "run" as the session runs, "movedOut" as the support tells the
// application and "moved" as the handle says so.
struct TrayDragHandleTest : ::testing::Test {
    TrayDragHandleTest() {
        window.resize(200, 100);
        handle.setParentItem(window.contentItem());
        handle.setSize(QSizeF(100, 60));
        handle.setPaths({QStringLiteral("/tray/A/a.txt"), QStringLiteral("/tray/B/b.png")});
        handle.setSupport(&support);
        session.during = [this] { log.push_back("run"); };
        // Subscribing must add no entry by itself: several tests expect an exact log without
        // clearing it first.
        watch = state.observe([this](bool sourcing) { log.push_back(sourcing ? "true" : "false"); });
        QObject::connect(&handle, &TrayDragHandle::moved, [this] { log.push_back("moved"); });
        support.setOnMovedOut([this](const QStringList& paths) {
            log.push_back("movedOut");
            movedOut.push_back(paths);
        });
    }

    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {}) {
        // Follows Qt's convention: a press already counts its own button as held, a release no
        // longer does, and a move has a held button but no button of its own.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, at, type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
        // Goes to the window rather than the handle, so the scene picks the item under the point,
        // and returns only after the handlers have, drag included.
        QCoreApplication::sendEvent(&window, &event);
    }
    void press(QPointF at = origin, Qt::MouseButton button = Qt::LeftButton) {
        send(QEvent::MouseButtonPress, at, button);
    }
    // The offset counts from origin, where press() lands by default, and not from the last
    // position.
    void moveBy(QPointF offset, Qt::KeyboardModifiers modifiers = {}) {
        send(QEvent::MouseMove, origin + offset, Qt::LeftButton, modifiers);
    }
    void release(QPointF at = origin, Qt::KeyboardModifiers modifiers = {},
                 Qt::MouseButton button = Qt::LeftButton) {
        send(QEvent::MouseButtonRelease, at, button, modifiers);
    }

    QQuickWindow window;
    TrayDragHandle handle;
    RecordingDragSession session;
    TrayDragState state;
    // Built from session and state, so it has to be declared after both.
    TrayDragSupport support{session, state};
    kit::Subscription watch;
    std::vector<std::string> log;
    std::vector<QStringList> movedOut;
    QSignalSpy clicks{&handle, &TrayDragHandle::clicked};
};

// The distance is the straight line from the press, and exactly four pixels is still a click:
// (2.8, 2.8) is about 3.96 away though its sum is 5.6, while (-3, 3) is about 4.24 away though
// neither axis exceeds 3.
TEST_F(TrayDragHandleTest, OnlyMovementBeyondFourPixelsStartsADrag) {
    struct Row {
        const char* name;
        QPointF offset;
        bool drags;
    };
    const Row rows[] = {
        {"no movement", {0, 0}, false},
        {"four pixels across", {4, 0}, false},
        {"four pixels up", {0, -4}, false},
        {"diagonal under four, over four in x plus y", {2.8, 2.8}, false},
        {"a little over four", {4.1, 0}, true},
        {"diagonal over four, under four on each axis", {-3, 3}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one fixture, so what the previous row recorded has to go before the exact
        // counts below.
        session.drags.clear();
        log.clear();
        clicks.clear();
        press();
        moveBy(row.offset);
        release(origin + row.offset, Qt::ControlModifier);
        EXPECT_EQ(session.drags.size(), row.drags ? 1u : 0u);
        const std::vector<std::string> told =
            row.drags ? std::vector<std::string>{"true", "run", "false"} : std::vector<std::string>{};
        EXPECT_EQ(log, told);
        // A drag's release is no click; a click reports the release's modifiers.
        ASSERT_EQ(clicks.size(), row.drags ? 0 : 1);
        if (!row.drags) {
            EXPECT_EQ(clicks.front().front().toInt(), int(Qt::ControlModifier));
        }
    }
}

// The handle offers a single operation, the default flipped by Alt, and Shift beside Alt does not
// disturb that. With copyByDefault true and no modifier it offers copy, so even a session that
// ends in move reports nothing; with Alt it offers move, and an ending in move is then reported.
TEST_F(TrayDragHandleTest, AltInvertsTheDefaultAndOnlyAMoveOfferedAndEndedAsOneIsReported) {
    struct Row {
        bool copyByDefault;
        Qt::KeyboardModifiers modifiers;
        DragOperation outcome;
        DragOperation offered;
        bool moved;
    };
    const Row rows[] = {
        {true, {}, DragOperation::copy, DragOperation::copy, false},
        {true, {}, DragOperation::move, DragOperation::copy, false},
        {true, Qt::AltModifier, DragOperation::move, DragOperation::move, true},
        {true, Qt::AltModifier | Qt::ShiftModifier, DragOperation::copy, DragOperation::move, false},
        {false, {}, DragOperation::move, DragOperation::move, true},
        {false, {}, DragOperation::none, DragOperation::move, false},
        {false, {}, DragOperation::other, DragOperation::move, false},
        {false, Qt::AltModifier, DragOperation::copy, DragOperation::copy, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "copyByDefault " << row.copyByDefault << ", modifiers "
                                        << row.modifiers.toInt() << ", ended " << int(row.outcome));
        session.drags.clear();
        log.clear();
        handle.setCopyByDefault(row.copyByDefault);
        session.outcome = row.outcome;
        press();
        moveBy({10, 0}, row.modifiers);
        // The choice is made when the drag starts; later modifiers change nothing.
        release(origin + QPointF(10, 0));
        ASSERT_EQ(session.drags.size(), 1u);
        EXPECT_EQ(session.drags.front().offered, row.offered);
        EXPECT_EQ(session.drags.front().paths, handle.paths());
        std::vector<std::string> expected{"true", "run", "false"};
        // The application hears of the move before the handle emits its signal, and both come
        // after the state has gone back to false.
        if (row.moved) {
            expected.push_back("movedOut");
            expected.push_back("moved");
        }
        EXPECT_EQ(log, expected);
    }
    EXPECT_TRUE(clicks.isEmpty());
}

// The point (40, 30) is 50 pixels from the press, far past the threshold, yet with nothing to hand
// on the gesture must still end as a click, one for each setup.
TEST_F(TrayDragHandleTest, WithNothingToDragOrNoSupportTheGestureStaysAClick) {
    const std::vector<std::function<void()>> setups{
        [this] { handle.setPaths({}); },
        [this] { handle.setSupport(nullptr); },
    };
    for (const auto& setup : setups) {
        setup();
        press();
        moveBy({40, 30});
        release(origin + QPointF(40, 30));
    }
    EXPECT_TRUE(session.drags.empty());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(clicks.size(), 2);
}

TEST_F(TrayDragHandleTest, NoSecondDragStartsWhileOneRuns) {
    // Starts as true so that the check below fails both when the nested drag is accepted and when
    // the callback never runs.
    bool second = true;
    session.during = [&] {
        log.push_back("run");
        second = support.drag({QStringLiteral("/tray/C/c.txt")}, DragOperation::move);
    };
    press();
    moveBy({10, 0});
    EXPECT_FALSE(second);
    EXPECT_EQ(session.drags.size(), 1u);
    // The refused call leaves the state alone: no second "true", and no early "false" while the
    // first drag still runs.
    EXPECT_EQ(log, (std::vector<std::string>{"true", "run", "false"}));
}

// The drawer may close while a drag runs, taking the chip and its handle with it; the move must
// still reach the application, or the moved file's item would stay behind.
TEST_F(TrayDragHandleTest, AMoveIsToldEvenWhenItsHandleWentAwayDuringTheDrag) {
    // Stacked above the fixture's handle by its z of 1, so this one receives the press. The
    // session's callback deletes it in mid-drag, so nothing may touch it after the move below.
    auto* doomed = new TrayDragHandle(window.contentItem());
    doomed->setSize(QSizeF(200, 100));
    doomed->setZ(1);
    doomed->setPaths({QStringLiteral("/tray/D/d.txt")});
    doomed->setCopyByDefault(false);
    doomed->setSupport(&support);
    session.outcome = DragOperation::move;
    session.during = [&] { delete doomed; };
    press();
    moveBy({10, 0});
    ASSERT_EQ(session.drags.size(), 1u);
    EXPECT_EQ(movedOut, std::vector<QStringList>{{QStringLiteral("/tray/D/d.txt")}});
    // There is no "run", since this test's callback replaced the one that logs it, and no "moved",
    // since the handle that would emit it is gone.
    EXPECT_EQ(log, (std::vector<std::string>{"true", "false", "movedOut"}));
}

// Neither a right press and release nor a lone left release may count; the last pair shows that
// the handle still takes an ordinary click afterwards.
TEST_F(TrayDragHandleTest, OnlyALeftPressCounts) {
    press(origin, Qt::RightButton);
    release(origin, {}, Qt::RightButton);
    // A release that follows no press of ours, as after a drag taken elsewhere.
    release();
    EXPECT_TRUE(clicks.isEmpty());
    press();
    release();
    EXPECT_EQ(clicks.size(), 1);
}

} // namespace
} // namespace vumo::app
