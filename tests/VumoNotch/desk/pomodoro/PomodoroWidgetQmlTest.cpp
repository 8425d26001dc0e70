#include "VumoNotch/NotchSurfaceFixture.h"
#include "VumoNotch/ui/RudaWidgetQml.h"

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/core/buddy/fake/ManualBuddyDirector.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/desk/pomodoro/PomodoroWidgetPresenter.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "VumoUI/tokens/Vumo.h"
#include "support/OcrText.h"
#include "support/QmlScene.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vumo::app {
namespace {

namespace tokens = ui::Vumo;
using test::findItem;

const QByteArray pomodoroScene = rudaWidgetScene("PomodoroWidget", "pomodoroPresenter");

// The letters and digits read in the item's rectangle, in lower case: tesseract's reading of a
// colon or a middle dot varies.
std::string read(const QImage& shot, const QRect& area) {
    std::string kept;
    for (const QChar c : test::foldedText(test::ocrText(shot, area))) {
        if (c.isLetterOrNumber()) {
            kept += c.toLatin1();
        }
    }
    return kept;
}
std::string read(const QImage& shot, QQuickItem* item) {
    return read(shot, test::sceneRect(item).adjusted(-2, -2, 2, 2));
}

// The widget on black over a director the test steers, in a four-cell Desk slot.
struct PomodoroWidgetQml : public RudaWidgetQml {
    PomodoroWidgetQml() { hub().setBuddyDirector(&director); }

    QQuickItem* load() {
        root = show(scene, "pomodoroPresenter", &presenter, pomodoroScene, QSize(250, 128));
        return root;
    }
    QQuickItem* item(const char* name) const { return findItem(root, QString::fromLatin1(name)); }

    // A clock started now and moved on by `skips` phases, `seconds` into its current phase.
    void runClock(int skips, double seconds) {
        director.startPomodoro(clock.now());
        for (int i = 0; i < skips; ++i) {
            director.skipPomodoroPhase(clock.now());
        }
        scheduler.advance(seconds);
    }

    // The ring's stroke at an angle clockwise from the top, halfway through its 3 pt width.
    QRgb ringAt(const QImage& shot, double degrees) const {
        const QRectF ring =
            findItem(root, QStringLiteral("pomodoroRing"))->mapRectToScene(QRectF(0, 0, 34, 34));
        const double radius = 17 - 1.5;
        const double angle = degrees * std::numbers::pi / 180;
        return shot.pixel(QPointF(ring.center().x() + radius * std::sin(angle),
                                  ring.center().y() - radius * std::cos(angle))
                              .toPoint());
    }
    // Lit or unlit, one letter per mark: '#' for the accent, '.' for the ink, '?' for anything else.
    std::string marks(const QImage& shot) const {
        std::string text;
        for (QQuickItem* mark : test::findItems(root, QStringLiteral("pomodoroMark"))) {
            const QRgb pixel = shot.pixel(test::sceneRect(mark).center());
            text += test::isNear(pixel, tokens::Accent::x500.toQColor(), 12) ? '#'
                    : test::isNear(pixel, tokens::Ink::x700.toQColor(), 12)  ? '.'
                                                                             : '?';
        }
        return text;
    }

