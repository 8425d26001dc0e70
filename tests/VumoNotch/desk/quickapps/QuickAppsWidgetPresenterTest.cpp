/*
 * Runs a QuickAppsWidgetPresenter over a fake set of applications and checks the tiles it keeps
 * for the user's list. A tile's state comes from readings: one when the presenter is shown, one at
 * each interval while it stays shown, and one when the list changes. Tests therefore change the
 * fake first and then advance the scheduler, and the change appears only at that next reading. The
 * fake also counts snapshots of what runs and icon reads, so the cost of a reading is checked
 * along with its result.
 */
#include "VumoNotch/NotchSurfaceFixture.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/quickapps/QuickAppsWidgetPresenter.h"
#include "VumoServices/quickapps/QuickAppsService.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vumo::app {
namespace {

using services::QuickApp;

struct QuickAppsWidgetPresenterTest : NotchSurfaceFixture {
    QuickAppsWidgetPresenterTest() {
        // Only two of the three apps used below are installed. The entry for org.gone is left out,
        // which makes its tile a missing one.
        applications.applications = {{"org.files", "Files", "/apps/org.files.desktop"},
                                     {"org.player", "Player", "/apps/org.player.desktop"}};
        for (const char* name : {RudaNotifications::openSettings, RudaNotifications::openQuickApps}) {
            // Records the names in the order they are posted. The observation gets only a weak
            // pointer, so the fixture itself has to hold the observer.
            observations.push_back(notifications.observe<int>(
                name, std::weak_ptr<int>(observer), [this, name](int&) { posted.emplace_back(name); }));
        }
    }

    // The presenter works on the fixture's model and actions; as a local of the test it is
    // destroyed before them.
    std::unique_ptr<QuickAppsWidgetPresenter> shown() {
        auto made = std::make_unique<QuickAppsWidgetPresenter>(*model, actions, clock, scheduler);
        made->setShown(true);
        return made;
    }
    // Collects the tiles in list order. The vector does not own them, so it should be collected
    // again after tiles are removed.
    std::vector<QuickAppTile*> tiles(QuickAppsWidgetPresenter& presenter) const {
        std::vector<QuickAppTile*> all;
        for (int i = 0; i < presenter.tiles().rowCount(); ++i) {
            all.push_back(presenter.tiles().tileAt(i));
        }
        return all;
    }

