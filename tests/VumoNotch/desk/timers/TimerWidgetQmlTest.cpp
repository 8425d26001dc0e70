/*
 * Renders the real TimerWidget QML with a live presenter, then checks it both by item properties
 * and by the pixels and text of grabbed images. Mouse events go to the window at scene
 * coordinates, pass through the QML to the presenter and end in the hub's TimerStore, where the
 * tests read the outcome. The scene has to be laid out before positions are taken from it, so
 * grabs also stand before some clicks and drags. Time for the countdowns comes from the fixture's
 * scheduler, while dragging and waiting for items use real time.
 */
#include "VumoNotch/NotchSurfaceFixture.h"
#include "VumoNotch/ui/RudaWidgetQml.h"

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/desk/timers/TimerActions.h"
#include "VumoNotch/desk/timers/TimerWidgetPresenter.h"
#include "VumoPlatform/haptics/fake/RecordingHapticFeedback.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoServices/timers/TimerStore.h"
#include "VumoUI/tokens/Vumo.h"
#include "support/OcrText.h"
#include "support/QmlScene.h"
#include "support/WaitUntil.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace vumo::app {
namespace {

namespace tokens = ui::Vumo;
using test::findItem;

// The second name is the one the scene refers to the presenter by, so it must match the name
// load() passes to show().
const QByteArray timerScene = rudaWidgetScene("TimerWidget", "timerPresenter");

// The highest single colour channel in the area, 0 to 255, so a strongly coloured pixel counts as
// much as a white one. The area must lie inside the image. An empty area gives 0.
int brightest(const QImage& shot, const QRect& area) {
    int most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            most = std::max({most, qRed(pixel), qGreen(pixel), qBlue(pixel)});
        }
    }
    return most;
}

// Adds a presenter, a recording haptic device and a captured menu to the shared widget fixture,
// which provides the model, the actions and the root item that the lookups below start from.
class TimerWidgetQml : public RudaWidgetQml {
public:
    TimerWidgetQml() {
        actions.setMenuPopper([this](const NotchMenu& menu, QPoint) { shownMenu = menu; });
    }

    // Must run before item() or any click, since both work from the root set here. The result is
    // null when the scene did not load, which the tests assert first.
    QQuickItem* load(QSize size = {240, 120}) {
        root = show(scene, "timerPresenter", &presenter, timerScene, size);
        return root;
    }

    QQuickItem* item(const QString& name) const { return findItem(root, name); }
    // Scene coordinates, which is what the mouse events sent to the window expect.
    QPoint centreOf(QQuickItem* item) const {
        return item->mapToScene({item->width() / 2, item->height() / 2}).toPoint();
    }
    // The index equals the number shown because each wheel counts from 0. The named wheel must
    // exist, as the lookup is not checked.
    int wheelValue(const char* name) const {
        return item(QString::fromLatin1(name))->property("currentIndex").toInt();
    }
    // Letters and digits only: small punctuation does not read reliably.
    std::string read(const QImage& shot, const QRect& area) {
        std::string text;
        for (const QChar c : test::foldedText(test::ocrText(shot, area))) {
            if (c.isLetterOrNumber() || c == QLatin1Char(' ')) {
                text += c.toLatin1();
            }
        }
        return text;
    }

    services::TimerStore& timers = hub().timerStore();
    TimerActions timerActions{actions};
    platform::RecordingHapticFeedback ticks;
    TimerWidgetPresenter presenter{*model, actions, clock, scheduler, ticks};
    NotchMenu shownMenu;
    // Declared last and so destroyed first: the QML items go while the presenter they are bound to
    // still exists.
    test::QmlScene scene;
};

