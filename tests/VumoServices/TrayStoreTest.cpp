/*
 * Exercises a TrayStore on real folders, with a queue and clock driven by hand so that halfway
 * states can be seen. An add copies or moves its sources on the serial queue and then posts to the
 * main thread, where the items join the front of the list, the index is written and the callbacks
 * run. A removal changes the list and the index at once and leaves the files to the queue.
 * settle() drives both sides to rest; tests about the order of steps run the queue and the posted
 * events separately. The paste tests at the end reuse the same fixture.
 */
#include "VumoServices/tray/TrayStore.h"

#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoPlatform/files/AtomicFile.h"
#include "VumoPlatform/pasteboard/fake/FakePasteboard.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "support/PrivateTrash.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

using namespace vumo;
using services::TrayIndex;
using services::TrayItem;
using services::TrayStore;

namespace {

// Makes the parent folders first, as QFile does not. A failed ASSERT leaves only this helper, so
// the calling test carries on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // The marker keeps an unreadable file apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// This text is also the name of the item's folder inside the Tray folder.
QString idText(const TrayItem& item) {
    return QString::fromStdString(item.id.toString());
}

// The names of the items' folders, sorted like a listing of the Tray folder.
QStringList folderNames(const std::vector<TrayItem>& items) {
    QStringList names;
    for (const auto& item : items) {
        names << idText(item);
    }
    names.sort();
    return names;
}

// Members are built in the order declared and destroyed in reverse. dir comes first because the
// paths are made from it, and the store comes after the queue, settings and clock it is given, so
// it goes before they do.
class TrayStoreTest : public ::testing::Test {
protected:
    TrayStoreTest() { recreate(); }

    void recreate() {
        // The old store must be gone before the new one reads the same folder; assigning alone
        // would build the new one while the old was still alive.
        store.reset();
        store = std::make_unique<TrayStore>(trayFolder, queue, settings, clock, pasteFolder);
        // Each change adds a copy of the whole list. The record belongs to the fixture, so it
        // carries on across recreate().
        store->setOnChange([this](const std::vector<TrayItem>& items) { changes.push_back(items); });
    }
    QString source(const QString& name) const { return dir.filePath(QStringLiteral("src/") + name); }
    QUrl sourceFile(const QString& name, const QByteArray& bytes = "data") const {
        writeFile(source(name), bytes);
        return QUrl::fromLocalFile(source(name));
    }
    // Runs the queue and the main thread's posted work until both are idle.
    void settle() {
        // Work on the queue posts events to the main thread, and those may queue more work, such
        // as deleting evicted folders. Hence the queue is looked at again after each delivery.
        do {
            queue.runPending();
            QCoreApplication::sendPostedEvents();
        } while (queue.pendingCount() > 0);
    }
    std::vector<TrayItem> add(const QList<QUrl>& urls, bool move = false) {
        // An optional tells a completion that brought nothing from one that never came.
        std::optional<std::vector<TrayItem>> added;
        store->add(urls, move, [&](const std::vector<TrayItem>& items) { added = items; });
        settle();
        EXPECT_TRUE(added.has_value()) << "the completion always comes";
        return added.value_or(std::vector<TrayItem>{});
    }
    // Reads through a fresh TrayIndex, so this shows what is on disk and not what the store
    // remembers. Loading also drops records whose copies are gone and rewrites the file.
    std::vector<TrayItem> indexOnDisk() const { return TrayIndex(trayFolder).load(); }
    // The entries of the Tray folder other than the index.
    QStringList itemFolders() const {
        // Hidden entries are listed too, so a leftover whose name starts with a dot would be
        // noticed.
        auto names = QDir(trayFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        names.removeAll(QStringLiteral("index.json"));
        names.sort();
        return names;
    }

    QTemporaryDir dir;
    // Removed files go to the trash: never the user's own.
    test::PrivateTrash trash{dir.filePath(QStringLiteral("home"))};
    QString trayFolder = dir.filePath(QStringLiteral("data/Vumo/Tray"));
    // Scratch files for pastes land directly in dir, beside the "src" and "data" folders.
    QString pasteFolder = dir.path();
    // Runs nothing until runPending() is called, which lets a test look at the state before and
    // after the queue's part.
    platform::ManualSerialQueue queue;
    kit::InMemoryPreferencesDomain defaults;
    kit::SettingsStore settings{defaults};
    kit::ManualClock clock;
    std::unique_ptr<TrayStore> store;
    std::vector<std::vector<TrayItem>> changes;
};

TEST_F(TrayStoreTest, AddingNothingCompletesEmptyAndWritesNothing) {
    EXPECT_TRUE(add({}).empty());
    EXPECT_FALSE(QFile::exists(trayFolder + QStringLiteral("/index.json")));
    EXPECT_TRUE(changes.empty());
}

TEST_F(TrayStoreTest, SeveralSourcesMakeOneStackInFrontAndASingleSourceNone) {
    const auto older = add({sourceFile(QStringLiteral("old.txt"))});
    ASSERT_EQ(older.size(), 1u);
    EXPECT_FALSE(older[0].stackID) << "one source given";

    // Gives the second add a date of its own, which addedAt is compared with below.
    clock.advance(60);
    // Three sources are given and the middle one does not exist. The two that arrive keep their
    // order and share one stack.
    const auto added =
        add({sourceFile(QStringLiteral("a.txt")), QUrl::fromLocalFile(source(QStringLiteral("gone"))),
             sourceFile(QStringLiteral("c.txt"))});
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].displayName, QStringLiteral("a.txt"));
    EXPECT_EQ(added[1].displayName, QStringLiteral("c.txt"));
    ASSERT_TRUE(added[0].stackID);
    EXPECT_EQ(added[0].stackID, added[1].stackID);
    EXPECT_EQ(added[0].addedAt, clock.now());

