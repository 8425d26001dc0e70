/*
 * Loads the settings root view into a QML scene and checks the sidebar, header, detail column and
 * search field against what a user would see. A test calls `show()`, which builds a navigation and
 * pane facts for one build profile, puts them in the engine's root context and loads the view over
 * them. From there it drives the view by clicks and keys or through `navigation`, then reads item
 * properties, pixels or the navigation's state. Sidebar checks compare `rows()`, taken from the
 * live items, with `sidebarOf()`, the same format built from plain titles.
 */
#include "SettingsViewsOnEngine.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoNotch/settings/PaneFacts.h"
#include "VumoNotch/settings/SettingsBindings.h"
#include "VumoNotch/settings/SettingsNavigation.h"
#include "VumoNotch/settings/fake/RecordingSettingsContext.h"
#include "support/QmlScene.h"
#include "support/WaitUntil.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <string_view>

namespace vumo::app {
namespace {

// GoogleTest builds a new fixture for each test, so stored settings and the engine's context don't
// carry over between tests; scenes loaded within one test share both.
class SettingsRootViewQml : public testing::Test {
protected:
    // Runs before any `show()`, since the QML loaded there imports VumoSettingsViews.
    SettingsRootViewQml() { views.install(scene.engine()); }

    // The root view at `size` over a navigation of the given build, first on `pane`.
    QQuickItem* show(const services::BuildProfile& profile, SettingsPane pane, QSize size = {820, 560}) {
        // Each scene keeps its own objects: the one before still reads its own while the next loads.
        contexts.push_back(std::make_unique<RecordingSettingsContext>(store, profile));
        // Held by `unique_ptr`, the objects keep their addresses when the vectors grow, so
        // pointers given to QML earlier stay valid.
        factsList.push_back(std::make_unique<PaneFacts>(*contexts.back()));
        navigations.push_back(std::make_unique<SettingsNavigation>(profile, pane));
        // Follows the latest `show()`; after a second call, tests no longer reach the first
        // scene's navigation through it.
        navigation = navigations.back().get();
        QQmlContext* names = scene.engine().rootContext();
        // Set before the load so the view's bindings find these names when it is created. They
        // differ from the view's own property names because in `navigation: navigation` the right
        // side would resolve to the property itself.
        names->setContextProperty(QStringLiteral("nav"), navigation);
        names->setContextProperty(QStringLiteral("paneFacts"), factsList.back().get());
        names->setContextProperty(QStringLiteral("bindings"), &bindings);
        QQuickItem* root = scene.load(R"(
import QtQuick
import VumoSettingsViews
SettingsRootView {
    navigation: nav
    facts: paneFacts
    settings: bindings
})",
                                      size);
        return root;
    }

    // The shown sidebar rows' titles, the highlighted one marked with a star.
    std::vector<std::string> rows(QQuickItem* root, const QString& shot) {
        // Grabbing first means the rows are read from the state the picture shows.
        scene.grab(shot);
        std::vector<std::string> result;
        QQuickItem* list = test::findItem(root, QStringLiteral("sidebarRows"));
        // The row items are children of the list's `contentItem`, not of the list itself, and
        // other items may sit beside them.
        const auto delegates = list->property("contentItem").value<QQuickItem*>()->childItems();
        std::vector<QQuickItem*> sorted;
        for (QQuickItem* item : delegates) {
            // `property()` gives an invalid QVariant for a name the item doesn't have, which drops
            // children that aren't rows.
            if (item->property("label").isValid() && item->isVisible()) {
                sorted.push_back(item);
            }
        }
        // `childItems()` need not follow the order on screen. The rows share one parent, so their
        // `y` values compare directly.
        std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        for (QQuickItem* item : sorted) {
            result.push_back(item->property("label").toString().toStdString() +
                             (item->property("selected").toBool() ? "*" : ""));
        }
        return result;
    }