    // Each app keeps one random id for the whole test, and that id is what ties it to its tile
    // when the list is set again.
    const QuickApp files{kit::Uuid::random(), "org.files", "Files", std::nullopt};
    const QuickApp player{kit::Uuid::random(), "org.player", "Player", std::nullopt};
    // Carries a stored path, yet it still counts as missing: the path alone does not make an app
    // found.
    const QuickApp gone{kit::Uuid::random(), "org.gone", "Gone", QStringLiteral("/apps/org.gone.desktop")};
    services::QuickAppsService& quickApps = hub().quickAppsService();
    std::unique_ptr<NotchViewModel> model = makeModel();
    RudaActions actions{*model, rudaEnvironment()};
    std::shared_ptr<int> observer = std::make_shared<int>(0);
    std::vector<kit::Subscription> observations;
    std::vector<std::string> posted;
};

TEST_F(QuickAppsWidgetPresenterTest, EachTileShowsItsAppFoundRunningOrMissingAndOnlyAFoundOneLaunches) {
    // The missing app is listed as running too, so that the two marks are seen to be independent.
    applications.running = {"org.player", "org.gone"};
    setQuickApps({files, player, gone});
    auto presenter = shown();

    struct Look {
        QString name;
        bool hasIcon;
        bool missing;
        bool running;
        QString help;
    };
    const std::vector<Look> looks{
        {"Files", true, false, false, "Files"},
        {"Player", true, false, true, "Player"},
        // A missing app still shows whether it runs.
        {"Gone", false, true, true, "Gone — not installed on this computer"},
    };
    const auto shownTiles = tiles(*presenter);
    // Stops the test on a wrong count, since the loop indexes both lists with the same i.
    ASSERT_EQ(shownTiles.size(), looks.size());
    for (std::size_t i = 0; i < looks.size(); ++i) {
        const QuickAppTile& tile = *shownTiles[i];
        const Look& look = looks[i];
        EXPECT_EQ(tile.name(), look.name);
        EXPECT_EQ(tile.hasIcon(), look.hasIcon) << look.name.toStdString();
        EXPECT_EQ(tile.missing(), look.missing) << look.name.toStdString();
        EXPECT_EQ(tile.running(), look.running) << look.name.toStdString();
        EXPECT_EQ(tile.helpText(), look.help);
    }

    // All three are launched, but the missing one must leave no trace in the record. The other two
    // are started by the path of their entry.
    for (QuickAppTile* tile : shownTiles) {
        tile->launch();
    }
    EXPECT_EQ(applications.launched, (QStringList{"/apps/org.files.desktop", "/apps/org.player.desktop"}));
}

TEST_F(QuickAppsWidgetPresenterTest, WhileShownTheMarksAreReadAgainEverySecondAndNotWhileHidden) {
    setQuickApps({files, gone});
    auto presenter = shown();
    QuickAppTile& tile = *presenter->tiles().tileAt(0);
    QuickAppTile& missing = *presenter->tiles().tileAt(1);
    QSignalSpy changes(&tile, &QuickAppTile::stateChanged);

    applications.running = {"org.files"};
    // 0.9 s and then 0.1 s pin the interval from both sides: no reading before the full second,
    // one at it.
    scheduler.advance(0.9);
    EXPECT_FALSE(tile.running());
    scheduler.advance(0.1);
    EXPECT_TRUE(tile.running());
    // The app is installed meanwhile: its icon comes and its tile can launch.
    applications.applications.push_back({"org.gone", "Gone", "/apps/org.gone.desktop"});
    // The list itself is not set again; the regular reading alone finds the newly installed app.
    scheduler.advance(1);
    EXPECT_FALSE(missing.missing());
    EXPECT_TRUE(missing.hasIcon());

    applications.running.clear();
    scheduler.advance(1);
    EXPECT_FALSE(tile.running());
    // The two are the start seen at 1 s and the end seen at 3 s. The reading at 2 s found this
    // tile as it was.
    EXPECT_EQ(changes.count(), 2); // no signal for a reading that changed nothing

    presenter->setShown(false);
    applications.running = {"org.files"};
    scheduler.advance(5);
    EXPECT_FALSE(tile.running());
    // Showing reads at once, so the tile is right without the scheduler moving.
    presenter->setShown(true);
    EXPECT_TRUE(tile.running());
}

TEST_F(QuickAppsWidgetPresenterTest, OneLookAtWhatRunsServesEveryTileOfAReading) {
    setQuickApps({files, player, gone});
    auto presenter = shown();
    applications.running = {"org.player", "org.music"};
    // Showing the presenter has already looked, so the count is compared with this baseline.
    const int before = applications.runningSnapshots;
    scheduler.advance(3 * QuickAppsWidgetPresenter::readInterval);
    // Three readings of three tiles cost 3 snapshots, not 9.
    EXPECT_EQ(applications.runningSnapshots, before + 3);
    EXPECT_TRUE(presenter->tiles().tileAt(1)->running());

    // A changed list looks once for the tiles it brings.
    QuickApp music{kit::Uuid::random(), "org.music", "Music", std::nullopt};
    setQuickApps({files, player, gone, music});
    // The fourth look comes from the new list of four tiles, with no time passing.
    EXPECT_EQ(applications.runningSnapshots, before + 4);
    EXPECT_TRUE(presenter->tiles().tileAt(3)->running());

    presenter->setShown(false);
    scheduler.advance(5 * QuickAppsWidgetPresenter::readInterval);
    EXPECT_EQ(applications.runningSnapshots, before + 4);
}

TEST_F(QuickAppsWidgetPresenterTest, AnIconIsReadAgainOnlyWhenItsAppsEntryChanged) {
    // Real files are needed here, because a step below changes an entry's modification time on
    // disk.
    const QDir entries(dataFolder.filePath("entries"));
    QDir().mkpath(entries.path());
    const QString filesEntry = entries.filePath("org.files.desktop");
    const QString movedEntry = entries.filePath("moved/org.files.desktop");
    QDir().mkpath(entries.filePath("moved"));
    for (const QString& path : {filesEntry, movedEntry}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\n");
    }
    applications.applications = {{"org.files", "Files", filesEntry}};
    setQuickApps({files});
    auto presenter = shown();
    QuickAppTile& tile = *presenter->tiles().tileAt(0);
    QSignalSpy iconChanges(&tile, &QuickAppTile::iconChanged);
    const QImage first = tile.icon();
    ASSERT_FALSE(first.isNull());

    struct Step {
        const char* name;
        std::function<void()> change;
        int reads;    // icons read at the next reading
        bool changed; // whether the tile's icon changed
    };
    // The steps build on each other: each starts from the state the one before it left, so their
    // order matters.
    const std::vector<Step> steps{
        {"nothing changed", [] {}, 0, false},
        {"the entry is saved again",
         [&] {
             // ReadWrite leaves the text as it is, and only the time moves, 60 s ahead so that it
             // surely differs from the time of writing. The icon is read once more but comes out
             // the same, so no signal follows.
             QFile file(filesEntry);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
         },
         1, false},
        {"the entry lies elsewhere now", [&] { applications.applications[0].path = movedEntry; }, 1, true},
        {"the app is gone", [&] { applications.applications.clear(); }, 0, true},
        {"it is installed again",
         [&] {
             applications.applications = {{"org.files", "Files", filesEntry}};
         },
         1, true},
    };
    for (const Step& step : steps) {
        step.change();
        // Reads and signals are both counted from here, so each step answers only for its own
        // single reading.
        const int reads = applications.iconReads;
        iconChanges.clear();
        scheduler.advance(QuickAppsWidgetPresenter::readInterval);
        EXPECT_EQ(applications.iconReads - reads, step.reads) << step.name;
        EXPECT_EQ(iconChanges.count(), step.changed ? 1 : 0) << step.name;
    }
    // The entry is back at its first path, so the icon equals the first one again.
    EXPECT_EQ(tile.icon(), first);
}

TEST_F(QuickAppsWidgetPresenterTest, TilesFollowTheListByIdAndTheEmptyStateLeadsToTheSettings) {
    auto presenter = shown();
    QSignalSpy emptiness(presenter.get(), &QuickAppsWidgetPresenter::emptyChanged);
    EXPECT_TRUE(presenter->empty());
    // Two notifications go out, and their order is checked: the settings first, then the quick
    // apps.
    presenter->configure();
    EXPECT_EQ(posted,
              (std::vector<std::string>{RudaNotifications::openSettings, RudaNotifications::openQuickApps}));

    setQuickApps({files, player});
    EXPECT_FALSE(presenter->empty());
    QuickAppTile* filesTile = presenter->tiles().tileAt(0);
    QuickAppTile* playerTile = presenter->tiles().tileAt(1);
    QuickApp renamed = player;
    renamed.name = QStringLiteral("Music");
    // The renamed copy keeps the player's id, so its tile is reused with the new name. At the same
    // time the two kept apps swap ends and a new one comes between them.
    setQuickApps({renamed, gone, files});
    // Kept tiles move with their apps, so their delegates keep their hover.
    EXPECT_EQ(presenter->tiles().tileAt(0), playerTile);
    EXPECT_EQ(presenter->tiles().tileAt(2), filesTile);
    EXPECT_EQ(playerTile->name(), QStringLiteral("Music"));
    EXPECT_TRUE(presenter->tiles().tileAt(1)->missing());

    setQuickApps({});
    EXPECT_TRUE(presenter->empty());
    // One signal for the first apps and one for the emptied list; renaming and reordering in
    // between gives none.
    EXPECT_EQ(emptiness.count(), 2);
}

} // namespace
} // namespace vumo::app
