/*
 * Checks RudaRepository over an in-memory store. A typical test builds a World, writes records
 * through its second context and then calls open(), so the seeded rows are what the repository
 * reads first. Results are looked at from three sides: the snapshots the repository shows, the
 * store's save count, and records read back through a fresh context. A row seeded after open()
 * stays unknown to the repository until something makes it read the store again, and several tests
 * use such a row to tell a refresh from none.
 */
#include "VumoSync/repository/RudaRepository.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/support/NotificationCenter.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoSync/fake/MemoryRecordStore.h"
#include "VumoSync/records/Records.h"
#include "VumoSync/store/ModelContainer.h"
#include "VumoSync/store/ModelContext.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vumo;
using namespace vumo::sync;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

namespace {

// Date arithmetic here is in plain seconds: 7 * day is 604,800, with no calendar or summer-time
// step in it.
constexpr kit::TimeInterval day = 86'400;

// How often each notify signal fired.
struct SignalCounts {
    int todos = 0;
    int timers = 0;
    int shortcuts = 0;
    int noteText = 0;
    int noteHadConflict = 0;

    // Comparing this with 0 shows that no signal fired at all; comparing it with 1 beside a single
    // counter shows that the others stayed silent.
    int total() const { return todos + timers + shortcuts + noteText + noteHadConflict; }
};

// A store with the repository over it; `other` writes as another device whose changes reach the
// store without the repository being told.
struct World {
    // The order of these members matters: they are initialised from top to bottom, container takes
    // store, and other takes container.
    std::shared_ptr<MemoryRecordStore> store = std::make_shared<MemoryRecordStore>();
    std::shared_ptr<ModelContainer> container = std::make_shared<ModelContainer>(store);
    ModelContext other{container};
    kit::ManualClock clock;
    kit::NotificationCenter notifications;
    QTemporaryDir logFolder;
    // Log files go to a temporary folder that is removed with the World. This lambda and the
    // signal handlers in open() capture this, so a World has to stay at the address where it was
    // built.
    platform::DiagnosticsLog log{[] { return true; }, [this] { return std::optional(logFolder.path()); }};
    // Declared after the clock, the centre and the log it is given, so it is destroyed before
    // them.
    std::unique_ptr<RudaRepository> repository;
    SignalCounts notified;

    // Gives the repository a context of its own on the shared container. The handlers are
    // connected after construction, so signals sent while constructing are not counted and
    // notified starts at zero. A second call replaces the repository but keeps the counts.
    RudaRepository& open() {
        repository = std::make_unique<RudaRepository>(std::make_shared<ModelContext>(container),
                                                      QStringLiteral("Desk"), clock, notifications, &log);
        auto* r = repository.get();
        QObject::connect(r, &RudaRepository::todosChanged, [this] { ++notified.todos; });
        QObject::connect(r, &RudaRepository::timersChanged, [this] { ++notified.timers; });
        QObject::connect(r, &RudaRepository::shortcutsChanged, [this] { ++notified.shortcuts; });
        QObject::connect(r, &RudaRepository::noteTextChanged, [this] { ++notified.noteText; });
        QObject::connect(r, &RudaRepository::noteHadConflictChanged, [this] { ++notified.noteHadConflict; });
        return *r;
    }

    // Saved one at a time, so the store's order is the order given.
    void seed(const std::vector<std::shared_ptr<Record>>& records) {
        for (const auto& record : records) {
            other.insert(record);
            // save() returns an optional error, so an empty one means success. A failing assertion
            // leaves seed() but not the test that called it, which goes on with fewer records.
            ASSERT_FALSE(other.save().has_value());
        }
    }

    // Builds the record without storing it; seed() does that. An age of 2 * day gives a creation
    // date two days before the manual clock's now. A done to-do has no completion date unless one
    // is passed.
    std::shared_ptr<SyncedTodo> todo(const QString& title, bool isDone = false, bool isFavorite = false,
                                     kit::TimeInterval age = 0, std::optional<kit::Date> completedAt = {}) {
        return std::make_shared<SyncedTodo>(kit::Uuid::random(), title, isDone, isFavorite, clock.now() - age,
                                            completedAt, 0, QStringLiteral("Laptop"));
    }

    // Reads through a context made for this call, so the result shows what reached the store and
    // not what the repository still holds unsaved. That context is gone on return, so read the
    // records' own values and not their relations.
    template <typename R>
    std::vector<std::shared_ptr<R>> stored() {
        ModelContext fresh{container};
        return std::get<0>(fresh.fetch<R>());
    }