    EXPECT_EQ(store->items(), (std::vector<TrayItem>{added[0], added[1], older[0]}));
    EXPECT_EQ(indexOnDisk(), store->items());
    // One change for each of the two adds, not one for each item.
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes.back(), store->items());
    EXPECT_EQ(itemFolders(), folderNames(store->items())) << "the missing source leaves no folder behind";
}

TEST_F(TrayStoreTest, AStackCanEndWithOneMemberAndNothingArrivingWritesNothing) {
    const auto added =
        add({sourceFile(QStringLiteral("a.txt")), QUrl::fromLocalFile(source(QStringLiteral("gone")))});
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(added[0].stackID) << "the stack follows the number of sources given";

    changes.clear();
    // Neither source can arrive: one path does not exist and the other address is not a local
    // file.
    EXPECT_TRUE(add({QUrl::fromLocalFile(source(QStringLiteral("gone"))),
                     QUrl(QStringLiteral("https://example.org/"))})
                    .empty());
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(store->items(), added);
}

TEST_F(TrayStoreTest, AMoveTakesTheSourceAndACopyLeavesItAndRemembersIt) {
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        const QString name = move ? QStringLiteral("moved.txt") : QStringLiteral("copied.txt");
        const auto added = add({sourceFile(name, "twelve bytes")}, move);
        ASSERT_EQ(added.size(), 1u);
        const TrayItem& item = added[0];
        EXPECT_EQ(readFile(item.storedPath), "twelve bytes");
        EXPECT_EQ(item.storedPath,
                  trayFolder + QLatin1Char('/') + idText(added[0]) + QLatin1Char('/') + name);
        EXPECT_EQ(QFile::exists(source(name)), !move);
        // A moved item has no original left to point to, so only a copy records the path.
        EXPECT_EQ(item.originalPath, move ? std::nullopt : std::optional(source(name)));
        EXPECT_EQ(item.byteSize, 12);
        EXPECT_EQ(item.utTypeIdentifier, QStringLiteral("text/plain"));
        EXPECT_FALSE(item.isDirectory);
        EXPECT_FALSE(item.bookmark);
    }
}

TEST_F(TrayStoreTest, ALinkArrivesAsALink) {
    writeFile(source(QStringLiteral("target.txt")), "abc");
    ASSERT_TRUE(QFile::link(source(QStringLiteral("target.txt")), source(QStringLiteral("link.txt"))));
    const auto added = add({QUrl::fromLocalFile(source(QStringLiteral("link.txt")))});
    ASSERT_EQ(added.size(), 1u);
    // Had the contents been copied instead of the link, symLinkTarget() would be empty.
    EXPECT_EQ(QFileInfo(added[0].storedPath).symLinkTarget(), source(QStringLiteral("target.txt")));
}

TEST_F(TrayStoreTest, AFolderIsMeasuredByItsVisibleFilesAndCountsEveryEntry) {
    const QString folder = source(QStringLiteral("Folder"));
    writeFile(folder + QStringLiteral("/ten.txt"), QByteArray(10, 'x'));
    writeFile(folder + QStringLiteral("/twenty.txt"), QByteArray(20, 'x'));
    writeFile(folder + QStringLiteral("/.hidden"), QByteArray(5, 'x'));
    QDir().mkpath(folder + QStringLiteral("/empty"));

    const auto added = add({QUrl::fromLocalFile(folder)});
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(added[0].isDirectory);
    // 10 + 20 bytes. The 5 of the hidden file are left out, although the file itself is copied.
    EXPECT_EQ(added[0].byteSize, 30);
    // The two visible files, the hidden one and the empty folder: unlike the size, the count takes
    // in hidden entries.
    EXPECT_EQ(added[0].childCount, 4);
    EXPECT_EQ(added[0].utTypeIdentifier, QStringLiteral("inode/directory"));
    EXPECT_EQ(readFile(added[0].storedPath + QStringLiteral("/.hidden")), QByteArray(5, 'x'));
    EXPECT_TRUE(QFileInfo(added[0].storedPath + QStringLiteral("/empty")).isDir());
    EXPECT_FALSE(added[0].sizeIsPartial);

    // A folder beyond the walk's limit says its size is only part of it, also once read back.
    const QString large = source(QStringLiteral("Large"));
    // The loop includes the limit itself and so writes one file more than the walk may visit.
    // Dividing by 100 spreads the files over subfolders of a hundred each.
    for (std::int64_t i = 0; i <= TrayStore::measureLimit; ++i) {
        writeFile(large + QStringLiteral("/%1/f").arg(i / 100) + QString::number(i), "x");
    }
    const auto addedLarge = add({QUrl::fromLocalFile(large)});
    ASSERT_EQ(addedLarge.size(), 1u);
    EXPECT_EQ(addedLarge[0].sizeIsPartial, std::optional(true));
    EXPECT_TRUE(addedLarge[0].subtitle().contains(QStringLiteral("at least")))
        << addedLarge[0].subtitle().toStdString();
    // The newest item stands at the front, so this is the large folder.
    EXPECT_EQ(indexOnDisk().front().sizeIsPartial, std::optional(true));
}

