/*
 * Runs the duplicate removal against an in-memory record store and checks which of the records
 * sharing a uuid is left, what the summary counts, how often the store is saved and what the
 * change log says. The table tests turn labels into records, save them in the given order and run
 * one pass; the result is read back through a new context, so it shows what was saved. Two further
 * tests cover the hand-over of revisions between notes and passes that fail. Store order matters,
 * as it settles ties.
 */
#include "VumoSync/dedupe/Deduplicator.h"
#include "VumoSync/fake/MemoryRecordStore.h"
#include "VumoSync/records/Records.h"
#include "VumoSync/store/ModelContainer.h"
#include "VumoSync/store/ModelContext.h"

#include <QStringList>

#include <gmock/gmock.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace deduplicator_test {

using namespace vumo;
using namespace vumo::sync;
using ::testing::UnorderedElementsAreArray;

namespace {

using Summary = Deduplicator::Summary;

const kit::Date start = kit::Date::fromSecondsSince1970(1'800'000'000);

// Rows named by a label and grouped by a letter: rows with the same letter share one uuid.
struct Seeded {
    char group;
    QString label;
};

// Contexts made from the one container share the store behind it: what one saves, a later one can
// fetch. The container is built from the store, so it has to stay declared after it.
struct Store {
    std::shared_ptr<MemoryRecordStore> store = std::make_shared<MemoryRecordStore>();
    std::shared_ptr<ModelContainer> container = std::make_shared<ModelContainer>(store);
    std::map<char, kit::Uuid> uuids;

    // The first call for a letter stores a random uuid and later calls return that one, so 'a'
    // twice gives two rows with the same uuid.
    kit::Uuid uuid(char group) { return uuids.try_emplace(group, kit::Uuid::random()).first->second; }

    // Saved one at a time, so the store's order is the order given.
    void seed(const std::vector<std::shared_ptr<Record>>& records) {
        ModelContext writer{container};
        for (const auto& record : records) {
            writer.insert(record);
            ASSERT_FALSE(writer.save().has_value());
        }
    }

    StoreResult<Summary> run() {
        // A context per call, so deletions still pending in another context have no part in this
        // pass.
        ModelContext context{container};
        return Deduplicator::run(context);
    }

    template <typename R, typename Label>
    std::vector<QString> labels(Label label) {
        ModelContext fresh{container};
        std::vector<QString> result;
        // Held in a variable because std::get on a temporary variant gives a reference into it,
        // which a loop directly over it would leave dangling before C++23. A failed fetch makes
        // std::get throw.
        const auto records = std::get<0>(fresh.fetch<R>());
        for (const auto& record : records) {
            result.push_back(label(*record));
        }
        return result;
    }
};

struct Row {
    std::string name;
    std::vector<Seeded> rows;
    std::vector<QString> survivors;
};

// Runs every row on a store of its own; `make` builds the records for one seeded row, the row itself
// first.
template <typename R, typename Make, typename Label>
void checkKind(const std::vector<Row>& rows, Make make, Label label, int Summary::*count) {
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Store store;
        std::vector<std::shared_ptr<Record>> records;
        for (const auto& seeded : row.rows) {
            for (auto& record : make(store.uuid(seeded.group), seeded.label)) {
                records.push_back(std::move(record));
            }
        }
        store.seed(records);
        const int savesBefore = store.store->saveCount();
        const auto logged = std::get<0>(store.store->changesAfter(0));
        // Marks the end of the seeding in the change log, so that only entries of the pass are
        // looked at below.
        const std::int64_t sequenceBefore = logged.empty() ? 0 : logged.back().sequence;

        const auto result = store.run();
        ASSERT_TRUE(std::holds_alternative<Summary>(result));
        Summary expected;
        // Five rows with two survivors give 3. Only the counter picked by `count` is set, so a
        // removal booked under another kind fails the comparison too.
        expected.*count = static_cast<int>(row.rows.size() - row.survivors.size());
        EXPECT_EQ(std::get<Summary>(result), expected);
        // All removals of a pass go into one save, and a pass that finds nothing must not save.
        EXPECT_EQ(store.store->saveCount(), savesBefore + (expected.isEmpty() ? 0 : 1));
        EXPECT_THAT(store.labels<R>(label), UnorderedElementsAreArray(row.survivors));
        // Each deleted row names its group's final survivor as the row kept in its place.
        ModelContext fresh{store.container};
        std::set<RecordName> survivors;
        const auto kept = std::get<0>(fresh.fetch<R>());
        for (const auto& survivor : kept) {
            survivors.insert(survivor->recordName());
        }
        // Read from the type of `fields()` without building a record. The filter below needs it so
        // that log entries of another kind, such as revisions, stay out of the count.
        constexpr RecordKind kind = std::decay_t<decltype(std::declval<R>().fields())>::kind;
        int removed = 0;
        const auto changes = std::get<0>(store.store->changesAfter(sequenceBefore));
        for (const auto& entry : changes) {
            if (entry.operation == ChangeLogEntry::Operation::remove && entry.kind == kind) {
                ++removed;
                // A row that won one comparison and lost the next isn't accepted: with "late 5 d",
                // "open 1 o" and "done 1 d", the entry for the late one can't name the open one.
                EXPECT_TRUE(entry.keptInstead && survivors.contains(*entry.keptInstead));
            }
        }
        EXPECT_EQ(removed, expected.*count);
    }
}

// Labels carry the values the preference looks at: "<label> <days after start> <o|d>" for to-dos,
// "<label> <sortIndex>" for timers and shortcuts, "<label> <revision count>" for notes.
int number(const QString& label, int part) {
    // Words count from 0: part 1 of "later 2 d" is 2. A word that is missing or isn't a number
    // gives 0.
    return label.split(u' ').value(part).toInt();
}

std::vector<std::shared_ptr<Record>> one(std::shared_ptr<Record> record) {
    return {std::move(record)};
}

} // namespace

