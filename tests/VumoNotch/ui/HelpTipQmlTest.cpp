/*
 * Checks help tips as a user meets them: QML items ask for a tip, a simulated pointer rests on
 * them or leaves, and the tip's own window is then inspected. The tips' timing runs on a manual
 * scheduler, so a rest lasts exactly as long as a case advances it. The usual path is load(),
 * hover(), advance, then showing() or the window's geometry, text and flags. load() has to succeed
 * first, because the other helpers work on the root item it stores.
 */
#include "VumoNotch/views/HelpTipWindow.h"

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/views/NotchViews.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoUI/tokens/Vumo.h"
#include "support/OcrText.h"
#include "support/QmlScene.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace vumo::app {
namespace {

// Two buttons with help tips, on a window of their own.
constexpr const char* twoButtons = R"(
import QtQuick
import VumoNotch
Item {
    Rectangle {
        objectName: "first"; x: 20; y: 10; width: 60; height: 20; color: "gray"
        HoverHandler { id: firstHover }
        HelpTip { objectName: "firstTip"; text: "Open the settings"; shown: firstHover.hovered }
    }
    Rectangle {
        objectName: "second"; x: 120; y: 10; width: 60; height: 20; color: "gray"
        HoverHandler { id: secondHover }
        HelpTip { text: "Close"; shown: secondHover.hovered }
    }
})";

// Qt::ToolTip is made of several bits and testFlag() wants them all set, so ordinary windows and
// popups are not counted. Hidden windows are, which is why a case compares two counts and expects
// no fixed number.
int tipWindowCount() {
    int count = 0;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        count += window->flags().testFlag(Qt::ToolTip) ? 1 : 0;
    }
    return count;
}

class HelpTips : public testing::Test {
public:
    HelpTips() : reduceMotion(true) {}

    // A fresh scene with the two buttons; the window sits at `at` on the screen.
    QQuickItem* load(QPoint at = {0, 0}) {
        // Assigning destroys the scene of an earlier load, so a table row starts without the
        // hidden or deleted items of the row before. Item pointers kept from that earlier load are
        // no longer valid.
        scene = std::make_unique<test::QmlScene>();
        installNotchViews(scene->engine(), clock, reduceMotion, artworkCache);
        root = scene->load(twoButtons, QSize(200, 40));
        if (root != nullptr) {
            root->window()->setPosition(at);
        }
        return root;
    }

    // Searches by objectName at any depth and gives nullptr when nothing matches.
    QObject* item(const char* name) { return root->findChild<QObject*>(name); }

    // Rests the pointer on the middle of the named button; returns where that is on the screen.
    QPoint hover(const char* name) {
        auto* button = qobject_cast<QQuickItem*>(item(name));
        // The middle of "first" is 20 + 30 by 10 + 10, so (50, 20) in the window; that of "second"
        // is (150, 20).
        const QPoint local = button->mapToScene({button->width() / 2, button->height() / 2}).toPoint();
        // The window's first move only enters it; the hover starts with the next.
        QTest::mouseMove(root->window(), local - QPoint(1, 0));
        QTest::mouseMove(root->window(), local);
        return root->window()->mapToGlobal(local);
    }

    // This point is between the buttons, which end at x 80 and start at x 120, and below both, yet
    // still inside the 200 by 40 window.
    void leave() { QTest::mouseMove(root->window(), QPoint(100, 38)); }

    bool showing() const { return tips.isShowing(); }

    // The order matters: the scheduler is built on the clock and the tips on the scheduler, and
    // the scene, declared after them, is destroyed before them and before the artwork cache.
    kit::ManualClock clock;
    platform::ManualScheduler scheduler{clock};
    HelpTipWindow tips{scheduler};
    kit::FixedReduceMotion reduceMotion;
    platform::ThreadSerialQueue artworkQueue{"artwork"};
    ArtworkCache artworkCache{artworkQueue};
    std::unique_ptr<test::QmlScene> scene;
    QQuickItem* root = nullptr;
};

