/*
 * Shows the quick apps widget over a real presenter and checks what reaches the user: recognised
 * text, pixel colours, item positions and the effect of synthetic mouse input. Each test starts
 * with load, which hands the apps to the service and shows the scene; the helpers then look items
 * up from root. Effects outside the scene are read from posted, which collects notifications, and
 * applications.launched, which collects started programs. Readings and help tips come only when a
 * test advances their schedulers, while the hover animation runs by itself and has to be waited
 * for.
 */
#include "VumoNotch/NotchSurfaceFixture.h"
#include "VumoNotch/ui/RudaWidgetQml.h"

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/desk/quickapps/QuickAppsWidgetPresenter.h"
#include "VumoNotch/views/HelpTipWindow.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoServices/quickapps/QuickAppsService.h"
#include "VumoUI/tokens/Vumo.h"
#include "support/OcrText.h"
#include "support/QmlScene.h"
#include "support/WaitUntil.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace vumo::app {
namespace {

namespace tokens = ui::Vumo;
using services::QuickApp;
using test::findItem;

// The second name is the one load passes to show for the presenter, so the two have to stay the
// same.
const QByteArray quickAppsScene = rudaWidgetScene("QuickAppsWidget", "quickAppsPresenter");

// The widget on black over the quick apps service on the fake catalogue.
struct QuickAppsWidgetQml : public RudaWidgetQml {
    QuickAppsWidgetQml() {
        // Nothing here is called org.gone, which is what makes the tile of `gone` a missing one.
        applications.applications = {{"org.files", "Files", "/apps/org.files.desktop"},
                                     {"org.player", "Player", "/apps/org.player.desktop"},
                                     {"org.notes", "Notes", "/apps/org.notes.desktop"}};
        applications.running = {"org.player"};
        // Both names go into one list, so a test can check their order as well as their arrival.
        // The constructor body runs after all members are initialised, so observer is already set
        // although it is declared further down.
        for (const char* name : {RudaNotifications::openSettings, RudaNotifications::openQuickApps}) {
            observations.push_back(notifications.observe<int>(
                name, std::weak_ptr<int>(observer), [this, name](int&) { posted.emplace_back(name); }));
        }
    }

    // The apps are set before the scene is shown, so its first frame already has them. Tests
    // assert the result, because item, tiles and hover all work from root.
    QQuickItem* load(const std::vector<QuickApp>& apps, QSize size = {200, 150}) {
        setQuickApps(apps);
        root = show(scene, "quickAppsPresenter", &presenter, quickAppsScene, size);
        return root;
    }
    // Gives null when there is no such item, which the first test uses to show that the add button
    // is absent.
    QQuickItem* item(const char* name) const { return findItem(root, QString::fromLatin1(name)); }
    // In reading order; the grid keeps its delegates in no particular order.
    QList<QQuickItem*> tiles() const {
        QList<QQuickItem*> found = test::findItems(root, "quickAppTile", true);
        // Compares the row first and the column second: a tile at (0, 65) comes after one at (140,
        // 0), though it lies further left.
        std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
            const QPoint p = test::sceneRect(a).topLeft();
            const QPoint q = test::sceneRect(b).topLeft();
            return std::pair(p.y(), p.x()) < std::pair(q.y(), q.x());
        });
        return found;
    }
    // Searches inside one tile, since every tile repeats the same part names.
    static QQuickItem* part(QQuickItem* tile, const char* name) {
        return findItem(tile, QString::fromLatin1(name));
    }
    // The pointer arrives from one pixel to the left, so `at` should not be the very left edge of
    // the tile meant.
    void hover(QPoint at) {
        // The window's first move may only enter it; the hover starts with the next.
        QTest::mouseMove(root->window(), at - QPoint(1, 0));
        QTest::mouseMove(root->window(), at);
    }
    // The icon's colour as the fake catalogue draws it.
    QColor iconColour(const char* path) const {
        return QColor(applications.icon(QString::fromLatin1(path), 1).pixel(0, 0));
    }

    const QuickApp files{kit::Uuid::random(), "org.files", "Files", std::nullopt};
    const QuickApp player{kit::Uuid::random(), "org.player", "Player", std::nullopt};
    const QuickApp gone{kit::Uuid::random(), "org.gone", "Gone", std::nullopt};
    const QuickApp notes{kit::Uuid::random(), "org.notes", "Notes", std::nullopt};
    services::QuickAppsService& quickApps = hub().quickAppsService();
    QuickAppsWidgetPresenter presenter{*model, actions, clock, scheduler};
    // The subscriptions get it as a weak pointer, so it has to live as long as the test listens.
    // Its value is never read.
    std::shared_ptr<int> observer = std::make_shared<int>(0);
    std::vector<kit::Subscription> observations;
    std::vector<std::string> posted;
    // Declared before tips, which is built on it; members are destroyed in reverse order, so the
    // scheduler also outlives the tips.
    platform::ManualScheduler tipTimers{clock};
    HelpTipWindow tips{tipTimers};
    // Last, so that its views go before the presenter they are bound to.
    test::QmlScene scene;
};