TEST_F(TimerWidgetQml, ThePickerShowsTheChoiceOnItsWheelsBandedAndFadedAndAPresetTurnsThem) {
    ASSERT_NE(load(), nullptr);
    EXPECT_EQ(wheelValue("hoursWheel"), 0);
    EXPECT_EQ(wheelValue("minutesWheel"), 5);
    EXPECT_EQ(wheelValue("secondsWheel"), 0);
    // Appearing makes each wheel report its value to the presenter. That gives a tick each but
    // must leave the 300 s untouched, as the next check shows.
    EXPECT_EQ(ticks.alignments, 3) << "one tick per wheel as it comes on screen";
    EXPECT_EQ(presenter.duration(), 300);

    QImage shot = scene.grab("timer-picker");
    QQuickItem* picker = item("durationPicker");
    ASSERT_NE(picker, nullptr);
    const QRect area = test::sceneRect(picker);
    // Three rows of 26 px. The centre row therefore starts 26 px below the top, an offset the
    // samples below rely on.
    EXPECT_EQ(area.height(), 78);
    // The band: its fill left of the hours' digits, across the centre row only.
    const QPoint inBand(area.left() + 4, area.center().y());
    EXPECT_TRUE(test::isNear(shot.pixel(inBand), tokens::Ink::x800.toQColor(), 8))
        << QColor(shot.pixel(inBand)).name().toStdString();
    // The same column in the middle of the top row, 13 px down, where the band must not reach.
    EXPECT_FALSE(test::isNear(shot.pixel(inBand.x(), area.top() + 13), tokens::Ink::x800.toQColor(), 8));
    // The centre row is drawn bright; the rows above and below are dim and fade into the edges.
    const auto band = [&](int top, int height) { return QRect(area.left(), top, area.width(), height); };
    // Three strips of falling brightness: the whole centre row, the middle part of the row above
    // it, and the outermost 2 px. Comparing them tests both the dimming and the fade without
    // fixing exact shades.
    const int centre = brightest(shot, band(area.top() + 26, 26));
    const int above = brightest(shot, band(area.top() + 8, 12));
    const int edge = brightest(shot, band(area.top(), 2));
    EXPECT_GE(centre, 0xE0) << "Stone x100 at full opacity";
    EXPECT_LT(above, centre / 2);
    EXPECT_GT(above, edge);
    EXPECT_LT(edge, 0x18);
    const auto numberOf = [&](const char* wheel) {
        QQuickItem* shown = item(QString::fromLatin1(wheel));
        // Covers the centre row from the wheel's left edge to just past its middle, where the
        // number stands. The three readings joined, 0, 5 and 0, give "050".
        return read(shot, QRect(test::sceneRect(shown).left(), area.top() + 26,
                                test::sceneRect(shown).width() / 2 + 4, 26));
    };
    EXPECT_EQ(numberOf("hoursWheel") + numberOf("minutesWheel") + numberOf("secondsWheel"), "050");

    const QList<QQuickItem*> chips = test::findItems(root, "presetChip");
    ASSERT_EQ(chips.size(), 3);
    // Sampled 5 px below the chip's centre to hit its fill rather than its label.
    EXPECT_TRUE(test::isNear(shot.pixel(test::sceneRect(chips[1]).center() + QPoint(0, 5)),
                             tokens::Accent::x500.toQColor(), 8));
    EXPECT_TRUE(test::isNear(shot.pixel(test::sceneRect(chips[0]).center() + QPoint(0, 5)),
                             tokens::Ink::x800.toQColor(), 8));

    QTest::mouseClick(root->window(), Qt::LeftButton, {}, centreOf(chips[2]));
    EXPECT_EQ(presenter.duration(), 600);
    EXPECT_EQ(wheelValue("minutesWheel"), 10);
    EXPECT_EQ(wheelValue("hoursWheel"), 0);
    // Checked right after the click with no wait, so a wheel still turning towards 10 would have
    // its current row off the centre line and fail.
    QQuickItem* centred = item("minutesWheel")->property("currentItem").value<QQuickItem*>();
    ASSERT_NE(centred, nullptr);
    EXPECT_EQ(test::sceneRect(centred).top(), area.top() + 26) << "turned at once, without animation";
    shot = scene.grab("timer-picker-ten-minutes");
    EXPECT_TRUE(test::isNear(shot.pixel(test::sceneRect(chips[2]).center() + QPoint(0, 5)),
                             tokens::Accent::x500.toQColor(), 8));
}

