/*
 * Plays the notch demo's scenes on a scheduler that moves when a test advances it, so the beat at
 * a chosen second is exact. A test loads a scene, advances time, reads the beat from the
 * `demoPlayer` object, then waits for size and fades to settle before it samples pixels. That wait
 * runs on real time: the scheduler decides which beat plays, while the transition into it is drawn
 * by the event loop. A grab taken before settling could catch a half-faded mixture of two beats.
 */
#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/views/DemoEnvironment.h"
#include "VumoNotch/views/DemoScript.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoUI/tokens/Vumo.h"
#include "support/QmlScene.h"
#include "support/WaitUntil.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <cmath>

namespace vumo::app {
namespace {

using Scene = DemoScript::Scene;
using test::waitUntil;
namespace tokens = ui::Vumo;

// The window is wider than the notch, which is drawn centred in it. The width and height of the
// closed notch must match the literals in the QML text that `load` builds, because expected sizes
// are computed from these constants.
constexpr int frameWidth = 400;
constexpr double notchWidth = 92;
constexpr double notchHeight = 17;

// The limit of 6 stays below the red of 10 at which `backdrop` begins, so no pixel can pass both
// tests and a sample beside the outline tells the two apart.
bool black(QRgb pixel) {
    return qAlpha(pixel) > 250 && qRed(pixel) < 6 && qGreen(pixel) < 6 && qBlue(pixel) < 6;
}

// The dark screen top around the notch: lighter than its black.
bool backdrop(QRgb pixel) {
    return qAlpha(pixel) > 250 && qRed(pixel) >= 10 && qRed(pixel) <= 40 && qBlue(pixel) >= qRed(pixel);
}

// Both bounds are inclusive because QRect's bottom() and right() name the last row and column
// inside the rectangle. An empty area gives false.
bool anyPixel(const QImage& shot, const QRect& area, const std::function<bool(QRgb)>& test) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (test(shot.pixel(x, y))) {
                return true;
            }
        }
    }
    return false;
}

bool accent(QRgb pixel) {
    return test::isNear(pixel, tokens::Accent::x500.toQColor(), 40);
}

// The artwork's warm grey: red well above blue.
bool artwork(QRgb pixel) {
    return qRed(pixel) > 60 && qRed(pixel) - qBlue(pixel) > 10;
}

// One channel above 40 is enough, so coloured pixels count as well as light grey ones. Alpha is
// not looked at.
bool lit(QRgb pixel) {
    return qRed(pixel) > 40 || qGreen(pixel) > 40 || qBlue(pixel) > 40;
}

using test::findItem;

// The spelling has to match the enumerator in QML, since `load` pastes it after `NotchDemo.`; it
// also becomes part of the screenshot's name.
const char* qmlName(Scene scene) {
    switch (scene) {
    case Scene::overview:
        return "Overview";
    case Scene::gestures:
        return "Gestures";
    case Scene::media:
        return "Media";
    case Scene::ruda:
        return "Ruda";
    }
    return "";
}

// Demos on a manual scheduler, with motion reduced so that a change of beat settles quickly.
class NotchDemoView : public testing::Test {
protected:
    // The engine has to know the views and the demo's scheduler before `load` creates a NotchDemo,
    // so both are installed here.
    NotchDemoView() : reduceMotion(true) {
        installRudaViews(scene.engine(), clock, reduceMotion, artworkCache);
        DemoEnvironment::install(scene.engine(), scheduler);
    }

    // For the ruda scene the text reads `NotchDemo { script: NotchDemo.Ruda; notchWidth: 92;
    // notchHeight: 17 }`.
    QQuickItem* load(Scene script) {
        return scene.load(QByteArray("import QtQuick\nimport VumoNotch\nNotchDemo { script: NotchDemo.") +
                              qmlName(script) + "; notchWidth: 92; notchHeight: 17 }",
                          QSize(frameWidth, 210));
    }

    // Waits until the notch has reached `size` and every swap of content has finished fading.
    bool settles(QQuickItem* demo, DemoScript::Size size) {
        QQuickItem* notch = findItem(demo, "notch");
        return notch != nullptr && waitUntil([&] {
                   for (const char* name : {"volumePill", "gestureCue", "mediaPill", "drawer"}) {
                       // An opacity strictly between 0 and 1 means that a fade is still running.
                       // The exact comparison works because a finished fade ends on one of the two
                       // values.
                       const double opacity = findItem(demo, name)->opacity();
                       if (opacity != 0 && opacity != 1) {
                           return false;
                       }
                   }
                   return notch->width() == size.width && notch->height() == size.height;
               });
    }