    // Members are destroyed in reverse order: `scene` comes last so that its QML goes first, while
    // the bindings, facts and navigations it reads still exist.
    test::SettingsViewsOnEngine views;
    kit::InMemoryPreferencesDomain domain;
    kit::SettingsStore store{domain};
    SettingsBindings bindings{store};
    std::vector<std::unique_ptr<RecordingSettingsContext>> contexts;
    std::vector<std::unique_ptr<PaneFacts>> factsList;
    std::vector<std::unique_ptr<SettingsNavigation>> navigations;
    SettingsNavigation* navigation = nullptr;
    test::QmlScene scene;
};

// Builds the list `rows()` should return: `{"Sound"}` with "Sound" gives "Sound*", and with ""
// gives plain "Sound". Going through QByteArray compares the text; two `const char*` would compare
// addresses.
std::vector<std::string> sidebarOf(std::initializer_list<const char*> titles, const char* selected) {
    std::vector<std::string> rows;
    for (const char* title : titles) {
        rows.push_back(std::string(title) + (QByteArray(title) == selected ? "*" : ""));
    }
    return rows;
}

TEST_F(SettingsRootViewQml, TheSidebarListsEveryPaneOfTheBuildAndHighlightsOnlyTheShownOne) {
    const std::initializer_list<const char*> common{
        "General", "Notch Buddy", "Reminders",   "Battery",   "Connectivity", "Focus",
        "Display", "Sound",       "Now Playing", "Calendar",  "File Tray",    "Idle & Lock",
        "Widgets", "Shortcuts",   "Quick Apps",  "Clipboard", "About"};
    for (const bool sandboxed : {false, true}) {
        SCOPED_TRACE(sandboxed ? "sandboxed" : "direct");
        // The tall window leaves room for the full list, as `rows()` can only report rows that
        // exist as visible items.
        QQuickItem* root = show(services::BuildProfile(sandboxed), SettingsPane::calendar, {820, 1000});
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(rows(root, sandboxed ? QStringLiteral("settings-root-sandboxed")
                                       : QStringLiteral("settings-root-direct")),
                  sidebarOf(common, "Calendar"));
    }

    // The phone's activities: no row, yet its pane shows, with no row highlighted.
    QQuickItem* root = show(services::BuildProfile(false), SettingsPane::mirroredActivity, {820, 1000});
    EXPECT_EQ(rows(root, QStringLiteral("settings-root-phone")), sidebarOf(common, ""));
    EXPECT_EQ(test::findItem(root, QStringLiteral("headerTitle"))->property("text").toString(),
              "iPhone Activities");

    root = show(services::BuildProfile(false, services::Capability::mirroredActivities),
                SettingsPane::general, {820, 1000});
    const std::vector<std::string> withPhone = rows(root, QStringLiteral("settings-root-mirroring"));
    // The 17 common titles plus the phone's make 18. Index 11 puts it right after "File Tray",
    // index 10 in the common list. The size is asserted first so the indexing can't run past the
    // end.
    ASSERT_EQ(withPhone.size(), 18u);
    EXPECT_EQ(withPhone[11], "iPhone Activities");
}

TEST_F(SettingsRootViewQml, TheHeaderShowsThePaneAndTheContentStaysAColumnAtTheLeftOfAWideDetail) {
    QQuickItem* root = show(services::BuildProfile(false), SettingsPane::general, {1400, 700});
    ASSERT_NE(root, nullptr);
    const QImage shot = scene.grab(QStringLiteral("settings-root-wide"));
    EXPECT_EQ(test::findItem(root, QStringLiteral("headerTitle"))->property("text").toString(), "General");
    EXPECT_EQ(test::findItem(root, QStringLiteral("headerBlurb"))->property("text").toString(),
              "Launch, behaviour, and how the notch carries itself.");

    const QRect content = test::sceneRect(test::findItem(root, QStringLiteral("content")));
    const QRect detail = test::sceneRect(test::findItem(root, QStringLiteral("detail")));
    EXPECT_EQ(content.left() - detail.left(), 28);
    // The column is 760 wide with a 28 margin on both sides, leaving 704 however much wider the
    // detail gets.
    EXPECT_EQ(content.width(), 760 - 2 * 28);
    // The detail's ground fills the rest of the wide window.
    EXPECT_TRUE(test::isNear(shot.pixel(1350, 650), QColor(0x0B, 0x0A, 0x09), 2));

    // The header's tile: General's grey gradient, lighter at the top, and a shadow under it.
    const QRect tile = test::sceneRect(test::findItem(root, QStringLiteral("headerTile")));
    // Scene coordinates index the picture directly, so these samples rely on one scene unit being
    // one image pixel.
    const QPoint middle = tile.center();
    const QRgb top = shot.pixel(middle.x() - 20, middle.y() - 22);
    const QRgb bottom = shot.pixel(middle.x() - 20, middle.y() + 22);
    EXPECT_TRUE(test::isNear(top, QColor(0x8E, 0x8A, 0x84), 12)) << std::hex << top;
    EXPECT_TRUE(test::isNear(bottom, QColor(0x66, 0x62, 0x5C), 12)) << std::hex << bottom;
    const QRgb shadow = shot.pixel(middle.x(), middle.y() + 27 + 3);
    // The shadow is lighter than the near-black ground, so the pixel 30 below the tile's center
    // must be brighter than the one 39 below.
    EXPECT_GT(qGray(shadow), qGray(shot.pixel(middle.x(), middle.y() + 27 + 12)))
        << "the tile's shadow fades below it";
}

TEST_F(SettingsRootViewQml, ASidebarClickShowsItsPaneAndTheSearchNarrowsTheRows) {
    QQuickItem* root = show(services::BuildProfile(false), SettingsPane::general, {820, 1000});
    ASSERT_NE(root, nullptr);
    scene.grab(QStringLiteral("settings-root-click"));
    QQuickItem* battery = nullptr;
    // Rows are told apart by their `label`; items without one yield an empty string and don't
    // match.
    for (QQuickItem* item : test::findItems(root, QString())) {
        if (item->property("label").toString() == "Battery") {
            battery = item;
        }
    }
    ASSERT_NE(battery, nullptr);
    QTest::mouseClick(root->window(), Qt::LeftButton, {}, test::sceneRect(battery).center());
    EXPECT_EQ(navigation->pane(), SettingsPane::battery);
    EXPECT_EQ(test::findItem(root, QStringLiteral("headerTitle"))->property("text").toString(), "Battery");

    navigation->setSearch(QStringLiteral("sou"));
    QCoreApplication::processEvents();
    // Battery is still the chosen pane, but its row is filtered out, so no title carries a star.
    EXPECT_EQ(rows(root, QStringLiteral("settings-root-search")), sidebarOf({"Sound"}, ""));
    EXPECT_EQ(test::findItem(root, QStringLiteral("headerTitle"))->property("text").toString(), "Battery")
        << "the detail keeps its pane while the search hides its row";
}

TEST_F(SettingsRootViewQml, APaneOpensAtItsTop) {
    QQuickItem* root = show(services::BuildProfile(false), SettingsPane::general);
    ASSERT_NE(root, nullptr);

    // A long pane scrolled down, then another chosen: the new one starts under its header.
    navigation->select(SettingsPane::general);
    // Lets anything queued by the first select run now, so it can't move the detail after the
    // scroll below.
    QCoreApplication::processEvents();
    QQuickItem* detail = test::findItem(root, QStringLiteral("detail"));
    detail->setProperty("contentY", 500);
    // Without a proven offset of 500, the later check for 0 would pass even if nothing had been
    // reset.
    ASSERT_EQ(detail->property("contentY").toDouble(), 500);
    navigation->select(SettingsPane::fileTray);
    QCoreApplication::processEvents();
    EXPECT_EQ(detail->property("contentY").toDouble(), 0);
    scene.grab(QStringLiteral("settings-root-filetray-top"));
}

TEST_F(SettingsRootViewQml, ASearchMatchingNothingSaysSoAndEscapeEmptiesIt) {
    QQuickItem* root = show(services::BuildProfile(false), SettingsPane::general);
    ASSERT_NE(root, nullptr);
    QQuickItem* noMatch = test::findItem(root, QStringLiteral("noMatch"));
    ASSERT_NE(noMatch, nullptr);
    EXPECT_FALSE(noMatch->isVisible());

    QQuickItem* input = test::findItem(root, QStringLiteral("searchInput"));
    QTest::mouseClick(root->window(), Qt::LeftButton, {}, test::sceneRect(input).center());
    // Key events sent to the window go to the item with active focus, so the typing below depends
    // on this.
    ASSERT_TRUE(input->hasActiveFocus());
    // A `string_view` stops at the five letters; looping over the literal itself would also send
    // its terminating null.
    for (const char letter : std::string_view("zebra")) {
        QTest::keyClick(root->window(), letter);
    }
    EXPECT_EQ(navigation->search(), "zebra");
    EXPECT_TRUE(noMatch->isVisible());
    EXPECT_EQ(noMatch->property("text").toString(), QStringLiteral("Nothing matches \u201Czebra\u201D."));
    scene.grab(QStringLiteral("settings-root-no-match"));

    QTest::keyClick(root->window(), Qt::Key_Escape);
    // Both ends are checked: the field's own text and the search held by the navigation.
    EXPECT_EQ(input->property("text").toString(), QString());
    EXPECT_EQ(navigation->search(), QString());
    EXPECT_FALSE(noMatch->isVisible());
}

} // namespace
} // namespace vumo::app
