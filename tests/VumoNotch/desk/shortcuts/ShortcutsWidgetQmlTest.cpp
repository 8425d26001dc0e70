/*
 * Draws the shortcuts widget over a real presenter and repository and checks the image, the layout
 * and the result of clicks. Tests that need rows store them first, through a separate context on
 * the shared records followed by a refresh, and then call load to show the scene. A click goes
 * through the window to the row or button under it; runs end up in the fake shortcut library and
 * requests for settings in posted.
 */
#include "VumoNotch/NotchSurfaceFixture.h"
#include "VumoNotch/ui/RudaWidgetQml.h"

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/desk/shortcuts/ShortcutsWidgetPresenter.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoServices/shortcuts/ShortcutsService.h"
#include "VumoSync/fake/MemoryRecordStore.h"
#include "VumoSync/records/Records.h"
#include "VumoSync/repository/RudaRepository.h"
#include "VumoSync/store/ModelContext.h"
#include "VumoUI/tokens/Vumo.h"
#include "support/OcrText.h"
#include "support/QmlScene.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

namespace tokens = ui::Vumo;
using test::findItem;

// The presenter's name here has to match the one load passes to show.
const QByteArray shortcutsScene = rudaWidgetScene("ShortcutsWidget", "shortcutsPresenter");

class ShortcutsWidgetQml : public RudaWidgetQml {
public:
    ShortcutsWidgetQml() {
        // The hub needs the repository before anything is stored, since the presenter gets its
        // rows from there.
        hub().setRepository(&repository);
        for (const char* name : {RudaNotifications::openSettings, RudaNotifications::openShortcuts}) {
            observations.push_back(notifications.observe<int>(
                name, std::weak_ptr<int>(observer), [this, name](int&) { posted.emplace_back(name); }));
        }
    }

    // Sets root, which rows and click depend on, so it has to come before either.
    QQuickItem* load(QSize size = {200, 130}) {
        root = show(scene, "shortcutsPresenter", &presenter, shortcutsScene, size);
        return root;
    }
    // Rows take rising sort indexes and so appear in the order of the calls. None has an input,
    // which is why the expected runs carry nullopt.
    void store(const char* name, std::optional<QString> customName, const char* symbol) {
        sync::ModelContext elsewhere(std::make_shared<sync::ModelContainer>(records));
        elsewhere.insert(std::make_shared<sync::SyncedShortcut>(kit::Uuid::random(), QString::fromUtf8(name),
                                                                customName, QString::fromUtf8(symbol),
                                                                std::nullopt, sortIndex++));
        ASSERT_EQ(elsewhere.save(), std::nullopt);
        repository.refresh();
    }
    QList<QQuickItem*> rows() const { return test::findItems(root, "shortcutRow", true); }
    void click(QPoint at) { QTest::mouseClick(root->window(), Qt::LeftButton, {}, at); }

    // Shared by the repository and by each context that store creates, so a refresh finds what was
    // saved elsewhere.
    std::shared_ptr<sync::MemoryRecordStore> records = std::make_shared<sync::MemoryRecordStore>();
    sync::RudaRepository repository{
        std::make_shared<sync::ModelContext>(std::make_shared<sync::ModelContainer>(records)),
        QStringLiteral("Alpha"), clock, notifications};
    services::ShortcutsService& shortcuts = hub().shortcutsService();
    ShortcutsWidgetPresenter presenter{*model, actions};
    // Declared after the presenter, so the views bound to it are destroyed first.
    test::QmlScene scene;
    std::int64_t sortIndex = 0;
    // The subscriptions get it as a weak pointer, so it is kept for the whole test; its value is
    // not used.
    std::shared_ptr<int> observer = std::make_shared<int>(0);
    std::vector<kit::Subscription> observations;
    std::vector<std::string> posted;
};

TEST_F(ShortcutsWidgetQml, WithNoneChosenItOffersToChooseThemInSettings) {
    ASSERT_NE(load(), nullptr);
    EXPECT_FALSE(findItem(root, "shortcutList")->isVisible());
    const QImage shot = scene.grab("shortcuts-empty");
    // The button's top edge also bounds the text area below: with a top of 95, the strip would be
    // 50 px high, from 45 down to the button.
    const QRect actionArea = test::sceneRect(findItem(root, "emptyStateAction"));
    // Below the symbol, above the button.
    EXPECT_EQ(test::readFolded(shot, QRect(0, 45, shot.width(), actionArea.top() - 45)),
              "choose your shortcuts in settings.");
    EXPECT_EQ(test::readFolded(shot, actionArea.adjusted(8, 2, -8, -2)), "choose shortcuts");

    // The settings have to be asked for before their page, so the expected list fixes the order as
    // well.
    click(actionArea.center());
    EXPECT_EQ(posted,
              (std::vector<std::string>{RudaNotifications::openSettings, RudaNotifications::openShortcuts}));
}