TEST_F(QuickAppsWidgetQml, WithoutAppsTheEmptyStateLeadsToTheSettingsAndTheFirstAppBringsTheGrid) {
    ASSERT_NE(load({}), nullptr);
    EXPECT_EQ(item("quickAppsAdd"), nullptr);
    EXPECT_FALSE(item("quickAppsGrid")->isVisible());
    const QImage shot = scene.grab("quick-apps-empty");
    QQuickItem* empty = item("quickAppsEmptyState");
    // Cutting 28 px from the top and 26 px from the bottom leaves the sentence alone; otherwise
    // the button's text would be read with it.
    EXPECT_EQ(test::readFolded(shot, test::sceneRect(empty).adjusted(0, 28, 0, -26)),
              "pick the apps you reach for in settings.");
    QQuickItem* action = item("emptyStateAction");
    // Inside the capsule's round ends.
    const QRect button = test::sceneRect(action);
    // Half the height is cut from each side, so a capsule 20 px high would lose 10 px left and
    // right.
    EXPECT_EQ(test::readFolded(shot, button.adjusted(button.height() / 2, 1, -button.height() / 2, -1)),
              "choose apps");

    QTest::mouseClick(root->window(), Qt::LeftButton, {}, test::sceneRect(action).center());
    EXPECT_EQ(posted,
              (std::vector<std::string>{RudaNotifications::openSettings, RudaNotifications::openQuickApps}));

    // The scene is not loaded again, so this covers the change from the empty state to the grid in
    // place.
    setQuickApps({files});
    scene.grab("quick-apps-first");
    EXPECT_TRUE(item("quickAppsGrid")->isVisible());
    // This is the item found before the change, so the empty state has to be hidden rather than
    // destroyed.
    EXPECT_FALSE(empty->isVisible());
    QQuickItem* add = item("quickAppsAdd");
    ASSERT_NE(add, nullptr);
    // Without this the two names from the first click would still be in the list and the
    // comparison below would see four.
    posted.clear();
    QTest::mouseClick(root->window(), Qt::LeftButton, {}, test::sceneRect(add).center());
    EXPECT_EQ(posted,
              (std::vector<std::string>{RudaNotifications::openSettings, RudaNotifications::openQuickApps}));
}

TEST_F(QuickAppsWidgetQml, TilesFillTheColumnsAndShowTheirIconRunningDotAndMissingPlaceholder) {
    // The order gives each tile its part: index 1 is the running app, index 2 the missing one and
    // index 3 the one that wraps.
    ASSERT_NE(load({files, player, gone, notes}), nullptr);
    const QImage shot = scene.grab("quick-apps-grid");
    const QList<QQuickItem*> shown = tiles();
    ASSERT_EQ(shown.size(), 4);

    // Three columns 70 pt apart in 200 pt; the fourth tile starts the second row.
    EXPECT_EQ(test::sceneRect(shown[1]).left() - test::sceneRect(shown[0]).left(), 70);
    EXPECT_EQ(test::sceneRect(shown[2]).left() - test::sceneRect(shown[0]).left(), 140);
    EXPECT_EQ(test::sceneRect(shown[3]).left(), test::sceneRect(shown[0]).left());
    // Index 3 in three columns is column 0 of the second row, so only the top differs, by one
    // row's pitch of 65.
    EXPECT_EQ(test::sceneRect(shown[3]).top() - test::sceneRect(shown[0]).top(), 65);

    const auto iconCentre = [&](QQuickItem* tile) {
        return test::sceneRect(part(tile, "tileIcon")).center();
    };
    EXPECT_TRUE(test::isNear(shot.pixel(iconCentre(shown[0])), iconColour("/apps/org.files.desktop"), 3));
    EXPECT_TRUE(test::isNear(shot.pixel(iconCentre(shown[1])), iconColour("/apps/org.player.desktop"), 3));
    // The missing app's placeholder at a third of its strength over the black, the question mark
    // inside it.
    const QRect placeholder = test::sceneRect(part(shown[2], "tileIcon"));
    const QColor ink = tokens::Ink::x800.toQColor();
    // Over black, a colour at opacity 0.35 is just its channels times 0.35: a channel of 200 would
    // come out as 70.
    const QColor dimmed = QColor::fromRgbF(ink.redF() * 0.35, ink.greenF() * 0.35, ink.blueF() * 0.35);
    // The first point is on the placeholder but beside the question mark. The centre has to differ
    // from the same colour, which shows that the mark is drawn.
    EXPECT_TRUE(test::isNear(shot.pixel(placeholder.topLeft() + QPoint(12, 6)), dimmed, 4));
    EXPECT_FALSE(test::isNear(shot.pixel(placeholder.center()), dimmed, 4)) << "no question mark";

    // Only the running app has its dot; the others keep the place clear.
    const QColor dot = tokens::Stone::x200.toQColor();
    for (int index = 0; index < 4; ++index) {
        const QPoint mark = test::sceneRect(part(shown[index], "runningMark")).center();
        // One comparison checks both directions: index 1 must match the dot's colour and the other
        // three must not.
        EXPECT_EQ(test::isNear(shot.pixel(mark), dot, 24), index == 1) << index;
    }

    // Quitting the player clears its dot at the next reading.
    applications.running.clear();
    // The presenter is told that it is shown before time moves; advancing by one interval then
    // brings the reading without a real wait.
    presenter.setShown(true);
    scheduler.advance(QuickAppsWidgetPresenter::readInterval);
    const QImage quit = scene.grab("quick-apps-quit");
    // The tile is the one found before the reading, so the dot has to go without its tile being
    // replaced.
    EXPECT_FALSE(test::isNear(quit.pixel(test::sceneRect(part(shown[1], "runningMark")).center()), dot, 24));
}