// A row is 26 px high, so 26 moves of 2 px drag the wheel 52 px, or two rows. Upwards brings later
// numbers to the centre: 5 becomes 7 and the duration 420 s, with the other wheels unmoved.
TEST_F(TimerWidgetQml, DraggingTheMinutesWheelUpTwoRowsWritesTwoMinutesMore) {
    ASSERT_NE(load(), nullptr);
    QQuickItem* wheel = item("minutesWheel");
    scene.grab("timer-picker-before-drag"); // lays the wheels out
    const QPoint from = centreOf(wheel);

    QTest::mousePress(root->window(), Qt::LeftButton, {}, from);
    // Slowly, and held at the end, so that the wheel settles where it was dragged, not beyond.
    for (int step = 1; step <= 26; ++step) {
        QTest::mouseMove(root->window(), from - QPoint(0, 2 * step), 10);
    }
    QTest::qWait(200);
    // Released at the point the last move reached, so the release itself adds no distance.
    QTest::mouseRelease(root->window(), Qt::LeftButton, {}, from - QPoint(0, 52), 10);
    // The wheel may still be settling onto a row after the release, and its value is final only
    // when it stops moving.
    ASSERT_TRUE(test::waitUntil([&] { return !wheel->property("moving").toBool(); }, 3000));
    EXPECT_EQ(wheelValue("minutesWheel"), 7);
    EXPECT_EQ(presenter.duration(), 420);
    EXPECT_EQ(wheelValue("hoursWheel"), 0);
    EXPECT_EQ(wheelValue("secondsWheel"), 0);
    scene.grab("timer-picker-dragged");
}