// measure() is static and needs no store, so this test does without the fixture.
TEST(TrayStoreMeasure, WalksVisibleEntriesUpToTheLimit) {
    QTemporaryDir dir;
    const QString tree = dir.filePath(QStringLiteral("tree"));
    writeFile(tree + QStringLiteral("/a"), QByteArray(10, 'x'));
    writeFile(tree + QStringLiteral("/sub/deep/b"), QByteArray(3, 'x'));
    writeFile(tree + QStringLiteral("/.hidden/inside"), QByteArray(100, 'x'));
    writeFile(tree + QStringLiteral("/sub/.dot"), QByteArray(100, 'x'));
    QDir().mkpath(tree + QStringLiteral("/empty"));
    // If the link were followed, or counted as a file, the total would exceed the 13 bytes
    // expected below.
    ASSERT_TRUE(QFile::link(tree + QStringLiteral("/a"), tree + QStringLiteral("/link")));
    const QString flat = dir.filePath(QStringLiteral("flat"));
    for (const char* name : {"1", "2", "3", "4", "5"}) {
        writeFile(flat + QLatin1Char('/') + QLatin1String(name), "x");
    }
    writeFile(flat + QStringLiteral("/.6"), "x");

    struct Row {
        const char* name;
        QString folder;
        std::int64_t limit;
        std::int64_t byteSize;
        std::int64_t childCount;
        bool sizeIsPartial;
    };
    // In tree the visible files hold 10 + 3 = 13 bytes, and the direct children are a, sub,
    // .hidden, empty and link, which makes 5. In flat each file holds one byte, so a limit of 3
    // measures 3 bytes, while the count still takes in all 6 entries. Its five visible files fit a
    // limit of 5 exactly: the hidden one uses up none of the walk.
    const Row rows[] = {
        {"whole tree: links add nothing, hidden ones are neither counted nor entered", tree, 5000, 13, 5,
         false},
        {"a walk of no entries still counts the children", tree, 0, 0, 5, true},
        {"the walk stops at the limit", flat, 3, 3, 6, true},
        {"a walk that just fits", flat, 5, 5, 6, false},
        {"a missing folder", dir.filePath(QStringLiteral("none")), 5000, 0, 0, false},
    };
    for (const auto& row : rows) {
        const auto measured = TrayStore::measure(row.folder, row.limit);
        EXPECT_EQ(measured.byteSize, row.byteSize) << row.name;
        EXPECT_EQ(measured.childCount, row.childCount) << row.name;
        EXPECT_EQ(measured.sizeIsPartial, row.sizeIsPartial) << row.name;
    }
}