// In the last row, "late 5 d" goes by its date although it is done, "open 1 o" loses to a done one
// of the same day, and "done2 1 d" ties with "done 1 d" but comes later in the store. That makes
// three removals; 'b' is alone and stays.
TEST(DeduplicatorTest, ToDosKeepTheEarliestCreatedThenTheDoneOne) {
    const std::vector<Row> rows = {
        {"no shared uuid", {{'a', "A 1 o"}, {'b', "B 1 o"}}, {"A 1 o", "B 1 o"}},
        {"earlier wins whatever its state", {{'a', "later 2 d"}, {'a', "earlier 1 o"}}, {"earlier 1 o"}},
        {"same date: done wins", {{'a', "open 1 o"}, {'a', "done 1 d"}}, {"done 1 d"}},
        {"all equal: first in store order", {{'a', "first 1 o"}, {'a', "second 1 o"}}, {"first 1 o"}},
        {"three on one uuid",
         {{'a', "late 5 d"}, {'a', "open 1 o"}, {'b', "other 9 o"}, {'a', "done 1 d"}, {'a', "done2 1 d"}},
         {"done 1 d", "other 9 o"}},
    };
    checkKind<SyncedTodo>(
        rows,
        [](kit::Uuid uuid, const QString& label) {
            return one(std::make_shared<SyncedTodo>(uuid, label, label.endsWith(u'd'), false,
                                                    start + number(label, 1) * 86'400.0, std::nullopt, 0,
                                                    "Desk"));
        },
        [](const SyncedTodo& todo) { return todo.title(); }, &Summary::todos);
}

// In "groups apart", 'a' has 1 and 0 and keeps "C 0", while 'b' has 1 and 2 and keeps "B 1": the
// index is compared within a uuid, not across the store.
TEST(DeduplicatorTest, TimersAndShortcutsKeepTheSmallestSortIndex) {
    const std::vector<Row> rows = {
        {"no shared uuid", {{'a', "A 3"}, {'b', "B 3"}}, {"A 3", "B 3"}},
        {"smaller wins", {{'a', "A 4"}, {'a', "B 2"}}, {"B 2"}},
        {"first of the smallest", {{'a', "A 4"}, {'a', "B 2"}, {'a', "C 2"}}, {"B 2"}},
        {"groups apart", {{'a', "A 1"}, {'b', "B 1"}, {'a', "C 0"}, {'b', "D 2"}}, {"C 0", "B 1"}},
    };
    checkKind<SyncedTimer>(
        rows,
        [](kit::Uuid uuid, const QString& label) {
            return one(std::make_shared<SyncedTimer>(uuid, label, 60, number(label, 1)));
        },
        [](const SyncedTimer& timer) { return timer.label(); }, &Summary::timers);
    checkKind<SyncedShortcut>(
        rows,
        [](kit::Uuid uuid, const QString& label) {
            return one(std::make_shared<SyncedShortcut>(uuid, label, std::nullopt, "bolt", std::nullopt,
                                                        number(label, 1)));
        },
        [](const SyncedShortcut& shortcut) { return shortcut.shortcutName(); }, &Summary::shortcuts);
}

TEST(DeduplicatorTest, NotesKeepTheOneWithMostRevisions) {
    const std::vector<Row> rows = {
        {"more revisions win", {{'a', "one 1"}, {'a', "three 3"}}, {"three 3"}},
        {"same count: first in store order", {{'a', "first 2"}, {'a', "second 2"}}, {"first 2"}},
        {"none against one", {{'a', "empty 0"}, {'a', "one 1"}, {'a', "also one 1"}}, {"one 1"}},
    };
    checkKind<SyncedNote>(
        rows,
        [](kit::Uuid uuid, const QString& label) {
            auto note = std::make_shared<SyncedNote>(uuid, label, start);
            // The note comes before its revisions because seeding saves record by record, and a
            // revision refers to its note.
            std::vector<std::shared_ptr<Record>> records{note};
            for (int i = 0; i < number(label, 1); ++i) {
                auto revision = std::make_shared<SyncedNoteRevision>(kit::Uuid::random(), label, start,
                                                                     QString::number(i));
                revision->setNote(note);
                records.push_back(revision);
            }
            return records;
        },
        [](const SyncedNote& note) { return note.title(); }, &Summary::notes);
}