TEST_F(QuickAppsWidgetQml, AFoundTileLiftsUnderThePointerAndLaunchesFromItsWholeCellAMissingOneDoesNeither) {
    ASSERT_NE(load({files, gone}), nullptr);
    const QImage rest = scene.grab("quick-apps-rest");
    const QList<QQuickItem*> shown = tiles();
    ASSERT_EQ(shown.size(), 2);
    // Measured at rest, because the lifted icon is larger. At scale 1.1 an icon 40 px wide would
    // reach 2 px further on each side, enough to cover a point 1 px outside.
    const QRect filesIcon = test::sceneRect(part(shown[0], "tileIcon"));
    // Just outside the icon at rest, inside it lifted.
    const QPoint edge = filesIcon.topLeft() + QPoint(-1, filesIcon.height() / 2);
    EXPECT_TRUE(test::isNear(rest.pixel(edge), Qt::black, 3));

    hover(test::sceneRect(shown[0]).center());
    // Both values have to reach their end before the grab, or the pixel check could catch a frame
    // halfway through the animation.
    ASSERT_TRUE(test::waitUntil([&] {
        return qFuzzyCompare(part(shown[0], "tileIcon")->scale(), 1.1) &&
               part(shown[0], "tileShadow")->opacity() == 1;
    }));
    const QImage lifted = scene.grab("quick-apps-hover");
    EXPECT_TRUE(test::isNear(lifted.pixel(edge), iconColour("/apps/org.files.desktop"), 3));
    tipTimers.advance(HelpTipWindow::restSeconds);
    ASSERT_TRUE(tips.isShowing());
    // The tip has a window of its own, so it is grabbed separately from the scene.
    QImage tip = tips.window()->grabWindow();
    EXPECT_EQ(test::readFolded(tip, tip.rect()), "files");

    hover(test::sceneRect(shown[1]).center());
    // The first tile settles back; the missing one stays as it is.
    ASSERT_TRUE(test::waitUntil([&] { return part(shown[0], "tileIcon")->scale() == 1; }));
    scene.grab("quick-apps-hover-missing");
    // By now the first tile has settled, so the pointer has moved on and these values are those of
    // the missing tile under it.
    EXPECT_DOUBLE_EQ(part(shown[1], "tileIcon")->scale(), 1);
    EXPECT_DOUBLE_EQ(part(shown[1], "tileShadow")->opacity(), 0);
    tipTimers.advance(HelpTipWindow::restSeconds);
    ASSERT_TRUE(tips.isShowing());
    tip = tips.window()->grabWindow();
    EXPECT_EQ(test::readFolded(tip, tip.rect()), "gone — not installed on this computer");

    // The gap beside the icon and the running mark's row belong to the tile too.
    const QRect filesCell = test::sceneRect(shown[0]);
    // The point is near the cell's lower left corner, away from both the icon and the middle.
    QTest::mouseClick(root->window(), Qt::LeftButton, {},
                      QPoint(filesCell.left() + 2, filesCell.bottom() - 1));
    QTest::mouseClick(root->window(), Qt::LeftButton, {}, test::sceneRect(shown[1]).center());
    // Checked after both clicks: the single entry shows that the missing tile launched nothing and
    // that hovering did not launch either.
    EXPECT_EQ(applications.launched, QStringList{"/apps/org.files.desktop"});
}

} // namespace
} // namespace vumo::app