TEST_F(TrayStoreTest, AnAddEvictsTheOldestBeyondTheLimitButALoadedListIsNotTrimmed) {
    struct Row {
        const char* name;
        int existing;
        std::optional<double> maxItems;
        std::size_t kept;
    };
    // kept is the length after two more files are added: 50 + 2 is cut to 50, 48 + 2 just fits,
    // and 12 + 2 is cut to 5.
    const Row rows[] = {
        {"full Tray", 50, std::nullopt, 50},
        {"room for two", 48, std::nullopt, 50},
        {"a lower setting", 12, 5.0, 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one Tray folder, so the items of the row before must be gone from the
        // list and from disk first.
        store->removeAll();
        settle();
        QList<QUrl> seed;
        for (int i = 0; i < row.existing; ++i) {
            seed << sourceFile(QStringLiteral("seed%1").arg(i));
        }
        // All seeds go in with one add, so older holds them in list order and eviction takes them
        // from its end.
        const auto older = add(seed);
        if (row.maxItems) {
            settings.setTrayMaxItems(*row.maxItems);
        }
        // The new store reads the saved list with the lower limit already set, which shows that
        // loading alone trims nothing.
        recreate();
        ASSERT_EQ(store->items().size(), std::size_t(row.existing)) << "a list read at launch is kept whole";

        const auto added = add({sourceFile(QStringLiteral("new1")), sourceFile(QStringLiteral("new2"))});
        std::vector<TrayItem> expected = added;
        // New items stand in front and the cut falls at the end. In the last row the two new ones
        // stay with the first three older ones.
        expected.insert(expected.end(), older.begin(), older.end());
        expected.resize(row.kept);
        EXPECT_EQ(store->items(), expected);
        EXPECT_EQ(indexOnDisk(), expected);
        EXPECT_EQ(itemFolders(), folderNames(expected)) << "evicted folders are deleted";
        // The settings outlive the store, so the limit goes back to the 50 that the rows without a
        // setting of their own expect.
        settings.setTrayMaxItems(50);
    }
}

TEST_F(TrayStoreTest, RemovingDeletesTheFolderOnTheQueueAndRewritesTheIndex) {
    const auto added = add({sourceFile(QStringLiteral("a")), sourceFile(QStringLiteral("b"))});
    ASSERT_EQ(added.size(), 2u);
    // From here on only the two removals are counted.
    changes.clear();

    store->remove(added[0]);
    // Checked before settle(): the list and the index have changed already, while the file is
    // still there.
    EXPECT_EQ(store->items(), (std::vector<TrayItem>{added[1]}));
    EXPECT_EQ(indexOnDisk(), store->items());
    EXPECT_TRUE(QFile::exists(added[0].storedPath)) << "deletion waits for the queue";
    settle();
    EXPECT_EQ(itemFolders(), folderNames({added[1]}));

    // An item the list does not hold: the list stays, the index is still written, its folder goes.
    TrayItem stranger = added[1];
    // The new id names another folder, although storedPath still points to the copy of added[1].
    stranger.id = kit::Uuid::random();
    const QString strangerFolder = trayFolder + QLatin1Char('/') + idText(stranger);
    writeFile(strangerFolder + QStringLiteral("/b"), "b");
    store->remove(stranger);
    settle();
    EXPECT_EQ(store->items(), (std::vector<TrayItem>{added[1]}));
    EXPECT_FALSE(QFile::exists(strangerFolder));
    // One change for each removal, the second included, even though it left the list as it was.
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(TrayStoreTest, RemovingAllEmptiesTheListButLeavesUnlistedFolders) {
    add({sourceFile(QStringLiteral("a")), sourceFile(QStringLiteral("b"))});
    // Clearing goes by the items in the list and not by what the folder holds, so this must
    // survive.
    writeFile(trayFolder + QStringLiteral("/unlisted/keep"), "k");

    store->removeAll();
    settle();
    EXPECT_TRUE(store->items().empty());
    // An emptied Tray keeps its index file, holding an empty array.
    EXPECT_EQ(readFile(trayFolder + QStringLiteral("/index.json")), "[]");
    EXPECT_EQ(itemFolders(), QStringList{QStringLiteral("unlisted")});
    EXPECT_EQ(changes.back(), std::vector<TrayItem>{});
}

TEST_F(TrayStoreTest, AnAddCopiesOnTheQueueAndItsItemsJoinOnTheMainThreadInTheOrderGiven) {
    std::vector<std::vector<TrayItem>> completions;
    // Shared by both adds, so the order of the completions is recorded too.
    const auto record = [&](const std::vector<TrayItem>& added) { completions.push_back(added); };
    store->add({sourceFile(QStringLiteral("first"))}, false, record);
    store->add({sourceFile(QStringLiteral("second"))}, true, record);
    EXPECT_TRUE(itemFolders().isEmpty()) << "nothing is copied on the calling thread";
    EXPECT_TRUE(QFile::exists(source(QStringLiteral("second"))));

    // Runs the queue's part only. The results are posted but not delivered, which leaves the store
    // halfway: files in place, list and index untouched.
    queue.runPending();
    EXPECT_EQ(itemFolders().size(), 2);
    EXPECT_FALSE(QFile::exists(source(QStringLiteral("second"))));
    EXPECT_TRUE(store->items().empty()) << "items join on the main thread";
    EXPECT_TRUE(completions.empty());
    EXPECT_FALSE(QFile::exists(trayFolder + QStringLiteral("/index.json")));

    // Delivers both results in the order of the adds.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(completions.size(), 2u);
    ASSERT_EQ(completions[0].size(), 1u);
    ASSERT_EQ(completions[1].size(), 1u);
    // Each add goes in front of what is there, so the second one ends up first.
    EXPECT_EQ(store->items(), (std::vector<TrayItem>{completions[1][0], completions[0][0]}));
    EXPECT_EQ(indexOnDisk(), store->items());
}

TEST_F(TrayStoreTest, AnAddFinishingAfterTheStoreIsGoneReportsNothing) {
    bool completed = false;
    store->add({sourceFile(QStringLiteral("a"))}, false, [&](const auto&) { completed = true; });
    // By now the copy is made and its result posted. The store then goes away before delivery, and
    // the waiting event must neither reach it nor call the completion.
    queue.runPending();
    store.reset();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(completed);
}

TEST_F(TrayStoreTest, FilesAreBroughtInOffTheMainThreadAndReportedOnIt) {
    // A real thread this time. The worker is declared before the store that uses it, so it is
    // destroyed after it.
    platform::ThreadSerialQueue worker(TrayStore::queueLabel);
    TrayStore threaded(trayFolder, worker, settings, clock);
    // A default thread id belongs to no running thread, so here it means "not called yet".
    std::thread::id renamedOn;
    std::thread::id completedOn;
    // Notes which thread moves the file, then does the real rename. The add below is a move
    // because a plain copy calls no rename.
    threaded.setRenameForTesting([&](const auto& from, const auto& to) {
        renamedOn = std::this_thread::get_id();
        return platform::renamePath(from, to);
    });
    std::vector<TrayItem> added;
    threaded.add({sourceFile(QStringLiteral("a"))}, true, [&](const std::vector<TrayItem>& items) {
        completedOn = std::this_thread::get_id();
        added = items;
    });
    // The completion runs on this very thread, so the wait has to let posted events through;
    // simply blocking would hold it up for good.
    ASSERT_TRUE(test::waitUntil([&] { return completedOn != std::thread::id(); }));
    // Written on the worker, but read only after the completion, which follows the rename.
    EXPECT_NE(renamedOn, std::thread::id());
    EXPECT_NE(renamedOn, std::this_thread::get_id());
    EXPECT_EQ(completedOn, std::this_thread::get_id());
    EXPECT_EQ(threaded.items(), added);
    ASSERT_EQ(added.size(), 1u);
}

TEST_F(TrayStoreTest, AMoveAcrossFilesystemsRemovesTheSourceOnlyOnceTheCopyIsWhole) {
    struct Row {
        const char* name;
        bool move;
        bool withPipe;
        bool arrives;
    };
    const Row rows[] = {
        {"move of a folder", true, false, true},
        {"move of a folder holding a pipe", true, true, false},
        {"copy of a folder holding a pipe", false, true, false},
    };
    int renames = 0;
    // Stands in for a second filesystem. This error makes a move fall back to copying the folder
    // and then deleting the source.
    store->setRenameForTesting([&](const auto&, const auto&) {
        ++renames;
        return std::make_error_code(std::errc::cross_device_link);
    });
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString folder = source(QString::fromLatin1(row.name));
        writeFile(folder + QStringLiteral("/a.txt"), "alpha");
        writeFile(folder + QStringLiteral("/inner/b.txt"), "beta");
        // The link is relative. It must be copied as written, so that it leads to a.txt inside the
        // stored folder and not back to the source.
        ASSERT_TRUE(QFile::link(QStringLiteral("a.txt"), folder + QStringLiteral("/link")));
        if (row.withPipe) {
            // A pipe has no contents that could be copied, so the folder holding it counts as a
            // failed copy and does not arrive in part.
            ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe")).constData(), 0600), 0);
        }
        renames = 0;
        const auto added = add({QUrl::fromLocalFile(folder)}, row.move);
        // A move tries the rename once before falling back; a copy does not try it at all.
        EXPECT_EQ(renames, row.move ? 1 : 0);
        ASSERT_EQ(added.size(), row.arrives ? 1u : 0u);
        // The one row that arrives is a move, so there the source is gone. In the others it must
        // still be complete.
        EXPECT_EQ(QFileInfo::exists(folder), !row.arrives) << "the source stays unless the move completed";
        if (row.arrives) {
            EXPECT_EQ(readFile(added[0].storedPath + QStringLiteral("/inner/b.txt")), "beta");
            EXPECT_EQ(QFileInfo(added[0].storedPath + QStringLiteral("/link")).symLinkTarget(),
                      added[0].storedPath + QStringLiteral("/a.txt"));
            EXPECT_FALSE(added[0].originalPath);
        } else {
            EXPECT_EQ(readFile(folder + QStringLiteral("/inner/b.txt")), "beta");
        }
        EXPECT_EQ(itemFolders(), folderNames(store->items()))
            << "a failed copy leaves no partial copy or item folder";
    }
}

TEST_F(TrayStoreTest, AnAddTheIndexCannotRecordFailsWholeAndGivesTheSourcesBack) {
    const auto kept = add({sourceFile(QStringLiteral("kept.txt"))});
    ASSERT_EQ(kept.size(), 1u);
    // Kept as raw bytes, so that any rewrite by the failed adds would show.
    const QByteArray indexBefore = readFile(trayFolder + QStringLiteral("/index.json"));
    const std::size_t changesBefore = changes.size();
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        const QUrl a = sourceFile(QStringLiteral("a.txt"), "alpha");
        // Written afresh in each pass, so both start from the same sources.
        writeFile(source(QStringLiteral("Folder/b.txt")), "beta");
        const QUrl folder = QUrl::fromLocalFile(source(QStringLiteral("Folder")));
        QStringList failures;
        std::optional<std::vector<TrayItem>> added;
        // Copying the files still works; the failure comes only when the index is written, after
        // both sources are in. The add then has to undo work already done.
        platform::failAtomicWritesForTesting(ENOSPC);
        store->add(
            {a, folder}, move, [&](const std::vector<TrayItem>& items) { added = items; },
            [&](const QString& message) {
                EXPECT_FALSE(added) << "failures come before the completion";
                failures << message;
            });
        settle();
        // The switch acts beyond this store, so it is turned off as soon as the add has settled.
        // Turning it off earlier would let the index be written, since that happens inside
        // settle().
        platform::failAtomicWritesForTesting(0);

        // The completion still comes, with an empty list; an unset optional would not compare
        // equal.
        EXPECT_EQ(added, std::vector<TrayItem>{}) << "the drag is refused";
        // One message for each source, in the order given, naming the source and the system's
        // reason.
        EXPECT_EQ(failures, (QStringList{QStringLiteral("Couldn't add a.txt: No space left on device"),
                                         QStringLiteral("Couldn't add Folder: No space left on device")}));
        // In the move pass the file had already left its place, so finding it here means it was
        // brought back.
        EXPECT_EQ(readFile(source(QStringLiteral("a.txt"))), "alpha") << "the source keeps its file";
        EXPECT_EQ(readFile(source(QStringLiteral("Folder/b.txt"))), "beta");
        EXPECT_EQ(store->items(), kept);
        EXPECT_EQ(itemFolders(), folderNames(kept)) << "no copy stays behind unlisted";
        EXPECT_EQ(readFile(trayFolder + QStringLiteral("/index.json")), indexBefore);
        EXPECT_EQ(changes.size(), changesBefore);
    }
}

