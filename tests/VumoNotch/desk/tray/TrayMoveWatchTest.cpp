/*
 * Checks that a Tray item is reported as removable only once its stored file or folder has left
 * the disk. The tests create real files, hand their items to the watch, delete some and compare
 * the reported names. There are two ways for the watch to notice: a periodic recheck, driven here
 * by a manual clock, and a file system notification, which needs the real event loop. Each test
 * drives one of them, so a report can be traced to its cause.
 */
#include "VumoNotch/desk/tray/TrayMoveWatch.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace vumo::app {
namespace {

// Items laid out as the Tray keeps them: each stored file alone in its own folder.
struct TrayMoveWatchTest : ::testing::Test {
    services::TrayItem item(const QString& name, bool folder = false) {
        services::TrayItem made;
        made.id = kit::Uuid::random();
        made.displayName = name;
        const QString itemFolder = tray.filePath(QString::fromStdString(made.id.toString()));
        QDir().mkpath(itemFolder);
        made.storedPath = itemFolder + QLatin1Char('/') + name;
        made.isDirectory = folder;
        if (folder) {
            // The content makes the folder non-empty, so taking it away needs a recursive removal.
            QDir().mkpath(made.storedPath + QStringLiteral("/inside"));
        } else {
            QFile file(made.storedPath);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("kept");
        }
        return made;
    }

    // A failed assertion here ends only this helper; the calling test carries on.
    static void take(const services::TrayItem& gone) {
        if (gone.isDirectory) {
            ASSERT_TRUE(QDir(gone.storedPath).removeRecursively());
        } else {
            ASSERT_TRUE(QFile::remove(gone.storedPath));
        }
    }

    void watch(const std::vector<services::TrayItem>& items) {
        moves.removeWhenGone(items,
                             [this](const services::TrayItem& gone) { removed.push_back(gone.displayName); });
    }

    QTemporaryDir tray;
    kit::ManualClock clock;
    // Clock, scheduler and watch are each built from the one before, so their order of declaration
    // matters.
    platform::ManualScheduler scheduler{clock};
    TrayMoveWatch moves{scheduler};
    std::vector<QString> removed;
};

TEST_F(TrayMoveWatchTest, AnItemLeavesOnlyOnceItsFileIsGoneAndAKeptFileKeepsIt) {
    const services::TrayItem movedBefore = item(QStringLiteral("early.txt"));
    const services::TrayItem kept = item(QStringLiteral("kept.txt"));
    const services::TrayItem movedLater = item(QStringLiteral("late.txt"));
    const services::TrayItem folderLater = item(QStringLiteral("Album"), true);
    take(movedBefore);

    watch({movedBefore, kept, movedLater, folderLater});
    // A file that is already gone is reported inside the call itself, before any time passes.
    EXPECT_EQ(removed, std::vector<QString>{QStringLiteral("early.txt")});

    // A receiver that said "move" and took nothing, or is still copying: the items stay.
    scheduler.advance(TrayMoveWatch::recheckInterval * 10);
    EXPECT_EQ(removed.size(), 1u);

    take(movedLater);
    take(folderLater);
    scheduler.advance(TrayMoveWatch::recheckInterval);
    // One interval is enough for both, and they are reported in the order they were handed in.
    EXPECT_EQ(removed, (std::vector<QString>{QStringLiteral("early.txt"), QStringLiteral("late.txt"),
                                             QStringLiteral("Album")}));
    EXPECT_EQ(moves.waitingCount(), 1u);

    // Each item is removed once, however often it is handed in or looked at again.
    watch({movedLater});
    scheduler.advance(TrayMoveWatch::recheckInterval * 3);
    // Handing late.txt in again, its file long gone, gives one more report at once, 3 + 1 = 4; the
    // three further rechecks add none.
    EXPECT_EQ(removed.size(), 4u);
    EXPECT_TRUE(QFile::exists(kept.storedPath));
}

TEST_F(TrayMoveWatchTest, TheFolderWatchSeesAFileLeaveWithoutWaitingForTheRecheck) {
    const services::TrayItem moved = item(QStringLiteral("report.pdf"));
    const services::TrayItem neighbour = item(QStringLiteral("notes.txt"));
    watch({moved, neighbour});

    take(moved);
    // The manual clock stands still in this test, so no recheck can come due and the report has to
    // come from the file system.
    EXPECT_TRUE(test::waitUntil([&] { return !removed.empty(); }));
    EXPECT_EQ(removed, std::vector<QString>{QStringLiteral("report.pdf")});

    take(neighbour);
    EXPECT_TRUE(test::waitUntil([&] { return removed.size() == 2; }));
    // Nothing left to wait for: no timer keeps running.
    EXPECT_EQ(scheduler.activeCount(), 0u);
}

// A path that is missing must not be mistaken for a file that has left. Such an item is not waited
// for either, so no timer may be running afterwards.
TEST_F(TrayMoveWatchTest, AnItemWithoutAStoredPathIsNeverRemoved) {
    services::TrayItem broken;
    broken.displayName = QStringLiteral("broken");
    watch({broken});
    scheduler.advance(TrayMoveWatch::recheckInterval * 3);
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(scheduler.activeCount(), 0u);
}

} // namespace
} // namespace vumo::app