    QStringList logLines() const { return log.recentLines(100); }
};

// Keeps the order of the snapshots, so one comparison checks both the content and the sorting.
QStringList titles(const std::vector<TodoSnapshot>& todos) {
    QStringList result;
    for (const auto& todo : todos) {
        result << todo.title;
    }
    return result;
}

} // namespace

TEST(RudaRepositoryTest, SortsOpenFavouriteNewestWithTiesInStoreOrder) {
    struct Row {
        std::string name;
        // title, done, favourite, age in days; in the store's order
        std::vector<std::tuple<QString, bool, bool, int>> todos;
        QStringList expected;
    };
    // The first rows set one key against the next: an open to-do five days old comes before a done
    // favourite of today, and a favourite 365 days old before a plain one of today. So being open
    // outranks being a favourite, which outranks age.
    const std::vector<Row> rows = {
        {"open before done favourite",
         {{"done fav", true, true, 0}, {"open", false, false, 5}},
         {"open", "done fav"}},
        {"favourite of last year before today's",
         {{"today", false, false, 0}, {"last year", false, true, 365}},
         {"last year", "today"}},
        {"newest first",
         {{"old", false, false, 3}, {"new", false, false, 1}, {"mid", false, false, 2}},
         {"new", "mid", "old"}},
        {"done ones newest first too",
         {{"d old", true, false, 3}, {"d new", true, false, 1}},
         {"d new", "d old"}},
        {"equal keys keep the store's order",
         {{"d1", true, false, 1},
          {"o1", false, false, 1},
          {"d2", true, false, 1},
          {"o2", false, false, 1},
          {"o3", false, false, 1}},
         {"o1", "o2", "o3", "d1", "d2"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        World world;
        for (const auto& [title, done, favourite, age] : row.todos) {
            // Seeding one by one fixes the store order that the row of equal keys needs: d1, o1,
            // d2, o2, o3 go in with the same age and must come out as o1, o2, o3, d1, d2, so the
            // sort has to leave equal items in their order.
            world.seed({world.todo(title, done, favourite, age * day)});
        }
        // Opened after seeding, so this is the list from the repository's first read, without any
        // refresh.
        EXPECT_EQ(titles(world.open().todos()), row.expected);
    }
}

TEST(RudaRepositoryTest, TrimsWhiteSpaceAndLineBreaksOfNewAndRenamedTitles) {
    struct Row {
        QString typed;
        std::optional<QString> stored; // none: nothing is added and the old title stays
    };
    // Only the ends are trimmed: the double space in "Buy  bread" and the no-break space U+00A0
    // inside a title stay. The Unicode breaks and spaces U+2028, U+2029, U+3000 and U+0085 count
    // at the ends too, and a title made of nothing else is treated as empty.
    const std::vector<Row> rows = {
        {QStringLiteral("  Milk\n"), QStringLiteral("Milk")},
        {QStringLiteral("\t\r\nBuy  bread \r\n"), QStringLiteral("Buy  bread")},
        {QStringLiteral("\u2028Call\u00A0Ann\u2029\u3000"), QStringLiteral("Call\u00A0Ann")},
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral("\n\n"), std::nullopt},
        {QStringLiteral("\u2028\u0085"), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed.toStdString());
        World world;
        auto& repository = world.open();
        // Taken after open(), so a save made during set-up would not be counted against addTodo().
        const int savesBefore = world.store->saveCount();
        repository.addTodo(row.typed);
        if (row.stored) {
            ASSERT_THAT(repository.todos(), SizeIs(1));
            EXPECT_EQ(repository.todos()[0].title, *row.stored);
            // The stored title is checked apart from the shown one, which could be trimmed while
            // the saved text was not.
            EXPECT_EQ(world.stored<SyncedTodo>()[0]->title(), *row.stored);
        } else {
            EXPECT_THAT(repository.todos(), IsEmpty());
            EXPECT_EQ(world.store->saveCount(), savesBefore);
        }

        // Renaming gets a World of its own, so the to-do added above cannot be the one at index 0.
        World renaming;
        renaming.seed({renaming.todo(QStringLiteral("Old"))});
        auto& renamer = renaming.open();
        renamer.renameTodo(renamer.todos()[0].id, row.typed);
        // When the typed text trims to nothing, the expected title falls back to "Old": such a
        // rename is dropped and does not clear the title.
        EXPECT_EQ(renamer.todos()[0].title, row.stored.value_or(QStringLiteral("Old")));
    }
}

TEST(RudaRepositoryTest, OperationsOnUnknownIdsWriteAndRefreshNothing) {
    const std::vector<std::pair<std::string, std::function<void(RudaRepository&, kit::Uuid)>>> operations = {
        {"toggle", [](RudaRepository& r, kit::Uuid id) { r.toggleTodo(id); }},
        {"rename", [](RudaRepository& r, kit::Uuid id) { r.renameTodo(id, QStringLiteral("New")); }},
        {"favourite", [](RudaRepository& r, kit::Uuid id) { r.favoriteTodo(id); }},
        {"delete to-do", [](RudaRepository& r, kit::Uuid id) { r.deleteTodo(id); }},
        {"remove timer", [](RudaRepository& r, kit::Uuid id) { r.removeTimer(id); }},
        {"remove shortcut", [](RudaRepository& r, kit::Uuid id) { r.removeShortcut(id); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        World world;
        // A to-do, a timer and a shortcut are present, so an operation that hit some other record
        // after failing to find its id would have something to change, and the save count would
        // show it.
        world.seed({world.todo(QStringLiteral("Kept")),
                    std::make_shared<SyncedTimer>(kit::Uuid::random(), QStringLiteral("Tea"), 180, 0),
                    std::make_shared<SyncedShortcut>(kit::Uuid::random(), QStringLiteral("Lights"),
                                                     std::nullopt, QStringLiteral("bolt"), std::nullopt, 0)});
        auto& repository = world.open();
        // A change the repository was not told of: any refresh would show it.
        world.seed({world.todo(QStringLiteral("Unseen"))});
        const int savesBefore = world.store->saveCount();

        operation(repository, kit::Uuid::random());

        EXPECT_EQ(world.store->saveCount(), savesBefore);
        EXPECT_EQ(world.notified.total(), 0);
        EXPECT_EQ(titles(repository.todos()), QStringList{QStringLiteral("Kept")});
    }
}

TEST(RudaRepositoryTest, ToggleSetsAndClearsTheCompletionDate) {
    World world;
    auto& repository = world.open();
    repository.addTodo(QStringLiteral("Milk"));
    const auto id = repository.todos()[0].id;
    // Goes back to the store on each call, because the checks below are about the date that was
    // saved; the repository's own list is asked for isDone.
    const auto completedAt = [&] { return world.stored<SyncedTodo>()[0]->completedAt(); };

    // The clock moves before each toggle, so a date left over from an earlier toggle cannot pass
    // for the new one.
    world.clock.advance(60);
    const kit::Date first = world.clock.now();
    repository.toggleTodo(id);
    EXPECT_TRUE(repository.todos()[0].isDone);
    EXPECT_EQ(completedAt(), first);

    world.clock.advance(60);
    repository.toggleTodo(id);
    EXPECT_FALSE(repository.todos()[0].isDone);
    EXPECT_EQ(completedAt(), std::nullopt);

    world.clock.advance(60);
    repository.toggleTodo(id);
    EXPECT_EQ(completedAt(), world.clock.now());
    // The second completion gets a date of its own, 120 seconds after the first, and not the old
    // one brought back.
    EXPECT_NE(completedAt(), first);
}

TEST(RudaRepositoryTest, RenamingToTheSameTrimmedTextSavesNothing) {
    World world;
    world.seed({world.todo(QStringLiteral("Milk"))});
    auto& repository = world.open();
    const auto id = repository.todos()[0].id;
    world.seed({world.todo(QStringLiteral("Unseen"))});
    const int savesBefore = world.store->saveCount();

    // Trimmed, this equals the current title, so the rename ends without a save and without a
    // refresh; a refresh would have found "Unseen" and raised the signal.
    repository.renameTodo(id, QStringLiteral(" Milk\n"));
    EXPECT_EQ(world.store->saveCount(), savesBefore);
    EXPECT_EQ(world.notified.todos, 0);

    repository.renameTodo(id, QStringLiteral("Oat milk"));
    EXPECT_EQ(world.store->saveCount(), savesBefore + 1);
    // "Unseen" turning up shows that a rename that is saved also reads the store again. Both
    // to-dos have the same creation date, so store order puts "Oat milk" first.
    EXPECT_THAT(titles(repository.todos()), ElementsAre("Oat milk", "Unseen"));
}

TEST(RudaRepositoryTest, ANewShortcutAfterARemovalMayShareASortIndexAndFollowsInStoreOrder) {
    World world;
    auto& repository = world.open();
    for (const auto* name : {"A", "B", "C"}) {
        repository.addShortcut(QString::fromLatin1(name), QStringLiteral("sparkles"));
    }
    // Removing B does not renumber the rest: A keeps index 0 and C keeps 2. The next shortcut is
    // expected to get 2, the number of shortcuts left, and so ties with C.
    repository.removeShortcut(repository.shortcuts()[1].id);
    repository.addShortcut(QStringLiteral("A"), QStringLiteral("star"));

    QStringList names;
    for (const auto& shortcut : repository.shortcuts()) {
        names << shortcut.shortcutName;
    }
    // Two shortcuts named "A" may stand side by side, as the name is not a key. The tie at index 2
    // is settled by store order, which puts C before the later A.
    EXPECT_THAT(names, ElementsAre("A", "C", "A"));
    std::vector<std::int64_t> indices;
    for (const auto& shortcut : world.stored<SyncedShortcut>()) {
        indices.push_back(shortcut->sortIndex());
    }
    EXPECT_THAT(indices, ElementsAre(0, 2, 2));
}

TEST(RudaRepositoryTest, ShortcutDisplayNamePrefersAnyCustomName) {
    ShortcutSnapshot shortcut{kit::Uuid::random(), QStringLiteral("Lights"), std::nullopt, {}, {}};
    EXPECT_EQ(shortcut.displayName(), "Lights");
    // QString() is a null string, but the optional now holds a value. That is enough to count as a
    // custom name, so the display name is empty and does not fall back to "Lights".
    shortcut.customName = QString();
    EXPECT_EQ(shortcut.displayName(), "");
}

TEST(RudaRepositoryTest, ArchivesOnlyDoneToDosCompletedMoreThanTheGivenDaysAgo) {
    World world;
    const kit::Date now = world.clock.now();
    // The limit is 7 * 86,400 = 604,800 seconds. A to-do completed exactly that long ago stays,
    // and one completed 604,801 seconds ago goes. All four were created 30 days ago, so the
    // creation date cannot be what decides.
    world.seed({world.todo(QStringLiteral("exactly a week"), true, false, 30 * day, now - 7 * day),
                world.todo(QStringLiteral("a second more"), true, false, 30 * day, now - 7 * day - 1),
                world.todo(QStringLiteral("open"), false, false, 30 * day),
                world.todo(QStringLiteral("done, no date"), true, false, 30 * day)});
    auto& repository = world.open();
    const int savesBefore = world.store->saveCount();

    // The result is the number archived. An open to-do and a done one without a completion date
    // are passed over, however old they are.
    EXPECT_EQ(repository.archiveExpired(7, now), 1);
    EXPECT_EQ(world.store->saveCount(), savesBefore + 1);
    EXPECT_THAT(titles(repository.todos()), ElementsAre("open", "exactly a week", "done, no date"));

    // Nothing is left past the limit, so the second run returns 0 and must not cost a save.
    EXPECT_EQ(repository.archiveExpired(7, now), 0);
    EXPECT_EQ(world.store->saveCount(), savesBefore + 1);
}

TEST(RudaRepositoryTest, RefreshNotifiesOnlyWhatChanged) {
    World world;
    world.seed({world.todo(QStringLiteral("Milk")),
                std::make_shared<SyncedShortcut>(kit::Uuid::random(), QStringLiteral("Lights"), std::nullopt,
                                                 QStringLiteral("bolt"), std::nullopt, 0)});
    auto& repository = world.open();

    // Both calls read the store again and find the same records. A signal has to come from a
    // difference, not from the reading.
    repository.refresh();
    repository.reloadFromStore();
    EXPECT_EQ(world.notified.total(), 0);

    world.seed({std::make_shared<SyncedTimer>(kit::Uuid::random(), QStringLiteral("Tea"), 180, 0)});
    // World's centre is built without a delivery function, and the new timer is there on the next
    // line, so here the notice is delivered within send().
    world.container->remoteChanges().send();
    EXPECT_EQ(world.notified.timers, 1);
    EXPECT_EQ(world.notified.total(), 1);
    EXPECT_THAT(repository.timers(), SizeIs(1));
}

TEST(RudaRepositoryTest, RemoteChangesWaitForTheDeliveryAndAreIgnoredAfterStopAndAfterTheRepositoryIsGone) {
    // The application's centre delivers through the main loop, so a notice can be queued while the
    // repository stops or goes away.
    std::vector<std::function<void()>> queued;
    // Exchanging the queue for an empty one first means each notice runs once, and one queued
    // during delivery waits for the next round instead of growing the vector being walked.
    const auto deliverQueued = [&] {
        for (auto& notice : std::exchange(queued, {})) {
            notice();
        }
    };
    World world;
    // This centre only stores each notice, so the test decides when delivery happens.
    kit::NotificationCenter centre{
        [&](std::function<void()> notice) { queued.push_back(std::move(notice)); }};
    // Built by hand and not with open(), because it needs the queueing centre in place of World's.
    auto repository = std::make_unique<RudaRepository>(std::make_shared<ModelContext>(world.container),
                                                       QStringLiteral("Desk"), world.clock, centre);
    world.seed({world.todo(QStringLiteral("Remote"))});

    // The writer is still at work when it sends; the re-read comes with the delivery.
    world.container->remoteChanges().send();
    EXPECT_THAT(repository->todos(), IsEmpty());
    deliverQueued();
    EXPECT_THAT(repository->todos(), SizeIs(1));

    world.seed({world.todo(QStringLiteral("Later"))});
    world.container->remoteChanges().send();
    // One notice is queued before stop() and one is sent after it. Neither may cause a read, so
    // the list stays at one to-do, without "Later".
    repository->stop();
    world.container->remoteChanges().send();
    deliverQueued();
    EXPECT_THAT(repository->todos(), SizeIs(1));

    auto other = std::make_unique<RudaRepository>(std::make_shared<ModelContext>(world.container),
                                                  QStringLiteral("Desk"), world.clock, centre);
    world.container->remoteChanges().send();
    // The same pattern with destruction in place of stop(): the notice sent before is still queued
    // when its repository is gone.
    other.reset();
    world.container->remoteChanges().send();
    deliverQueued();
    SUCCEED(); // the sanitizers catch any use of the gone repository
}

TEST(RudaRepositoryTest, AFailedSaveIsTracedShownAsUnsavedAndTriedAgainOnReloadAndRemoteChanges) {
    struct Row {
        std::string name;
        bool retryFails;
        bool byRemoteChange; // else by reloadFromStore()
    };
    // Crosses two choices: whether the retry fails, and which of the two triggers sets it off.
    const std::vector<Row> rows = {
        {"retry on reload succeeds", false, false},
        {"retry on remote change succeeds", false, true},
        {"retry on reload fails", true, false},
        {"retry on remote change fails", true, true},
    };
    const QString secret = QStringLiteral("Surprise party for Ann");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        World world;
        auto& repository = world.open();
        // Armed after open(), so the save made by addTodo() is the one that fails.
        world.store->failNextSave();
        repository.addTodo(secret);

        // The unsaved change is shown meanwhile.
        EXPECT_EQ(titles(repository.todos()), QStringList{secret});
        ASSERT_THAT(world.logLines(), SizeIs(1));
        EXPECT_THAT(world.logLines()[0].toStdString(), HasSubstr("add to-do"));
        EXPECT_THAT(world.logLines()[0].toStdString(), HasSubstr("could not be written"));

        if (row.retryFails) {
            // An armed failure covers a single save, so it has to be armed again for the retry to
            // fail as well.
            world.store->failNextSave();
        }
        if (row.byRemoteChange) {
            world.container->remoteChanges().send();
        } else {
            repository.reloadFromStore();
        }

        // A failed try keeps it pending, still shown and said to be unsaved.
        EXPECT_EQ(titles(repository.todos()), QStringList{secret});
        // stored() has its own context, so 0 means that the to-do still lives in the repository
        // alone, and 1 that the retry wrote it.
        EXPECT_THAT(world.stored<SyncedTodo>(), SizeIs(row.retryFails ? 0 : 1));
        EXPECT_EQ(repository.saveProblem(RecordKind::todo).has_value(), row.retryFails);
        const auto lines = world.logLines();
        // A retry that fails adds a second line, while one that succeeds adds none.
        EXPECT_THAT(lines, SizeIs(row.retryFails ? 2 : 1));
        // The log may name the operation but must not carry the user's text, so a word from the
        // title is looked for in each line.
        for (const auto& line : lines) {
            EXPECT_THAT(line.toStdString(), Not(HasSubstr("Surprise")));
        }
    }
}