TEST_F(HelpTips, OpenAfterARestBelowRightOfThePointerInAWindowOfTheirOwn) {
    ASSERT_NE(load(), nullptr);
    const QPoint pointer = hover("first");
    // Nothing at 0.5 s and a tip at 0.6 s pins the rest between the two; the other cases advance
    // 0.6 s to be past it.
    scheduler.advance(0.5);
    EXPECT_FALSE(showing());
    scheduler.advance(0.1);
    ASSERT_TRUE(showing());

    QQuickWindow* tip = tips.window();
    EXPECT_NE(tip, root->window());
    EXPECT_TRUE(tip->flags().testFlag(Qt::ToolTip));
    EXPECT_TRUE(tip->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(tip->position(), pointer + HelpTipWindow::pointerOffset);
    const QImage shot = tip->grabWindow();
    const QDir shots(qEnvironmentVariable("VUMO_BUILD_DIR", QDir::currentPath()) + "/ui-shots");
    shots.mkpath(".");
    shot.save(shots.filePath("help-tip.png"));
    EXPECT_EQ(test::foldedText(test::ocrText(shot, shot.rect())), "open the settings");
    // The dark box inside its outline.
    const QColor fill = shot.pixelColor(3, shot.height() / 2);
    // Only the red channel is compared, with a little slack for rendering.
    EXPECT_LE(std::abs(fill.red() - ui::Vumo::Ink::x850.toQColor().red()), 6);

    leave();
    EXPECT_FALSE(showing());
    // Leaving before the rest is over opens nothing.
    hover("first");
    scheduler.advance(0.3);
    leave();
    // Together with the 0.3 s before, this goes well past the rest, so a countdown that survived
    // leave() would show itself here.
    scheduler.advance(1);
    EXPECT_FALSE(showing());
}

TEST_F(HelpTips, HideAtOnceWhenTheirItemStopsAskingOrGoesAway) {
    const struct {
        const char* name;
        std::function<void(HelpTips&)> change;
    } rows[] = {
        {"pointer leaves", [](HelpTips& t) { t.leave(); }},
        {"text empties", [](HelpTips& t) { t.item("firstTip")->setProperty("text", QString()); }},
        {"item hides", [](HelpTips& t) { t.item("first")->setProperty("visible", false); }},
        {"its parent hides", [](HelpTips& t) { t.root->setVisible(false); }},
        {"item goes away", [](HelpTips& t) { delete t.item("first"); }},
        {"window hides", [](HelpTips& t) { t.root->window()->hide(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(load(), nullptr);
        hover("first");
        scheduler.advance(0.6);
        ASSERT_TRUE(showing());
        // No scheduler time passes between the change and the check, so a tip that hid only after
        // a delay would fail. The second check, a second later, catches one that comes back.
        row.change(*this);
        EXPECT_FALSE(showing());
        scheduler.advance(1);
        EXPECT_FALSE(showing());
    }
}

TEST_F(HelpTips, ShareOneWindowAndChangeTextInPlace) {
    ASSERT_NE(load(), nullptr);
    hover("first");
    scheduler.advance(0.6);
    ASSERT_TRUE(showing());
    QQuickWindow* tip = tips.window();
    // The width fitted to "Open the settings"; "Close" must come out narrower and the longer text
    // at the end wider.
    const int wide = tip->width();
    // Other windows of the process (a shared tip window an earlier case made) are not this one's doing.
    const int tipWindows = tipWindowCount();

    // Moving on to the next button hides the first tip and opens the next after its own rest.
    hover("second");
    EXPECT_FALSE(showing());
    scheduler.advance(0.6);
    ASSERT_TRUE(showing());
    EXPECT_EQ(tips.window(), tip);
    EXPECT_EQ(tipWindowCount(), tipWindows);
    EXPECT_LT(tip->width(), wide);

    // A text changed while shown is shown, the box fitted to it.
    hover("first");
    scheduler.advance(0.6);
    // The scheduler is not advanced after this, so the new text has to appear without another
    // rest.
    item("firstTip")->setProperty("text", "Open the settings of the notch");
    EXPECT_TRUE(showing());
    EXPECT_GT(tip->width(), wide);
}

TEST_F(HelpTips, TakeNoRoomInARow) {
    // Loads its own scene and leaves root null, so hover(), item() and leave() cannot be used in
    // this case.
    scene = std::make_unique<test::QmlScene>();
    installNotchViews(scene->engine(), clock, reduceMotion, artworkCache);
    QQuickItem* row = scene->load(R"(
import QtQuick
import VumoNotch
Row {
    spacing: 10
    Rectangle { width: 10; height: 10; HelpTip { text: "First" } }
    HelpTip { text: "Row" }
    Rectangle { objectName: "second"; width: 10; height: 10 }
})",
                                  QSize(100, 20));
    ASSERT_NE(row, nullptr);
    // One 10 px rectangle and one gap of 10 give 20. A tip laid out as a member of the row, w
    // wide, would push this to 30 + w.
    EXPECT_EQ(row->findChild<QQuickItem*>("second")->x(), 20);
}

TEST_F(HelpTips, StayOnThePointersScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // QRect::right() and bottom() name the last pixel inside, hence the + 1 to get the edge. On a
    // screen 1000 px wide starting at 0, the window sits at x 890 and the pointer at 940, 60 px
    // from the edge; in the bottom rows the pointer is 10 px from the edge.
    const struct {
        const char* name;
        QPoint window;
        bool above;
    } rows[] = {
        {"right edge", {screen.right() + 1 - 110, 100}, false},
        {"bottom edge", {100, screen.bottom() + 1 - 30}, true},
        {"bottom-right corner", {screen.right() + 1 - 110, screen.bottom() + 1 - 30}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(load(row.window), nullptr);
        const QPoint pointer = hover("first");
        scheduler.advance(0.6);
        ASSERT_TRUE(showing());
        const QRect tip = tips.window()->geometry();
        EXPECT_TRUE(screen.contains(tip))
            << tip.x() << "," << tip.y() << " " << tip.width() << "x" << tip.height();
        // True only when the whole tip is above the pointer. Near the right edge alone there is
        // room below, so there it must not flip.
        EXPECT_EQ(tip.bottom() < pointer.y(), row.above);
        EXPECT_FALSE(tip.contains(pointer));
    }
}

} // namespace
} // namespace vumo::app