    ManualBuddyDirector director;
    PomodoroWidgetPresenter presenter{hub(), clock, scheduler};
    // Last, so that its views go before the presenter they are bound to.
    test::QmlScene scene;
};

TEST_F(PomodoroWidgetQml, IdleOffersStartFocusUnderTheConfiguredLengthsAndAnEmptyRing) {
    ASSERT_NE(load(), nullptr);
    const QImage shot = scene.grab("pomodoro-idle");
    EXPECT_EQ(read(shot, item("pomodoroTime")), "2500");
    EXPECT_EQ(read(shot, item("pomodoroCaption")), "25minfocus5minbreak");
    // Inside the capsule's round ends.
    const QRect button = test::sceneRect(item("startFocusButton"));
    EXPECT_EQ(read(shot, button.adjusted(button.height(), 1, -button.height(), -1)), "startfocus");
    EXPECT_FALSE(item("pomodoroControls")->isVisible());
    EXPECT_EQ(marks(shot), "....");
    for (const double degrees : {2.0, 90.0, 180.0, 270.0}) {
        EXPECT_TRUE(test::isNear(ringAt(shot, degrees), tokens::Ink::x700.toQColor(), 12)) << degrees;
    }
    // The button spans the widget.
    EXPECT_NEAR(item("startFocusButton")->width(), root->width(), 1);
}

TEST_F(PomodoroWidgetQml, AFocusBlockRunsItsArcFromTheTopWithTheSetsMarksAndThreeButtons) {
    // The second block of the set, a quarter gone.
    runClock(2, 25 * 60 / 4.0);
    ASSERT_NE(load(), nullptr);
    const QImage shot = scene.grab("pomodoro-focus");
    EXPECT_EQ(read(shot, item("pomodoroTime")), "1845");
    EXPECT_EQ(read(shot, item("pomodoroCaption")), "block2of4");
    EXPECT_FALSE(item("startFocusButton")->isVisible());
    EXPECT_TRUE(item("pomodoroControls")->isVisible());
    EXPECT_EQ(marks(shot), "#...");
    // From the top clockwise to three o'clock; the track shows through the rest.
    const QColor accent = tokens::Accent::x500.toQColor();
    const QColor track = tokens::Ink::x700.toQColor();
    for (const double degrees : {8.0, 45.0, 82.0}) {
        EXPECT_TRUE(test::isNear(ringAt(shot, degrees), accent, 12)) << degrees;
    }
    for (const double degrees : {120.0, 180.0, 270.0, 340.0}) {
        EXPECT_TRUE(test::isNear(ringAt(shot, degrees), track, 12)) << degrees;
    }
    // The first button is filled with the accent, the others with ink.
    const auto fill = [&](const char* name) {
        const QRect button = test::sceneRect(item(name));
        return shot.pixel(button.left() + 6, button.center().y());
    };
    EXPECT_TRUE(test::isNear(fill("pomodoroPauseButton"), accent, 12));
    EXPECT_TRUE(test::isNear(fill("pomodoroSkipButton"), tokens::Ink::x800.toQColor(), 12));
    EXPECT_TRUE(test::isNear(fill("pomodoroStopButton"), tokens::Ink::x800.toQColor(), 12));
    EXPECT_NEAR(item("pomodoroPauseButton")->width(), item("pomodoroStopButton")->width(), 1);
}

TEST_F(PomodoroWidgetQml, APausedClockStandsStillAndSaysSo) {
    runClock(0, 60);
    ASSERT_NE(load(), nullptr);
    presenter.togglePause();
    const QImage before = scene.grab("pomodoro-paused");
    EXPECT_EQ(read(before, item("pomodoroCaption")), "focuspaused");
    EXPECT_EQ(read(before, item("pomodoroTime")), "2400");
    scheduler.advance(30);
    const QImage after = scene.grab("pomodoro-paused-later");
    EXPECT_EQ(read(after, item("pomodoroTime")), "2400");
    EXPECT_EQ(after, before);
}

TEST_F(PomodoroWidgetQml, ALongBreakLightsTheWholeSetAndShowsTheCup) {
    runClock(7, 3 * 60);
    ASSERT_NE(load(), nullptr);
    const QImage shot = scene.grab("pomodoro-break");
    EXPECT_EQ(read(shot, item("pomodoroCaption")), "longbreak");
    EXPECT_EQ(read(shot, item("pomodoroTime")), "1200");
    EXPECT_EQ(marks(shot), "####");
    // A fifth of fifteen minutes: the arc ends at 72°.
    EXPECT_TRUE(test::isNear(ringAt(shot, 60), tokens::Accent::x500.toQColor(), 12));
    EXPECT_TRUE(test::isNear(ringAt(shot, 90), tokens::Ink::x700.toQColor(), 12));

    presenter.stop();
    const QImage stopped = scene.grab("pomodoro-stopped");
    EXPECT_EQ(marks(stopped), "....");
    EXPECT_TRUE(item("startFocusButton")->isVisible());
}

} // namespace
} // namespace vumo::app