    // Declaration order matters: the scheduler is built on the clock and the cache on its queue.
    // The scene comes last and is therefore destroyed first, while the objects its engine was
    // given still exist.
    kit::ManualClock clock;
    platform::ManualScheduler scheduler{clock};
    kit::FixedReduceMotion reduceMotion;
    platform::ThreadSerialQueue artworkQueue{"artwork"};
    ArtworkCache artworkCache{artworkQueue};
    test::QmlScene scene;
};

enum class Content { none, volumePill, gestureCue, mediaPill, drawer };

TEST_F(NotchDemoView, EachSceneDrawsTheNotchWhereItsBeatPutsItWithThatBeatsContent) {
    struct Row {
        Scene script;
        double at; // seconds after the start
        int beat;
        Content content;
    };
    // The overview row at 5.8 s and the gestures row at 5.6 s expect beat 0 after a later beat,
    // which shows that the script has looped.
    const Row rows[] = {
        {Scene::overview, 0.5, 0, Content::none},       {Scene::overview, 1.5, 1, Content::volumePill},
        {Scene::overview, 3.5, 2, Content::drawer},     {Scene::overview, 5.8, 0, Content::none},
        {Scene::gestures, 0.3, 0, Content::none},       {Scene::gestures, 1.0, 1, Content::gestureCue},
        {Scene::gestures, 4.5, 4, Content::gestureCue}, {Scene::gestures, 5.6, 0, Content::none},
        {Scene::media, 0, 0, Content::mediaPill},       {Scene::media, 2.3, 0, Content::mediaPill},
        {Scene::ruda, 0.6, 0, Content::none},           {Scene::ruda, 2.0, 1, Content::drawer},
    };
    std::vector<QImage> cues;
    for (const Row& row : rows) {
        const QString name = QStringLiteral("notch-demo-%1-%2s").arg(qmlName(row.script)).arg(row.at);
        SCOPED_TRACE(name.toStdString());
        QQuickItem* demo = load(row.script);
        ASSERT_NE(demo, nullptr);
        // Time is relative to this row's load. The clock keeps running from row to row, so the row
        // at 1.5 s, which follows one of 0.5 s, ends with the clock 2 s past its start.
        scheduler.advance(row.at);
        QObject* player = demo->findChild<QObject*>("demoPlayer");
        ASSERT_NE(player, nullptr);
        ASSERT_EQ(player->property("beat").toInt(), row.beat);
        const DemoScript::Size size = DemoScript::currentSize(row.script, row.beat, notchWidth, notchHeight);
        ASSERT_TRUE(settles(demo, size));
        const QImage shot = scene.grab(name);

        // For the closed notch of 92 by 17 this gives left 154, right 245, bottom 34 and middle
        // 26. Right and bottom are the last pixels inside, hence the minus one.
        const int w = int(size.width);
        const int h = int(size.height);
        const int left = (frameWidth - w) / 2;
        const int top = 18;
        const int right = left + w - 1;
        const int bottom = top + h - 1;
        const int middle = top + h / 2;
        // Black just inside the outline's sides and bottom, the screen top just outside them.
        EXPECT_TRUE(black(shot.pixel(left + 5, top + 4)));
        EXPECT_TRUE(black(shot.pixel(right - 5, top + 4)));
        EXPECT_TRUE(black(shot.pixel(frameWidth / 2, bottom - 2)));
        EXPECT_TRUE(backdrop(shot.pixel(left - 3, middle)));
        EXPECT_TRUE(backdrop(shot.pixel(right + 3, middle)));
        EXPECT_TRUE(backdrop(shot.pixel(frameWidth / 2, bottom + 3)));

        const QRect leading(left + 6, top + 1, 20, std::min(h, 20) - 2);
        const QRect trailing(right - 55, top + 1, 50, std::min(h, 20) - 2);
        const QRect inside(left + 2, top + 1, w - 4, h - 2);
        switch (row.content) {
        case Content::none:
            EXPECT_FALSE(anyPixel(shot, inside, lit));
            break;
        case Content::volumePill:
            EXPECT_TRUE(anyPixel(shot, leading, lit));
            // The level bar, filled with the accent 62 % of the way from its leading end.
            EXPECT_TRUE(accent(shot.pixel(right - 9 - 40 + 10, middle)));
            // The bar is 40 px wide and ends 9 px from the right edge. The sample above lies 10 px
            // into it, at 25 %, and this one 35 px in, at 87.5 %, so they fall on either side of
            // the 62 % mark. Being lit without being accent shows that the empty track is drawn
            // too.
            EXPECT_FALSE(accent(shot.pixel(right - 9 - 5, middle)));
            EXPECT_TRUE(lit(shot.pixel(right - 9 - 5, middle)));
            break;
        case Content::gestureCue:
            // Too small to read: the symbol and the label show, and each beat's cue differs.
            EXPECT_TRUE(anyPixel(shot, leading, lit));
            EXPECT_TRUE(anyPixel(shot, QRect(right - 30, top + 1, 22, h - 2), lit));
            cues.push_back(shot.copy(inside));
            break;
        case Content::mediaPill:
            EXPECT_TRUE(anyPixel(shot, QRect(left + 9, top + 1, 11, h - 2), artwork));
            EXPECT_TRUE(anyPixel(shot, QRect(right - 20, top + 1, 12, h - 2), accent));
            break;
        case Content::drawer:
            // The artwork tile at the top leading corner, the list's rows at the top trailing one.
            EXPECT_TRUE(artwork(shot.pixel(left + 14 + 15, top + 24 + 20)));
            EXPECT_TRUE(anyPixel(shot, QRect(right - 14 - 46, top + 24, 46, 40), [](QRgb pixel) {
                return test::isNear(pixel, tokens::Ink::x800.toQColor(), 4);
            }));
            break;
        }
    }
    // The two gesture rows with a cue, beats 1 and 4, each add one picture. The count is asserted
    // first because the next line indexes both.
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_NE(cues[0], cues[1]);
}