// Builds three timers of 60, 600 and 3725 s, the last paused at once. After 15 s they read 0:45,
// 9:45 and 1:02:05, which the reader returns without colons as "045", "945" and "10205".
TEST_F(TimerWidgetQml, RowsShowTheirRingFromTheTopTheirTimeAndButtonAndRemoveReturnsToThePicker) {
    // Chosen before loading, so the wheels come up on one minute and "Start" uses it.
    presenter.choosePreset(0);
    ASSERT_NE(load({240, 120}), nullptr);
    QTest::mouseClick(root->window(), Qt::LeftButton, {}, centreOf(item("startButton")));
    ASSERT_EQ(timers.timers().size(), 1u);
    timerActions.addTimer(600);
    timerActions.addTimer(3725);
    timerActions.toggleTimer(timers.timers()[2]);
    scheduler.advance(15);
    // The view creates its row items in its own time, so they are awaited before any is looked up.
    ASSERT_TRUE(test::waitUntil([&] { return test::findItems(root, "timerRow").size() == 3; }, 3000));

    const QImage shot = scene.grab("timer-list");
    const QList<QQuickItem*> rows = test::findItems(root, "timerRow");
    std::vector<std::string> texts;
    for (QQuickItem* row : rows) {
        // Two pixels of margin on each side keep the outer strokes of the digits inside the area
        // that is read.
        texts.push_back(read(shot, test::sceneRect(findItem(row, "timeText")).adjusted(-2, -2, 2, 2)));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"045", "945", "10205"}));

    // A quarter of the first countdown is gone: the arc runs from twelve to three o'clock.
    const QRect ring = test::sceneRect(findItem(rows[0], "ring"));
    const QPointF c = QRectF(ring).center();
    // Takes degrees clockwise from twelve o'clock. Cosine and sine start at three o'clock, hence
    // the 90 subtracted, and since y grows downwards a larger angle goes clockwise. At 30 degrees
    // the point is 4 px right of the centre and about 7 px above it.
    const auto onCircle = [&](double degrees) {
        const double r = 8; // the middle of the 2 px stroke
        const double a = (degrees - 90) * M_PI / 180;
        return QPoint(int(std::floor(c.x() + r * std::cos(a))), int(std::floor(c.y() + r * std::sin(a))));
    };
    const QColor accent = tokens::Accent::x500.toQColor();
    const QColor track = tokens::Ink::x700.toQColor();
    // 15 of 60 s make an arc of 90 degrees, so 30 and 60 lie on it and 200 lies beyond. The sample
    // at 330, just before twelve, would be lit if the arc ran the other way.
    EXPECT_TRUE(test::isNear(shot.pixel(onCircle(30)), accent, 40));
    EXPECT_TRUE(test::isNear(shot.pixel(onCircle(60)), accent, 40));
    EXPECT_TRUE(test::isNear(shot.pixel(onCircle(200)), track, 12));
    EXPECT_TRUE(test::isNear(shot.pixel(onCircle(330)), track, 12));
    const QRect pausedRing = test::sceneRect(findItem(rows[2], "ring"));
    // The top of the ring is where an arc would begin, so bare track there means no progress at
    // all.
    EXPECT_TRUE(test::isNear(shot.pixel(pausedRing.center().x(), pausedRing.top() + 1), track, 12))
        << "paused at once: empty";

    // The button's symbol is its first child, and its name tells which picture is drawn. It shows
    // what a click will do: a running timer offers pause, a paused one play.
    const auto symbol = [&](QQuickItem* row) {
        return findItem(row, "toggleButton")->childItems().at(0)->property("name").toString();
    };
    EXPECT_EQ(symbol(rows[0]), "pause.fill");
    EXPECT_EQ(symbol(rows[2]), "play.fill");
    QTest::mouseClick(root->window(), Qt::LeftButton, {}, centreOf(findItem(rows[2], "toggleButton")));
    EXPECT_TRUE(timers.timers()[2].isRunning());
    // The row item found earlier is used again: toggling changes the symbol in place.
    EXPECT_EQ(symbol(rows[2]), "pause.fill");

    QTest::mouseClick(root->window(), Qt::LeftButton, {}, centreOf(item("addTimerButton")));
    ASSERT_EQ(timers.timers().size(), 4u);
    // The timers of 600 and 3725 s were added through TimerActions, past the presenter, and so do
    // not count as its choice.
    EXPECT_EQ(timers.timers()[3].total, 60) << "the length last chosen";

    // Removes the first row four times. It is asked for anew in each round because the previous
    // one belonged to the timer just removed. If the call fails, the pointer stays null and the
    // assertion catches it.
    for (int left = 4; left > 0; --left) {
        scene.grab(QStringLiteral("timer-list-%1-left").arg(left)); // lays the rows out anew
        QQuickItem* row = nullptr;
        QMetaObject::invokeMethod(item("timerRows"), "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row),
                                  Q_ARG(int, 0));
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(root->window(), Qt::RightButton, {}, centreOf(row));
        ASSERT_EQ(shownMenu.size(), 1u);
        EXPECT_EQ(shownMenu[0].title, "Remove");
        shownMenu[0].action();
        // Cleared after use, so the size check of the next round cannot pass on this menu.
        shownMenu.clear();
    }
    ASSERT_NE(item("durationPicker"), nullptr);
    EXPECT_EQ(presenter.duration(), 60);
    // The wheel takes its position from the presenter's duration, which neither the added timers
    // nor the removals changed.
    EXPECT_EQ(wheelValue("minutesWheel"), 1) << "back on the picker with the same choice";
    scene.grab("timer-picker-again");
}

// The Desk loads each widget with its presenter as an initial property, and may do so while the
// drawer shows another tab: the widget then turns invisible before its presenter is set.
TEST_F(TimerWidgetQml, LoadedIntoAHiddenDeskItStartsQuietly) {
    root = show(scene, "timerPresenter", &presenter, R"(import QtQuick
Rectangle {
    color: "black"
    Item {
        anchors.fill: parent
        visible: false
        Loader {
            objectName: "desk"
            anchors.fill: parent
            Component.onCompleted: setSource("qrc:/VumoDesk/TimerWidget.qml", {"presenter": timerPresenter})
        }
    }
}
)",
                {240, 120});
    ASSERT_NE(root, nullptr);
    // The Loader's item stays null when the QML fails to load. Checking it first keeps an empty
    // widget from passing as a quiet one.
    ASSERT_NE(item("desk")->property("item").value<QObject*>(), nullptr);
    // A binding that reads a property of a presenter not yet set logs a warning, so an empty list
    // shows that the widget copes with the gap.
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
}

} // namespace
} // namespace vumo::app