TEST_F(ShortcutsWidgetQml, RowsShowTheirNamesOnOneLineAndRunFromAnywhereOnTheRow) {
    // The four rows cover a label over a name, a plain name, a name too long for the row and a
    // label that is set but empty.
    store("Upload Photos", QStringLiteral("Send to the Garage"), "arrow.up.circle.fill");
    store("Lights", std::nullopt, "lightbulb.fill");
    store("Back Up Every Folder of the Studio to the Archive Disk", std::nullopt, "folder.fill");
    store("Unnamed", QString(), "bolt.fill");
    ASSERT_NE(load(), nullptr);
    const QList<QQuickItem*> shown = rows();
    ASSERT_EQ(shown.size(), 4);
    const QImage shot = scene.grab("shortcuts-rows");
    // The name's area is widened by 2 px on each side so that letters at its edge are not cut
    // before they are read.
    const auto nameArea = [&](QQuickItem* row) {
        return test::sceneRect(findItem(row, "shortcutName")).adjusted(-2, -2, 2, 2);
    };
    EXPECT_EQ(test::readFolded(shot, nameArea(shown[0])), "send to the garage");
    EXPECT_EQ(test::readFolded(shot, nameArea(shown[1])), "lights");
    const std::string longName = test::readFolded(shot, nameArea(shown[2]));
    // Finding the text at position 0 means that the name starts with it, so the cut is at the end.
    EXPECT_EQ(longName.rfind("back up every", 0), 0u) << longName;
    // The full name has 54 characters, so fewer than 40 read means that it was shortened.
    EXPECT_LT(longName.size(), 40u) << "cut, on one line: " << longName;
    // A name that wrapped would make its row taller than the one with the short name.
    EXPECT_EQ(shown[2]->height(), shown[1]->height());
    const QRect emptyName = test::sceneRect(findItem(shown[3], "shortcutName"));
    // An empty label still takes the height of a line, so its row is laid out like the others.
    EXPECT_EQ(emptyName.height(), test::sceneRect(findItem(shown[1], "shortcutName")).height());
    for (int x = emptyName.left(); x <= emptyName.right(); ++x) {
        // Goes along the middle of the line, where bright letters would cross it, and stops at the
        // first pixel that is too light.
        ASSERT_LT(qGray(shot.pixel(x, emptyName.center().y())), 100) << "an empty label draws nothing";
    }

    // Each row is a dark plate across the whole width with its symbol in the accent colour.
    const QColor plate = tokens::Ink::x900.toQColor();
    const QColor accent = tokens::Accent::x500.toQColor();
    for (QQuickItem* row : shown) {
        const QRect area = test::sceneRect(row);
        // The point is 3 px inside the right end, so the plate has to reach across the whole row
        // and not just behind the name.
        EXPECT_TRUE(test::isNear(shot.pixel(area.right() - 3, area.center().y()), plate, 6));
        bool symbolDrawn = false;
        for (int y = area.top(); y <= area.bottom() && !symbolDrawn; ++y) {
            // Looks only at the 14 columns from 6 to 19 px, where the symbol stands, and both
            // loops end at the first match. One pixel near the accent is enough, since the
            // symbol's shape differs from row to row.
            for (int x = area.left() + 6; x < area.left() + 20 && !symbolDrawn; ++x) {
                symbolDrawn = test::isNear(shot.pixel(x, y), accent, 40);
            }
        }
        EXPECT_TRUE(symbolDrawn);
    }

    // The right end of the long row, past its cut name, still runs it; it runs by the shortcut's own
    // name, not the label.
    const QRect longRow = test::sceneRect(shown[2]);
    // The long row is clicked first, so it also comes first in the expected runs although it is
    // third in the list.
    click({longRow.right() - 2, longRow.center().y()});
    click(test::sceneRect(shown[0]).center());
    EXPECT_EQ(shortcutLibrary.runs,
              (std::vector<platform::ShortcutRun>{
                  {QStringLiteral("Back Up Every Folder of the Studio to the Archive Disk"), std::nullopt},
                  {QStringLiteral("Upload Photos"), std::nullopt}}));
    EXPECT_EQ(rows().size(), 4) << "a run leaves the list as it was";
}

// Twelve rows in a view 90 px high cannot all be seen at once.
TEST_F(ShortcutsWidgetQml, MoreRowsThanFitScroll) {
    for (int i = 0; i < 12; ++i) {
        store("Shortcut", QStringLiteral("Shortcut %1").arg(i + 1), "bolt.fill");
    }
    ASSERT_NE(load({200, 90}), nullptr);
    QQuickItem* list = findItem(root, "shortcutList");
    scene.grab("shortcuts-many");
    // Content taller than the list itself is what gives a Qt Quick list something to scroll.
    EXPECT_GT(list->property("contentHeight").toDouble(), list->height());
    // Rows below the visible part are counted as well, so no shortcut is dropped for lack of room.
    EXPECT_EQ(test::findItems(root, "shortcutRow").size(), 12);
}

} // namespace
} // namespace vumo::app