TEST_F(NotchDemoView, FrameIsRoundedAndOutlined) {
    QQuickItem* demo = load(Scene::overview);
    ASSERT_NE(demo, nullptr);
    const QImage shot = scene.grab("notch-demo-frame");
    // The corner samples lie one pixel in from the edges and are still transparent because of the
    // rounding. The outline is sampled halfway down the left edge and halfway along the bottom,
    // away from the curves.
    EXPECT_EQ(qAlpha(shot.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(shot.pixel(frameWidth - 2, 208)), 0);
    EXPECT_TRUE(test::isNear(shot.pixel(0, 105), tokens::Ink::x700.toQColor(), 6));
    EXPECT_TRUE(test::isNear(shot.pixel(200, 209), tokens::Ink::x700.toQColor(), 6));
    // The screen top darkens downward.
    EXPECT_GT(qRed(shot.pixel(20, 5)), qRed(shot.pixel(20, 200)));
}

// Off screen the loop stops; back on screen it starts again from the closed notch.
TEST_F(NotchDemoView, HiddenDemoStopsAndShownAgainStartsFromItsFirstBeat) {
    QQuickItem* demo = load(Scene::ruda);
    ASSERT_NE(demo, nullptr);
    QObject* player = demo->findChild<QObject*>("demoPlayer");
    scheduler.advance(2);
    ASSERT_EQ(player->property("beat").toInt(), 1);
    ASSERT_TRUE(player->property("isOpen").toBool());

    demo->setVisible(false);
    // No active entry in the scheduler proves that the loop was cancelled, not just ignored. The
    // ten seconds that follow would otherwise carry the script past beat 1.
    EXPECT_EQ(scheduler.activeCount(), 0u);
    scheduler.advance(10);
    EXPECT_EQ(player->property("beat").toInt(), 1);

    demo->setVisible(true);
    // The beat is back at 0 before any time is advanced, so the restart happens as the item is
    // shown. The 1.25 s below then count from that moment.
    EXPECT_EQ(player->property("beat").toInt(), 0);
    ASSERT_TRUE(settles(demo, {notchWidth, notchHeight}));
    scheduler.advance(1.25);
    EXPECT_EQ(player->property("beat").toInt(), 1);
    EXPECT_TRUE(settles(demo, DemoScript::openSize));
}

} // namespace
} // namespace vumo::app