TEST_F(TrayStoreTest, ItemFoldersTheIndexDoesNotListAreAdoptedAtStart) {
    clock.advance(1000);
    const auto listed = add({sourceFile(QStringLiteral("listed.txt"))});
    ASSERT_EQ(listed.size(), 1u);
    const QString strayID = QString::fromStdString(kit::Uuid::random().toString());
    const QString thumbOnlyID = QString::fromStdString(kit::Uuid::random().toString());
    const QString twoCopiesID = QString::fromStdString(kit::Uuid::random().toString());
    struct Entry {
        QString path;
        QByteArray bytes;
    };
    // Two of these folders qualify for adoption, the stray and the lone thumbnail. The other three
    // are left where they are.
    const QList<Entry> entries{
        // The copy of an add whose index write failed, with its thumbnail.
        {strayID + QStringLiteral("/report.pdf"), "%PDF-1.4 twenty bytes"},
        {strayID + QStringLiteral("/thumb.png"), "png"},
        // A copy whose own name is the thumbnail's.
        {thumbOnlyID + QStringLiteral("/thumb.png"), "png!"},
        // Not an item's folder: a name that is no id, an id in lower case, two copies in one.
        {QStringLiteral("unlisted/keep"), "k"},
        {QString::fromStdString(kit::Uuid::random().toString()).toLower() + QStringLiteral("/a"), "a"},
        {twoCopiesID + QStringLiteral("/one"), "1"},
        {twoCopiesID + QStringLiteral("/two"), "2"},
    };
    for (const Entry& entry : entries) {
        writeFile(trayFolder + QLatin1Char('/') + entry.path, entry.bytes);
    }
    // The stray is older than the listed item, the lone thumbnail newer.
    const auto setModified = [&](const QString& id, time_t seconds) {
        // Sets the access and modification times of the folder itself. This has to follow the
        // writing of the files, because creating an entry changes a folder's modification time.
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(trayFolder + QLatin1Char('/') + id).constData(),
                              times, 0),
                  0);
    };
    // An adopted item takes its place by its folder's time. One minute either side of the listed
    // item gives the order lone thumbnail, listed item, stray.
    setModified(strayID, time_t(clock.now().secondsSince1970()) - 60);
    setModified(thumbOnlyID, time_t(clock.now().secondsSince1970()) + 60);

    recreate();
    settle();
    const std::vector<TrayItem> items = store->items();
    // The listed item and the two adopted ones.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(QString::fromStdString(items[0].id.toString()), thumbOnlyID);
    // Standing alone, thumb.png is the item itself.
    EXPECT_EQ(items[0].displayName, QStringLiteral("thumb.png"));
    EXPECT_EQ(items[1], listed[0]);
    EXPECT_EQ(QString::fromStdString(items[2].id.toString()), strayID);
    // Beside another file, thumb.png is taken as its thumbnail, so the folder counts as holding
    // one copy and not two.
    EXPECT_EQ(items[2].displayName, QStringLiteral("report.pdf"));
    EXPECT_EQ(items[2].storedPath, trayFolder + QLatin1Char('/') + strayID + QStringLiteral("/report.pdf"));
    // The length of the PDF text alone; the 3 bytes of the thumbnail are not added.
    EXPECT_EQ(items[2].byteSize, 21);
    EXPECT_EQ(items[2].utTypeIdentifier, QStringLiteral("application/pdf"));
    EXPECT_EQ(indexOnDisk(), items);
    EXPECT_EQ(changes.back(), items);

    // Once listed, nothing more is adopted.
    recreate();
    settle();
    EXPECT_EQ(store->items(), items);
}