// Both notes have three revisions, so "kept" stays as the first in the store. Device A: 5 against
// 2 keeps "a kept"; device B: 5 against 9 takes "b newer"; C exists only on the kept note and D
// only on the loser, so both stay. Six revisions become four.
TEST(DeduplicatorTest, ALosingNoteHandsOverTheLatestRevisionOfEachDevice) {
    Store store;
    const kit::Uuid id = store.uuid('n');
    const auto kept = std::make_shared<SyncedNote>(id, "kept", start);
    const auto loser = std::make_shared<SyncedNote>(id, "loser", start);
    store.seed({kept, loser});
    struct Written {
        std::shared_ptr<SyncedNote> note;
        const char* device;
        const char* text;
        double editedAt;
    };
    const std::vector<Written> written = {
        {kept, "A", "a kept", 5},   {kept, "B", "b kept", 5}, {kept, "C", "c", 1},
        {loser, "B", "b newer", 9}, {loser, "D", "d", 1},     {loser, "A", "a older", 2},
    };
    {
        ModelContext writer{store.container};
        for (const auto& w : written) {
            auto note = std::get<0>(writer.fetch<SyncedNote>(id));
            // The fetch by uuid returns both notes in store order, so index 0 is "kept" and 1 is
            // "loser". The pointer in `w` only picks the index; the revision is tied to the note
            // this writer fetched.
            const auto& owner = note[w.note == kept ? 0 : 1];
            auto revision = std::make_shared<SyncedNoteRevision>(kit::Uuid::random(), w.text,
                                                                 start + w.editedAt, w.device);
            revision->setNote(owner);
            writer.insert(revision);
        }
        ASSERT_FALSE(writer.save().has_value());
    }

    const auto result = store.run();
    ASSERT_TRUE(std::holds_alternative<Summary>(result));
    // By position: to-dos, notes, timers, shortcuts. The two revisions dropped along the way
    // aren't counted.
    EXPECT_EQ(std::get<Summary>(result), (Summary{0, 1, 0, 0}));

    ModelContext fresh{store.container};
    const auto notes = std::get<0>(fresh.fetch<SyncedNote>());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->title(), "kept");
    std::vector<QString> texts;
    for (const auto& revision : notes[0]->revisions()) {
        texts.push_back(revision->text());
    }
    EXPECT_THAT(texts, UnorderedElementsAreArray({"a kept", "b newer", "c", "d"}));
    // Counts revisions across the store, which shows that the two older ones were deleted and not
    // just cut off from the note.
    EXPECT_EQ(std::get<0>(fresh.fetch<SyncedNoteRevision>()).size(), 4u);
}

TEST(DeduplicatorTest, AFailedFetchStopsThePassAndNothingIsSaved) {
    Store store;
    const kit::Uuid shared = store.uuid('x');
    store.seed({std::make_shared<SyncedTodo>(shared, "t1", false, false, start, std::nullopt, 0, "Desk"),
                std::make_shared<SyncedTodo>(shared, "t2", false, false, start, std::nullopt, 0, "Desk"),
                std::make_shared<SyncedTimer>(shared, "timer 1", 60, 0),
                std::make_shared<SyncedTimer>(shared, "timer 2", 60, 0)});
    const int savesBefore = store.store->saveCount();

    // Not `store.run()`, because this context is needed afterwards to look at the deletions still
    // pending in it.
    ModelContext context{store.container};
    // Notes come after to-dos and before timers in a pass, so a failure here stops it halfway.
    store.store->failFetch(RecordKind::note);
    ASSERT_TRUE(std::holds_alternative<StoreError>(Deduplicator::run(context)));
    store.store->failFetch(RecordKind::note, false);
    EXPECT_EQ(store.store->saveCount(), savesBefore);
    // The to-do deletion made before the failure stays pending; the timers were never reached.
    EXPECT_EQ(std::get<0>(context.fetch<SyncedTodo>()).size(), 1u);
    EXPECT_EQ(std::get<0>(context.fetch<SyncedTimer>()).size(), 2u);

    store.store->failNextSave();
    EXPECT_TRUE(std::holds_alternative<StoreError>(store.run()));

    // Neither failed pass saved anything, so a new context still finds both pairs and removes one
    // to-do and one timer.
    const auto repaired = store.run();
    ASSERT_TRUE(std::holds_alternative<Summary>(repaired));
    EXPECT_EQ(std::get<Summary>(repaired), (Summary{1, 0, 1, 0}));
}

} // namespace deduplicator_test
