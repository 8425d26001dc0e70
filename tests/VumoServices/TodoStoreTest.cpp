/*
 * Exercises a to-do store that keeps its list in a JSON file, using a temporary folder and a clock
 * set by hand. Tests either edit through the store or write the file first, then open a new store
 * on it to see what was really saved. Opening also archives items done too long ago, before the
 * fixture's listener is attached, so such removals are not recorded as changes. Items are matched
 * by id throughout, and the stored order is kept apart from the sorted view.
 */
#include "VumoServices/localstores/TodoStore.h"

#include "VumoKit/fake/ManualClock.h"
#include "VumoPlatform/records/TodoItemCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vumo;
using services::TodoStore;

namespace {

constexpr kit::TimeInterval hour = 3600;

class TodoStoreTest : public ::testing::Test {
protected:
    QString folder() const { return dir.filePath(QStringLiteral("Vumo")); }
    QString filePath() const { return folder() + QStringLiteral("/todos.json"); }

    // Acts as a restart: a new store reads the same file, with the same clock. The previous store
    // is destroyed, so references from an earlier call must not be used afterwards. The recorded
    // changes are not cleared and run on across openings.
    TodoStore& open() {
        store = std::make_unique<TodoStore>(folder(), QStringLiteral("todos.json"), clock);
        store->setOnChange([this](const std::vector<kit::TodoItem>& items) { changes.push_back(items); });
        return *store;
    }
    // A missing file and an empty one look the same here; tests that care about the difference ask
    // QFile::exists.
    QByteArray fileBytes() const {
        QFile file(filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeFile(const QByteArray& bytes) {
        // Tests may write before any store has been opened, and QFile would fail without the
        // folder.
        QDir().mkpath(folder());
        QFile file(filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Uses the real codec but goes around the store, which allows lists the store's own calls
    // would not easily produce, such as duplicate ids or old dates.
    void writeItems(const std::vector<kit::TodoItem>& items) {
        QJsonArray array;
        for (const auto& item : items) {
            array.append(platform::todoItemToJson(item).toObject());
        }
        writeFile(QJsonDocument(array).toJson(QJsonDocument::Compact));
    }
    // Both ages are seconds before the clock's present time. The completion time is set apart from
    // the done flag, so an open item can carry an old stamp.
    kit::TodoItem item(const char* title, bool done, bool favorite, kit::TimeInterval createdAgo,
                       std::optional<kit::TimeInterval> completedAgo = std::nullopt) const {
        kit::TodoItem item{kit::Uuid::random(),      title,       done, favorite,
                           clock.now() - createdAgo, std::nullopt};
        if (completedAgo) {
            item.completedAt = clock.now() - *completedAgo;
        }
        return item;
    }
    static std::vector<std::string> titles(const std::vector<kit::TodoItem>& items) {
        std::vector<std::string> titles;
        for (const auto& item : items) {
            titles.push_back(item.title);
        }
        return titles;
    }

    // Members are destroyed in reverse order, so the store goes before the clock it was given and
    // before its folder is deleted.
    QTemporaryDir dir;
    kit::ManualClock clock;
    std::unique_ptr<TodoStore> store;
    std::vector<std::vector<kit::TodoItem>> changes;
};

TEST_F(TodoStoreTest, AddTrimsTheTitleAndPutsTheNewestFirst) {
    TodoStore& todos = open();
    EXPECT_TRUE(QFileInfo(folder()).isDir());
    // The last one mixes in a no-break space and an em space, so trimming has to know more than
    // ASCII white space.
    for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral(" \t\n\u00a0\u2003")}) {
        EXPECT_FALSE(todos.add(blank));
    }
    EXPECT_FALSE(QFile::exists(filePath())) << "a blank title writes nothing";
    EXPECT_TRUE(changes.empty());

    const auto first = todos.add(QStringLiteral("  Call Ana\n"));
    // Gives the two items different creation times, so the check on the second shows that the
    // clock was read anew.
    clock.advance(5);
    const auto second = todos.add(QStringLiteral("Réserver"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->title, "Call Ana");
    EXPECT_FALSE(first->isDone || first->isFavorite || first->completedAt);
    EXPECT_EQ(second->createdAt, clock.now());
    EXPECT_EQ(todos.items(), (std::vector<kit::TodoItem>{*second, *first}));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes.back(), todos.items());
}

TEST_F(TodoStoreTest, SavedListReadsBackTheSame) {
    TodoStore& todos = open();
    const auto a = *todos.add(QStringLiteral("a"));
    const auto b = *todos.add(QStringLiteral("b"));
    // An eighth of a second is exact in binary, so the time can be compared for equality after its
    // trip through the file.
    todos.toggleDone(a, clock.now() + 0.125);
    todos.toggleFavorite(b);
    const std::vector<kit::TodoItem> saved = todos.items();
    // The newest item is in front, so index 1 is the first one added, which was marked done.
    ASSERT_TRUE(saved[1].completedAt);

    const QJsonArray written = QJsonDocument::fromJson(fileBytes()).array();
    ASSERT_EQ(written.size(), 2);
    // An open item leaves the key out instead of writing null.
    EXPECT_FALSE(written[0].toObject().contains(QLatin1String("completedAt")));
    EXPECT_EQ(open().items(), saved);
}

TEST_F(TodoStoreTest, TogglesMatchByIdAndStampTheCompletion) {
    TodoStore& todos = open();
    const auto added = *todos.add(QStringLiteral("write"));
    kit::TodoItem lookalike = added;
    // Contradicts the stored item. If the caller's flag were flipped, the result would be open
    // instead of done.
    lookalike.isDone = true;
    lookalike.title = "other";

    todos.toggleDone(lookalike, clock.now() + hour);
    EXPECT_TRUE(todos.items()[0].isDone) << "flipped from the stored state, not the caller's";
    EXPECT_EQ(todos.items()[0].completedAt, clock.now() + hour);
    EXPECT_EQ(todos.items()[0].title, "write");
    // This copy still says open, though the stored item is done. The toggle reopens the stored one
    // and clears its completion time.
    todos.toggleDone(added, clock.now() + 2 * hour);
    EXPECT_FALSE(todos.items()[0].isDone);
    EXPECT_FALSE(todos.items()[0].completedAt);

    todos.toggleFavorite(lookalike);
    EXPECT_TRUE(todos.items()[0].isFavorite);

    const QByteArray before = fileBytes();
    const std::size_t notified = changes.size();
    const kit::TodoItem stranger = item("gone", false, false, 0);
    todos.toggleDone(stranger, clock.now());
    todos.toggleFavorite(stranger);
    EXPECT_EQ(changes.size(), notified) << "an unknown to-do changes nothing";

    // Deleting the file makes a rewrite visible: the same bytes can be back only if the removal
    // saved the list.
    QFile::remove(filePath());
    todos.remove(stranger);
    EXPECT_EQ(changes.size(), notified + 1);
    EXPECT_EQ(fileBytes(), before) << "removal writes the unchanged list";
}

TEST_F(TodoStoreTest, RemoveDropsEveryCopyOfTheIdAndKeepsTheOrder) {
    const kit::TodoItem a = item("a", false, false, 3);
    const kit::TodoItem b = item("b", false, false, 2);
    // The same item is written twice, id included, with another between the copies; stopping after
    // the first match would leave one behind.
    writeItems({a, b, item("c", false, false, 1), b});
    TodoStore& todos = open();
    todos.remove(b);
    EXPECT_EQ(titles(todos.items()), (std::vector<std::string>{"a", "c"}));
}

TEST_F(TodoStoreTest, SortedPutsOpenBeforeDoneThenFavouritesThenNewest) {
    // Done or open outranks the favourite flag, so the done favourite comes after all open items.
    // D and E share a creation time and keep their stored order. Among the done items the
    // favourite leads although the other is newer.
    writeItems({
        item("A done older", true, true, 50, 1),
        item("D open older", false, false, 40),
        item("B open favourite", false, true, 60),
        item("C open newer", false, false, 10),
        item("E open as old as D", false, false, 40),
        item("F done newer", true, false, 5),
    });
    TodoStore& todos = open();
    EXPECT_EQ(titles(todos.sorted()),
              (std::vector<std::string>{"B open favourite", "C open newer", "D open older",
                                        "E open as old as D", "A done older", "F done newer"}));
    EXPECT_EQ(todos.items()[0].title, "A done older") << "the stored order is untouched";
}

TEST_F(TodoStoreTest, ArchivesWhatWasDoneMoreThanTheLimitAgo) {
    struct Case {
        const char* title;
        bool done;
        std::optional<kit::TimeInterval> completedAgo;
        bool keptAtOpen;
    };
    // The limit on opening is one day and is strict: 25 hours goes, exactly 24 stays. Items
    // without a completion time stay, and so does an open item however old its stamp.
    const Case cases[] = {
        {"done 25 hours ago", true, 25 * hour, false},
        {"done 23 hours ago", true, 23 * hour, true},
        {"done exactly a day ago", true, 24 * hour, true},
        {"done without a time", true, std::nullopt, true},
        {"open with an old stamp", false, 100 * hour, true},
        {"done just now", true, 0, true},
    };
    std::vector<kit::TodoItem> items;
    std::vector<std::string> kept;
    for (const Case& c : cases) {
        // All are created 200 hours ago, so creation age alone cannot decide what is archived.
        items.push_back(item(c.title, c.done, false, 200 * hour, c.completedAgo));
        if (c.keptAtOpen) {
            kept.push_back(c.title);
        }
    }
    writeItems(items);

    EXPECT_EQ(titles(open().items()), kept);
    EXPECT_EQ(titles(open().items()), kept) << "the archive was saved at set-up";
    EXPECT_TRUE(changes.empty());

    // Raises the limit to 72 hours. This neither saves nor notifies by itself.
    store->setAutoArchiveAfterDays(3);
    const QByteArray before = fileBytes();
    // The oldest completion left is then 24 + 47 = 71 hours old, still within the limit.
    EXPECT_EQ(store->archiveExpired(clock.now() + 47 * hour), 0);
    EXPECT_EQ(fileBytes(), before) << "nothing removed, nothing written";
    EXPECT_TRUE(changes.empty());

    // One second past 48 hours puts that item at 72 hours and a second, over the limit, while the
    // one done 23 hours ago reaches only 71 hours and a second.
    EXPECT_EQ(store->archiveExpired(clock.now() + 48 * hour + 1), 1);
    EXPECT_EQ(titles(store->items()), (std::vector<std::string>{"done 23 hours ago", "done without a time",
                                                                "open with an old stamp", "done just now"}));
    EXPECT_EQ(changes.size(), 1u);
    // The clock itself has not moved, so reopening measures from the original time and archives
    // nothing more, even under the one-day limit.
    EXPECT_EQ(titles(open().items()), titles(changes.back()));
}

TEST_F(TodoStoreTest, DamagedRecordsAreSkippedAndTheOldFileKept) {
    const kit::TodoItem good = item("kept", false, true, 10);
    QJsonObject missingFavourite = platform::todoItemToJson(item("lost", false, false, 5)).toObject();
    // Every key a to-do needs is required: lacking just this flag drops the record instead of
    // assuming false.
    missingFavourite.remove(QLatin1String("isFavorite"));
    // The sound item comes first, followed by an object with a key missing and by a value that is
    // no object at all.
    QJsonArray array{platform::todoItemToJson(good).toObject(), missingFavourite, 42};
    const QByteArray original = QJsonDocument(array).toJson(QJsonDocument::Compact);
    writeFile(original);

    TodoStore& todos = open();
    EXPECT_EQ(todos.items(), std::vector<kit::TodoItem>{good});
    EXPECT_EQ(fileBytes(), original) << "left untouched until the next change";

    // The first change rewrites the file without the damaged records, so the old bytes have to be
    // set aside before that.
    const auto added = todos.add(QStringLiteral("new"));
    EXPECT_EQ(open().items(), (std::vector<kit::TodoItem>{*added, good}));
    QFile bad(filePath() + QStringLiteral(".bad"));
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    // Compared byte for byte: the whole file is kept, not just the records that were skipped.
    EXPECT_EQ(bad.readAll(), original);
}

TEST_F(TodoStoreTest, UnusableFilesGiveAnEmptyList) {
    // An empty list, an empty file, an object where an array belongs, plain text and an array cut
    // off before its end.
    const QByteArray contents[] = {"[]", "", "{\"id\":1}", "not json", "[{\"title\":\"x\"}"};
    for (const QByteArray& content : contents) {
        writeFile(content);
        EXPECT_TRUE(open().items().empty()) << content.constData();
        // Opening must not replace a file it could not read, or its content would be lost before
        // anything was edited.
        EXPECT_EQ(fileBytes(), content) << "nothing written at set-up";
    }
}

} // namespace