TEST_F(TrayStoreTest, AMoveFromAnotherFilesystemArrivesWhole) {
    struct stat shm {};
    struct stat here {};
    // Different device numbers show that the two folders lie on different filesystems. Without
    // that a plain rename would succeed and the test would prove nothing, so it is skipped.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(QFile::encodeName(dir.path()).constData(), &here) != 0 ||
        shm.st_dev == here.st_dev) {
        GTEST_SKIP() << "/dev/shm is not another filesystem here";
    }
    QTemporaryDir other(QStringLiteral("/dev/shm/vumo-tray-test-XXXXXX"));
    ASSERT_TRUE(other.isValid());
    const QString folder = other.filePath(QStringLiteral("Pasted"));
    writeFile(folder + QStringLiteral("/big.bin"), QByteArray(3 * 1024 * 1024, 'z'));
    ASSERT_TRUE(QFile::link(QStringLiteral("big.bin"), folder + QStringLiteral("/link")));

    // No rename is replaced here: the system itself refuses to rename across filesystems, and the
    // real fallback does the work.
    const auto added = add({QUrl::fromLocalFile(folder)}, true);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(readFile(added[0].storedPath + QStringLiteral("/big.bin")), QByteArray(3 * 1024 * 1024, 'z'));
    EXPECT_TRUE(QFileInfo(added[0].storedPath + QStringLiteral("/link")).isSymLink());
    // The size of the one file; the link beside it adds nothing.
    EXPECT_EQ(added[0].byteSize, 3 * 1024 * 1024);
}

TEST_F(TrayStoreTest, TheTrayFolderAndFoldersHoldingItAreSkipped) {
    const auto kept = add({sourceFile(QStringLiteral("kept"))});
    int renames = 0;
    // Counts the renames and passes them on. A count of zero shows that the folder is turned down
    // before anything is moved.
    store->setRenameForTesting([&](const auto& from, const auto& to) {
        ++renames;
        return platform::renamePath(from, to);
    });
    // Bringing in any of these would put the Tray inside one of its own items. The last is the
    // Tray folder spelled with "..", which a plain comparison of the text would miss.
    const QString holders[] = {trayFolder, dir.filePath(QStringLiteral("data")), dir.path(),
                               trayFolder + QStringLiteral("/../Tray/")};
    for (const QString& holder : holders) {
        for (const bool move : {false, true}) {
            SCOPED_TRACE(holder.toStdString() + (move ? " moved" : " copied"));
            EXPECT_TRUE(add({QUrl::fromLocalFile(holder)}, move).empty());
            EXPECT_EQ(renames, 0);
            EXPECT_EQ(itemFolders(), folderNames(kept));
        }
    }

    // A link is brought in as a link, so one that points at a folder holding the Tray is fine.
    ASSERT_TRUE(QFile::link(dir.path(), source(QStringLiteral("to-root"))));
    // Only the link is copied, not the tree it leads to, so the Tray does not end up inside
    // itself.
    const auto link = add({QUrl::fromLocalFile(source(QStringLiteral("to-root")))});
    ASSERT_EQ(link.size(), 1u);
    EXPECT_TRUE(QFileInfo(link[0].storedPath).isSymLink());
}

TEST_F(TrayStoreTest, DeletionNeverLeavesTheItemsOwnFolderInTheTray) {
    const QString precious = dir.filePath(QStringLiteral("precious/file.txt"));
    writeFile(precious, "keep me");
    TrayItem forged;
    forged.id = kit::Uuid::random();
    forged.displayName = QStringLiteral("file.txt");
    // The record points to a file outside the Tray, while its id names a real item folder that is
    // created below.
    forged.storedPath = precious;
    const QString ownFolder = trayFolder + QLatin1Char('/') + idText(forged);
    writeFile(ownFolder + QStringLiteral("/file.txt"), "stored");

    store->remove(forged);
    settle();
    // Deletion finds the folder through the id and does not follow storedPath, so the outside file
    // stays and the item's own folder goes.
    EXPECT_EQ(readFile(precious), "keep me");
    EXPECT_FALSE(QFileInfo::exists(ownFolder));
}

// A file moved into the Tray may be its only copy: removal, clearing and eviction put it in the trash
// and then delete the rest of its folder.
TEST_F(TrayStoreTest, RemovedFilesGoToTheTrashAndTheirFoldersGo) {
    struct Row {
        const char* name;
        // Receives the items just added, and may only start the work: the loop settles afterwards.
        std::function<void(const std::vector<TrayItem>&)> drop;
        bool fileGoneBefore;
        QStringList trashed;
        std::size_t left;
    };
    // In each row added[0] is the folder and added[1] is first.txt, so removing added[1] leaves
    // one item.
    const Row rows[] = {
        {"remove",
         [this](const auto& added) { store->remove(added[1]); },
         false,
         {QStringLiteral("first.txt")},
         1},
        {"remove a file already gone", [this](const auto& added) { store->remove(added[1]); }, true, {}, 1},
        {"clear",
         [this](const auto&) { store->removeAll(); },
         false,
         {QStringLiteral("first.txt"), QStringLiteral("folder")},
         0},
        {"eviction",
         [this](const auto&) {
             // Two items and five newer ones make seven. With a limit of 5, both older ones are
             // pushed out.
             settings.setTrayMaxItems(5);
             QList<QUrl> newer;
             for (int i = 0; i < 5; ++i) {
                 newer << sourceFile(QStringLiteral("newer%1").arg(i));
             }
             add(newer);
             settings.setTrayMaxItems(50);
         },
         false,
         {QStringLiteral("first.txt"), QStringLiteral("folder")},
         5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        store->removeAll();
        settle();
        // The removeAll() above has itself put the leftovers of the row before into the trash.
        // Deleting the folder that holds the trash's files, once that has settled, lets each row
        // start with an empty one.
        QDir(QFileInfo(trash.filesFolder()).path()).removeRecursively();
        // Each row moves its sources into the Tray, so they have to be made again.
        writeFile(source(QStringLiteral("folder/inner.txt")), "inner");
        const auto added = add({QUrl::fromLocalFile(source(QStringLiteral("folder"))),
                                sourceFile(QStringLiteral("first.txt"), "1st")},
                               true);
        ASSERT_EQ(added.size(), 2u);
        if (row.fileGoneBefore) {
            // With the stored file gone there is nothing to put in the trash, yet the record and
            // the folder must still go.
            ASSERT_TRUE(QFile::remove(added[1].storedPath));
        }

        row.drop(added);
        settle();
        EXPECT_EQ(trash.files(), row.trashed);
        if (row.trashed.contains(QStringLiteral("first.txt"))) {
            EXPECT_EQ(readFile(trash.filesFolder() + QStringLiteral("/first.txt")), "1st");
        }
        if (row.trashed.contains(QStringLiteral("folder"))) {
            EXPECT_EQ(readFile(trash.filesFolder() + QStringLiteral("/folder/inner.txt")), "inner");
        }
        EXPECT_EQ(store->items().size(), row.left);
        EXPECT_EQ(itemFolders(), folderNames(store->items())) << "the removed items' folders are gone";
    }
}

// A PDF's page is drawn also for a file whose name is Latin-1, as old archives name files: the Tray's
// copy is named in text.
TEST_F(TrayStoreTest, ThumbnailsComeThroughTheStore) {
    const struct {
        QByteArray name;
        std::function<void(const QString&)> write;
    } rows[] = {
        {"red.png",
         [](const QString& path) {
             QImage red(30, 30, QImage::Format_RGB32);
             red.fill(Qt::red);
             ASSERT_TRUE(red.save(path, "PNG"));
         }},
        {"r\xe9sum\xe9.pdf",
         [](const QString& path) {
             QPdfWriter writer(path);
             // Declared after the writer, so it is destroyed first and finishes painting before
             // the writer closes the document.
             QPainter painter(&writer);
             painter.fillRect(painter.viewport(), Qt::red);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        // Written under a plain name first, because Qt takes paths as text and cannot spell a name
        // holding a lone Latin-1 byte. The rename below works on raw bytes and gives the file its
        // real name.
        const QString made = source(QStringLiteral("made"));
        QDir().mkpath(QFileInfo(made).path());
        row.write(made);
        const QByteArray bytes = QFile::encodeName(QFileInfo(made).path()) + '/' + row.name;
        ASSERT_EQ(::rename(QFile::encodeName(made).constData(), bytes.constData()), 0);
        // Percent-encoding carries the exact bytes: 0xE9 becomes %E9. The slash is exempt, so the
        // path keeps its parts.
        const auto added = add({QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"))});
        // Removed by its bytes: the folder's own removal lists names as text, and would miss it.
        ::unlink(bytes.constData());
        ASSERT_EQ(added.size(), 1u);

        QImage delivered;
        // Declared in this scope so that it is still alive when settle() delivers the image.
        QObject receiver;
        store->thumbnail(added[0], 56, &receiver, [&](const QImage& image) { delivered = image; });
        settle();
        ASSERT_FALSE(delivered.isNull());
        // The middle is sampled because the edges of a page may lie outside the area the painter
        // filled.
        EXPECT_EQ(delivered.pixelColor(delivered.width() / 2, delivered.height() / 2), QColor(Qt::red));
    }
}

} // namespace

namespace {

// Inherits the whole fixture, so a paste is checked against the same folders, clock and change
// record as an add.
class TrayPasteTest : public TrayStoreTest {
protected:
    std::vector<TrayItem> paste(const platform::FakePasteboard& pasteboard) {
        std::optional<std::vector<TrayItem>> added;
        store->addFromPasteboard(pasteboard, [&](const std::vector<TrayItem>& items) { added = items; });
        settle();
        EXPECT_TRUE(added.has_value()) << "the completion always comes";
        return added.value_or(std::vector<TrayItem>{});
    }
};

TEST_F(TrayPasteTest, URLsComeFirstThenAPictureThenText) {
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    // A pasted picture or text is named after the clock's whole seconds. The clock stands still in
    // this test, so one stamp serves all rows.
    const QString stamp = QString::number(static_cast<long long>(clock.now().secondsSince1970()));
    struct Row {
        std::string name;
        platform::FakePasteboard pasteboard;
        QString displayName; // empty: nothing is added
        QByteArray text;     // the stored text file's contents, for text
    };
    std::vector<Row> rows;
    {
        Row row{"a file is copied in", {}, "notes.md", {}};
        row.pasteboard.urlList = {sourceFile("notes.md")};
        row.pasteboard.plainText = "ignored";
        rows.push_back(row);
    }
    {
        Row row{"web addresses add nothing and the text is not tried", {}, {}, {}};
        // Having URLs at all settles the choice, even though none of them is a file.
        row.pasteboard.urlList = {QUrl("https://example.org/a.png")};
        row.pasteboard.plainText = "not this";
        rows.push_back(row);
    }
    {
        Row row{"a picture wins over text", {}, "Pasted " + stamp + ".png", {}};
        row.pasteboard.picture = red;
        row.pasteboard.plainText = "not this";
        rows.push_back(row);
    }
    {
        Row row{"text alone", {}, "Pasted " + stamp + ".txt", "h\u00E9llo"};
        row.pasteboard.plainText = QString::fromUtf8("h\u00E9llo");
        rows.push_back(row);
    }
    {
        // A pasteboard left as created: no URLs, no picture and empty text. The completion still
        // has to come.
        Row row{"empty text adds nothing", {}, {}, {}};
        rows.push_back(row);
    }
    for (const auto& row : rows) {
        const auto added = paste(row.pasteboard);
        if (row.displayName.isEmpty()) {
            EXPECT_TRUE(added.empty()) << row.name;
            continue;
        }
        ASSERT_EQ(added.size(), 1u) << row.name;
        EXPECT_EQ(added[0].displayName, row.displayName) << row.name;
        EXPECT_FALSE(added[0].fromOtherDevice) << row.name;
        // Without URLs the data was first written to a scratch file and then moved in, so the item
        // has no original path and the scratch file is gone.
        if (row.pasteboard.urlList.isEmpty()) {
            EXPECT_FALSE(added[0].originalPath) << row.name << ": pasted data is moved in";
            EXPECT_FALSE(QFile::exists(pasteFolder + "/" + row.displayName)) << row.name;
        }
        if (!row.text.isEmpty()) {
            EXPECT_EQ(readFile(added[0].storedPath), row.text) << row.name;
        }
        if (row.pasteboard.picture) {
            // Loading the stored file shows that it is a readable picture of the same size, 8 by
            // 6.
            EXPECT_EQ(QImage(added[0].storedPath).size(), QSize(8, 6)) << row.name;
        }
    }
}

// A paste that cannot be moved in leaves no scratch file behind; nor does one a run never finished.
TEST_F(TrayPasteTest, AFailedPasteLeavesNoScratchFileAndAStartClearsOldOnes) {
    // Has the form of the store's own scratch names, so the next start clears it. The notes.txt
    // beside it does not and must stay.
    const QString stale = pasteFolder + QStringLiteral("/Pasted 12.txt");
    writeFile(stale, "from an earlier run");
    writeFile(pasteFolder + QStringLiteral("/notes.txt"), "someone else's");
    recreate();
    settle();
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(pasteFolder + QStringLiteral("/notes.txt")));

    // Unlike the cross-device error, a refused permission does not lead to copying instead: the
    // paste fails, and the scratch file is left for the store to delete.
    store->setRenameForTesting(
        [](const auto&, const auto&) { return std::make_error_code(std::errc::permission_denied); });
    for (const bool picture : {false, true}) {
        SCOPED_TRACE(picture ? "picture" : "text");
        platform::FakePasteboard pasteboard;
        // Set in both passes; in the second the picture takes precedence over it.
        pasteboard.plainText = QStringLiteral("hello");
        if (picture) {
            QImage red(8, 6, QImage::Format_RGB32);
            red.fill(Qt::red);
            pasteboard.picture = red;
        }
        QStringList failures;
        std::optional<std::vector<TrayItem>> added;
        store->addFromPasteboard(
            pasteboard, [&](const std::vector<TrayItem>& items) { added = items; },
            [&](const QString& message) { failures << message; });
        settle();
        // Stops here if the completion never came, since the next line reads through the optional.
        ASSERT_TRUE(added);
        EXPECT_TRUE(added->empty());
        EXPECT_EQ(failures.size(), 1);
        EXPECT_EQ(QDir(pasteFolder).entryList({QStringLiteral("Pasted *")}, QDir::Files), QStringList());
    }
}

TEST_F(TrayPasteTest, ItemsFromAnotherDeviceAreMarkedAndTheIndexWrittenAgain) {
    platform::FakePasteboard pasteboard;
    pasteboard.urlList = {sourceFile("a.txt"), sourceFile("b.txt")};
    pasteboard.fromOtherDevice = true;
    changes.clear();
    const auto added = paste(pasteboard);
    ASSERT_EQ(added.size(), 2u);
    for (const auto& item : added) {
        EXPECT_EQ(item.fromOtherDevice, std::optional(true));
    }
    // The first change is the add itself and the second the marking of its items, after which the
    // index is written again.
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(indexOnDisk(), store->items());
    // The mark has to reach the store's own list as well as the items handed to the completion.
    EXPECT_EQ(store->items()[0].fromOtherDevice, std::optional(true));
}

} // namespace
