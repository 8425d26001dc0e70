/*
 * Runs SqliteRecordStore against a real database file in a temporary folder. The tests save change
 * sets and read back rows, the change log and the mirror state, often through another store opened
 * on the same file, so that what is checked is what the file holds. Some also reach the file
 * through SQLite itself, to give it the shape of an earlier store, to move its last stamp ahead or
 * to ask for a query plan. Record names are made from small numbers so that their order is known,
 * and stamps are either given or left to the store.
 */
#include "VumoSync/store/SqliteRecordStore.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>

namespace vumo::sync {
namespace {

// Pads n with zeros to twelve digits in the last group, so name(12) ends in 000000000012 and names
// sort as their numbers do. n must not be negative, as a minus sign would make the text no valid
// UUID and the result is dereferenced without a check.
RecordName name(int n) {
    return *kit::Uuid::fromString(
        QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')).toStdString());
}

// Unwraps a result. An error is reported with the store's own message, and an empty T is returned
// so that the caller can go on. For open() that is a null pointer, which is why tests assert the
// store before they use it.
template <typename T>
T valueOf(StoreResult<T> result) {
    if (const auto* error = std::get_if<StoreError>(&result)) {
        ADD_FAILURE() << error->message.toStdString();
        return T{};
    }
    return std::get<T>(std::move(result));
}

// A stamp that is given is kept as it is, and without one the store chooses. Tests that need a
// fixed order among rows pass it.
ChangeSet::Insert insertOf(RecordName recordName, RecordFields fields,
                           std::optional<std::int64_t> stamp = {}) {
    return {recordName, std::move(fields), stamp};
}

// The default uuid is drawn anew on each call, so two to-dos share one only when it is passed in,
// as the test of the uuid filter does.
TodoFields todo(QString title = {}, kit::Uuid uuid = kit::Uuid::random()) {
    TodoFields fields;
    fields.title = std::move(title);
    fields.uuid = uuid;
    return fields;
}

// With recordChanges false the rows are written but nothing goes into the change log, as for
// writes made by the mirror itself.
ChangeSet changeSet(std::vector<ChangeSet::Insert> inserts, std::vector<ChangeSet::Update> updates,
                    std::vector<ChangeSet::Delete> deletes, bool recordChanges = true) {
    return {std::move(inserts), std::move(updates), std::move(deletes), recordChanges, std::nullopt};
}

ChangeSet inserting(std::vector<ChangeSet::Insert> inserts) {
    return changeSet(std::move(inserts), {}, {});
}

// Keeps the order of the rows, so comparing the result checks the order of a fetch as well as its
// content.
std::vector<RecordName> namesOf(const std::vector<StoredRow>& rows) {
    std::vector<RecordName> names;
    for (const StoredRow& row : rows) {
        names.push_back(row.name);
    }
    return names;
}

// GoogleTest makes a new fixture object for each test, so each one starts with an empty folder and
// no store file.
class SqliteRecordStoreTest : public ::testing::Test {
protected:
    // Each call opens a further store on the same path. That is how tests look at what a save left
    // in the file, and how two stores come to work on it side by side.
    std::shared_ptr<SqliteRecordStore> open() { return valueOf(SqliteRecordStore::open(m_path)); }

    // Writes to the file behind the store's back, as another program could.
    void execute(const char* sql) {
        sqlite3* db = nullptr;
        // SQLITE_OPEN_CREATE is left out, so a missing file is an error and not a new empty
        // database. A store must have been opened on the path before. A failing assertion leaves
        // this helper but not the test.
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    // How SQLite answers `query` on the file, one step of its plan a line.
    QString planOf(const char* query) {
        sqlite3* db = nullptr;
        sqlite3_stmt* statement = nullptr;
        QStringList steps;
        if (sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
                SQLITE_OK &&
            sqlite3_prepare_v2(db, (std::string("EXPLAIN QUERY PLAN ") + query).c_str(), -1, &statement,
                               nullptr) == SQLITE_OK) {
            // EXPLAIN QUERY PLAN describes the query without running it, so the question marks in
            // the query can stay unbound.
            while (sqlite3_step(statement) == SQLITE_ROW) {
                // Column 3 of a plan row is the readable detail, which names the table and any
                // index used. The columns before it are numbers for the plan's tree.
                steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)));
            }
        }
        // statement stays null when either the open or the prepare failed. Finalising and closing
        // accept null, so the clean-up below runs the same way in each case.
        EXPECT_NE(statement, nullptr) << sqlite3_errmsg(db);
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return steps.join('\n');
    }

    QTemporaryDir m_dir;
    // Declared after m_dir because it is built from it. A test may set another path before its
    // first open().
    QString m_path = m_dir.filePath(QStringLiteral("Vumo.store"));
};

TEST_F(SqliteRecordStoreTest, KeepsEveryKindWithAndWithoutItsOptionalValuesAcrossAReopen) {
    // Quarter and half seconds are exact in binary floating point, so the dates can be compared
    // for equality after the round trip.
    const kit::Date when = kit::Date::fromSecondsSince1970(1'781'000'123.25);
    // Each kind comes twice, once filled in and once with its defaults. The values sit at edges:
    // quotes and an emoji, a negative sort index, the largest 64-bit integer, and a text input
    // that is set but empty and must not come back as absent. The revision refers to the note in
    // name(3), which stands before it.
    const std::vector<StoredRow> rows{
        {name(1), 1,
         TodoFields{.uuid = kit::Uuid::random(),
                    .title = QStringLiteral("Buy “oat” milk 🥛"),
                    .isDone = true,
                    .isFavorite = true,
                    .createdAt = when,
                    .completedAt = when + 90.5,
                    .sortIndex = -4,
                    .deviceID = QStringLiteral("laptop")}},
        {name(2), 2, TodoFields{}},
        {name(3), 3, NoteFields{.title = QStringLiteral("Scratch"), .updatedAt = when}},
        {name(4), 4, NoteFields{}},
        {name(5), 5,
         NoteRevisionFields{.text = QStringLiteral("line one\nline two\tünï"),
                            .editedAt = when,
                            .deviceID = QStringLiteral("desk"),
                            .note = name(3)}},
        {name(6), 6, NoteRevisionFields{}},
        {name(7), 7,
         TimerFields{.label = QStringLiteral("Tea"),
                     .total = 180.75,
                     .sortIndex = std::numeric_limits<std::int64_t>::max()}},
        {name(8), 8, TimerFields{}},
        {name(9), 9,
         ShortcutFields{.shortcutName = QStringLiteral("Send Mail"),
                        .customName = QStringLiteral("Mail"),
                        .symbol = QStringLiteral("envelope"),
                        .textInput = QStringLiteral(""),
                        .sortIndex = 2}},
        {name(10), 10, ShortcutFields{}},
    };
    ChangeSet changes;
    for (const StoredRow& row : rows) {
        changes.inserts.push_back(insertOf(row.name, row.fields, row.stamp));
    }
    // The store that saves is a temporary, let go at the end of this statement. The fetches below
    // go through a newly opened one.
    ASSERT_EQ(open()->save(changes), std::nullopt);

    const auto store = open();
    ASSERT_TRUE(store);
    // A new kind needs rows in the list above, since without them two empty lists would be
    // compared here. The stamps rise from 1 to 10 in list order, so the filtered rows already
    // stand in the order fetch() returns.
    for (const RecordKind kind : kit::allCases<RecordKind>()) {
        std::vector<StoredRow> expected;
        std::copy_if(rows.begin(), rows.end(), std::back_inserter(expected),
                     [&](const StoredRow& row) { return kindOf(row.fields) == kind; });
        EXPECT_EQ(valueOf(store->fetch(kind, std::nullopt)), expected) << kit::rawValue(kind);
    }
}

TEST_F(SqliteRecordStoreTest, FetchesInStampThenNameOrderAndFiltersByUuid) {
    const kit::Uuid shared = kit::Uuid::random();
    const auto store = open();
    ASSERT_TRUE(store);
    // Local stamps (microseconds now) come after the small remote ones; equal stamps go by name.
    ASSERT_EQ(store->save(inserting({insertOf(name(4), todo({}, shared)), insertOf(name(1), TodoFields{}, 30),
                                     insertOf(name(3), todo({}, shared), 10),
                                     insertOf(name(2), todo({}, shared), 10)})),
              std::nullopt);
    // Saved later and without a stamp, so it must get a higher one than name(4) and come last.
    ASSERT_EQ(store->save(inserting({insertOf(name(5), TodoFields{})})), std::nullopt);

    // Traced: stamp 10 for names 2 and 3, where the name settles the tie, then stamp 30 for name
    // 1, then the two rows stamped by the store.
    EXPECT_EQ(namesOf(valueOf(store->fetch(RecordKind::todo, std::nullopt))),
              (std::vector{name(2), name(3), name(1), name(4), name(5)}));
    // Three rows share this uuid, so it filters and does not identify a row. name(3) was inserted
    // before name(2) in the same save and still comes second, so the order of insertion does not
    // decide a tie.
    EXPECT_EQ(namesOf(valueOf(store->fetch(RecordKind::todo, shared))),
              (std::vector{name(2), name(3), name(4)}));
    EXPECT_TRUE(valueOf(store->fetch(RecordKind::todo, kit::Uuid::random())).empty());
    // The uuid belongs to to-dos alone here, so asking for notes with it finds nothing: the filter
    // works within one kind.
    EXPECT_TRUE(valueOf(store->fetch(RecordKind::note, shared)).empty());
}

TEST_F(SqliteRecordStoreTest, ASaveThatFailsHalfwayWritesNothing) {
    const auto store = open();
    ASSERT_TRUE(store);
    ASSERT_EQ(store->save(inserting({insertOf(name(1), todo(QStringLiteral("first")))})), std::nullopt);
    const auto logBefore = valueOf(store->changesAfter(0));

    // The third insert reuses name(1), which is taken, and makes the save fail. Two valid inserts
    // of different kinds stand before it, so there is work to undo, and the update of name(1) must
    // not get through either.
    auto failing = changeSet({insertOf(name(2), TodoFields{}), insertOf(name(3), NoteFields{}),
                              insertOf(name(1), todo(QStringLiteral("again")))},
                             {{name(1), todo(QStringLiteral("changed")), {"title"}}}, {});
    // The token travels in the same change set, so it must be dropped with the rest. Further down
    // it is expected to be still 0.
    failing.fetchedToken = 9;
    const auto error = store->save(failing);
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->message.isEmpty());

    // The one to-do left is the first, still titled "first": neither the second insert under its
    // name nor the update to "changed" has touched it.
    const auto todos = valueOf(store->fetch(RecordKind::todo, std::nullopt));
    ASSERT_EQ(namesOf(todos), std::vector{name(1)});
    EXPECT_EQ(std::get<TodoFields>(todos[0].fields).title, QStringLiteral("first"));
    EXPECT_TRUE(valueOf(store->fetch(RecordKind::note, std::nullopt)).empty());
    EXPECT_EQ(valueOf(store->changesAfter(0)), logBefore);
    EXPECT_EQ(valueOf(store->mirrorState()).fetchedToken, 0);

    // The failed save left no transaction open: the next one reaches other stores on the file.
    ASSERT_EQ(store->save(inserting({insertOf(name(4), NoteFields{})})), std::nullopt);
    EXPECT_EQ(namesOf(valueOf(open()->fetch(RecordKind::note, std::nullopt))), std::vector{name(4)});
}

TEST_F(SqliteRecordStoreTest, DropsUnloggedTheChangesOfRowsAnotherStoreDeleted) {
    const auto mine = open();
    const auto other = open();
    ASSERT_TRUE(mine && other);
    ASSERT_EQ(mine->save(inserting({insertOf(name(1), TodoFields{}), insertOf(name(2), TodoFields{}),
                                    insertOf(name(3), NoteFields{})})),
              std::nullopt);
    // mine is not told of these deletions. Its next save still holds changes for both rows.
    ASSERT_EQ(
        other->save(changeSet({}, {}, {{RecordKind::todo, name(1), {}}, {RecordKind::note, name(3), {}}})),
        std::nullopt);
    // Marks the end of the log so far, so that the last check sees just the entries of the save
    // that follows.
    const std::int64_t seen = valueOf(mine->changesAfter(0)).back().sequence;

    // Two of the three changes aim at rows that are gone: the rename of name(1) and the deletion
    // of name(3). The save must succeed all the same, carry out the rename of name(2) and log that
    // one alone.
    ASSERT_EQ(mine->save(changeSet({},
                                   {{name(1), todo(QStringLiteral("gone")), {"title"}},
                                    {name(2), todo(QStringLiteral("here")), {"title"}}},
                                   {{RecordKind::note, name(3), name(2)}})),
              std::nullopt);

    const auto todos = valueOf(mine->fetch(RecordKind::todo, std::nullopt));
    // name(1) is still absent, so an update must not bring a deleted row back as an insert would.
    ASSERT_EQ(namesOf(todos), std::vector{name(2)});
    EXPECT_EQ(std::get<TodoFields>(todos[0].fields).title, QStringLiteral("here"));
    const auto logged = valueOf(mine->changesAfter(seen));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].name, name(2));
}

TEST_F(SqliteRecordStoreTest, TheChangeLogRecordsWhatEachSaveChanged) {
    using Op = ChangeLogEntry::Operation;
    const auto store = open();
    ASSERT_TRUE(store);
    ASSERT_EQ(store->save(inserting({insertOf(name(1), TodoFields{}), insertOf(name(2), NoteFields{}),
                                     insertOf(name(3), NoteFields{}), insertOf(name(4), ShortcutFields{})})),
              std::nullopt);
    ASSERT_EQ(
        store->save(changeSet({}, {{name(1), todo(QStringLiteral("t")), {"title", "isDone"}}},
                              {{RecordKind::note, name(2), name(3)}, {RecordKind::shortcut, name(4), {}}})),
        std::nullopt);
    // The cloud mirror's own writes change the rows but not the log.
    ASSERT_EQ(store->save(changeSet({insertOf(name(5), TimerFields{})}, {{name(1), TodoFields{}, {"title"}}},
                                    {{RecordKind::note, name(3), {}}}, false)),
              std::nullopt);
    // The save without logging did change the rows: its timer is there and no note is left,
    // name(2) having gone in the save before and name(3) in this one.
    EXPECT_EQ(valueOf(store->fetch(RecordKind::timer, std::nullopt)).size(), 1u);
    EXPECT_TRUE(valueOf(store->fetch(RecordKind::note, std::nullopt)).empty());

    // Entries come in the order inserts, updates, deletions. The insert of name(2) stays although
    // the note is deleted later. Its removal carries name(3), the second name given with the
    // deletion, while the shortcut's removal has none.
    const std::vector<ChangeLogEntry> expected{
        {0, Op::insert, RecordKind::todo, name(1), {}, {}},
        {0, Op::insert, RecordKind::note, name(2), {}, {}},
        {0, Op::insert, RecordKind::note, name(3), {}, {}},
        {0, Op::insert, RecordKind::shortcut, name(4), {}, {}},
        {0, Op::update, RecordKind::todo, name(1), {"title", "isDone"}, {}},
        {0, Op::remove, RecordKind::note, name(2), {}, name(3)},
        {0, Op::remove, RecordKind::shortcut, name(4), {}, {}},
    };
    std::vector<ChangeLogEntry> logged = valueOf(open()->changesAfter(0));
    ASSERT_EQ(logged.size(), expected.size());
    // Kept aside before the loop sets the sequences to 0. Their exact values are not fixed, so the
    // loop checks that they rise and then clears them, which lets the entries be compared with the
    // list above.
    const std::int64_t fourth = logged[3].sequence;
    for (std::size_t i = 0; i < logged.size(); ++i) {
        EXPECT_TRUE(i == 0 || logged[i].sequence > logged[i - 1].sequence);
        logged[i].sequence = 0;
    }
    EXPECT_EQ(logged, expected);
    // The given sequence itself is left out: of seven entries, those after the fourth are three.
    EXPECT_EQ(valueOf(store->changesAfter(fourth)).size(), 3u);
}

// With no mirror taking the log, 300 keystrokes in the note must not leave 600 entries; what a mirror
// would read from the log (which record changed how, each attribute's last edit time) stays the same.
TEST_F(SqliteRecordStoreTest, TheChangeLogKeepsOnlyWhatAMirrorWouldStillRead) {
    using Op = ChangeLogEntry::Operation;
    const kit::Date start = kit::Date::fromSecondsSinceReferenceDate(808'000'000);
    const auto store = open();
    ASSERT_TRUE(store);
    ASSERT_EQ(store->save(inserting({insertOf(name(1), NoteFields{}), insertOf(name(2), NoteRevisionFields{}),
                                     insertOf(name(3), todo()), insertOf(name(4), todo())})),
              std::nullopt);
    // A rename and a tick of one to-do, then the to-do renamed again: the tick's entry stays.
    ASSERT_EQ(store->save(changeSet({}, {{name(3), todo(), {"title"}, start}}, {})), std::nullopt);
    // This edit touches other attributes than the rename before it, so neither one covers the
    // other and both have something to tell a mirror.
    ASSERT_EQ(store->save(changeSet({}, {{name(3), todo(), {"isDone", "completedAt"}, start + 1}}, {})),
              std::nullopt);
    // Each pass stands for one keystroke and updates both the note and its revision, with edit
    // times from start + 2 to start + 301. The last update of each record names the same
    // attributes as those before it, so it alone has to remain.
    for (int key = 1; key <= 300; ++key) {
        NoteRevisionFields revision;
        revision.text = QString(key, QLatin1Char('x'));
        ASSERT_EQ(store->save(changeSet({},
                                        {{name(1), NoteFields{}, {"updatedAt"}, start + 1 + key},
                                         {name(2), revision, {"text", "editedAt"}, start + 1 + key}},
                                        {})),
                  std::nullopt);
    }
    // Covers the rename made at start, whose entry therefore goes, while the tick at start + 1
    // stays because no later update names its attributes.
    ASSERT_EQ(store->save(changeSet({}, {{name(3), todo(), {"title"}, start + 400}}, {})), std::nullopt);
    // A deleted row's updates say nothing a mirror would push.
    ASSERT_EQ(store->save(changeSet({}, {{name(4), todo(), {"title"}, start}}, {})), std::nullopt);
    // The deletion takes the update entry of name(4) with it. The insert entry stays and stands
    // beside the removal.
    ASSERT_EQ(store->save(changeSet({}, {}, {{RecordKind::todo, name(4), {}}})), std::nullopt);

    std::vector<ChangeLogEntry> logged = valueOf(open()->changesAfter(0));
    for (ChangeLogEntry& entry : logged) {
        entry.sequence = 0;
    }
    // The saves above make 609 changes: 4 inserts, 604 updates and 1 deletion. Nine entries are
    // left, 4 inserts, 4 updates and 1 removal, in the order in which they were logged.
    const std::vector<ChangeLogEntry> expected{
        {0, Op::insert, RecordKind::note, name(1), {}, {}},
        {0, Op::insert, RecordKind::noteRevision, name(2), {}, {}},
        {0, Op::insert, RecordKind::todo, name(3), {}, {}},
        {0, Op::insert, RecordKind::todo, name(4), {}, {}},
        {0, Op::update, RecordKind::todo, name(3), {"isDone", "completedAt"}, {}, start + 1},
        {0, Op::update, RecordKind::note, name(1), {"updatedAt"}, {}, start + 301},
        {0, Op::update, RecordKind::noteRevision, name(2), {"text", "editedAt"}, {}, start + 301},
        {0, Op::update, RecordKind::todo, name(3), {"title"}, {}, start + 400},
        {0, Op::remove, RecordKind::todo, name(4), {}, {}},
    };
    EXPECT_EQ(logged, expected);
}

TEST_F(SqliteRecordStoreTest, AStoreFromBeforeEditTimesKeepsItsChangeLogAndRecordsTimesFromThenOn) {
    // Carries a fraction of a second, so a time cut to whole seconds on its way through the log
    // would not compare equal.
    const kit::Date editedAt = kit::Date::fromSecondsSinceReferenceDate(808'000'000.25);
    {
        // The inner scope lets go of the store before execute() changes the table under it.
        const auto store = open();
        ASSERT_TRUE(store);
        ASSERT_EQ(store->save(inserting({insertOf(name(1), todo(QStringLiteral("t")))})), std::nullopt);
    }
    // The change log as stores written before edits carried their time have it.
    execute("ALTER TABLE ChangeLog DROP COLUMN editedAt");

    const auto store = open();
    ASSERT_TRUE(store);
    ASSERT_EQ(store->save(changeSet({}, {{name(1), todo(QStringLiteral("u")), {"title"}, editedAt}}, {})),
              std::nullopt);
    const auto logged = valueOf(store->changesAfter(0));
    // The entry from before the column was dropped is still there, without a time, and the new one
    // carries the time given with the edit.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].operation, ChangeLogEntry::Operation::insert);
    EXPECT_EQ(logged[0].editedAt, std::nullopt);
    EXPECT_EQ(logged[1].editedAt, editedAt);
    EXPECT_EQ(std::get<TodoFields>(valueOf(store->fetchNamed(RecordKind::todo, name(1)))->fields).title,
              QStringLiteral("u"));
}

TEST_F(SqliteRecordStoreTest, AStoreFromBeforeLineHistoriesGainsTheColumnAndKeepsItsRevisions) {
    NoteRevisionFields revision;
    revision.text = QStringLiteral("Shopping");
    {
        const auto store = open();
        ASSERT_TRUE(store);
        ASSERT_EQ(store->save(inserting({insertOf(name(1), revision)})), std::nullopt);
    }
    // The revisions' table as stores written before revisions kept a history have it.
    execute("ALTER TABLE SyncedNoteRevision DROP COLUMN lineHistory");

    // Opening has to add the missing column. The fetch that follows reads the whole revision, so
    // it also needs that column to be there.
    const auto store = open();
    ASSERT_TRUE(store);
    const auto stored = valueOf(store->fetchNamed(RecordKind::noteRevision, name(1)));
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::get<NoteRevisionFields>(stored->fields), revision);
    revision.lineHistory = QStringLiteral("{}");
    // Writes the regained column and reads it back through a further store, which shows that it
    // takes values and does not merely exist.
    ASSERT_EQ(store->save(changeSet({}, {{name(1), revision, {"lineHistory"}, {}}}, {})), std::nullopt);
    EXPECT_EQ(
        std::get<NoteRevisionFields>(valueOf(open()->fetchNamed(RecordKind::noteRevision, name(1)))->fields),
        revision);
}

TEST_F(SqliteRecordStoreTest, TheChangeLogTrimFindsARecordsEntriesThroughAnIndexInNewAndEarlierStores) {
    // What the trim asks on each saved update.
    const char* const trim =
        "SELECT sequence, fields FROM ChangeLog WHERE recordName = ? AND kind = ? AND operation = 'update'";
    // This is SQLite's own wording in a plan. An index that held all the columns asked for would
    // be reported as USING COVERING INDEX and would not match, so widening the index means
    // changing this text too.
    const QString throughIndex = QStringLiteral("USING INDEX ChangeLogByRecord");
    {
        const auto store = open();
        ASSERT_TRUE(store);
        ASSERT_EQ(store->save(inserting({insertOf(name(1), todo(QStringLiteral("t")))})), std::nullopt);
    }
    EXPECT_TRUE(planOf(trim).contains(throughIndex)) << planOf(trim).toStdString();

    // The change log as stores written before the index have it: read whole.
    execute("DROP INDEX ChangeLogByRecord");
    // Makes sure of the starting point: if the plan still named the index here, finding it after
    // the next open would prove nothing.
    ASSERT_FALSE(planOf(trim).contains(throughIndex)) << planOf(trim).toStdString();
    {
        // Opening must create the index again on a file that already holds a change log.
        const auto store = open();
        ASSERT_TRUE(store);
        EXPECT_TRUE(planOf(trim).contains(throughIndex)) << planOf(trim).toStdString();
        const kit::Date editedAt = kit::Date::fromSecondsSinceReferenceDate(808'000'000);
        // Both renames name the same attribute, so the second replaces the first in the log and
        // two entries are left, counting the insert. This shows that the trim still works once the
        // index has been added.
        for (const char* title : {"u", "v"}) {
            ASSERT_EQ(store->save(changeSet(
                          {}, {{name(1), todo(QString::fromUtf8(title)), {"title"}, editedAt}}, {})),
                      std::nullopt);
        }
        EXPECT_EQ(valueOf(store->changesAfter(0)).size(), 2u) << "the insert and the last rename";
    }
    // A store with the index opens as any other.
    EXPECT_TRUE(open());
}

TEST_F(SqliteRecordStoreTest, LocalStampsKeepRisingAcrossReopensAndStores) {
    using namespace std::chrono;
    // Read before the first save as a lower bound: stamps are microseconds since 1970 and must not
    // lie before this moment.
    const std::int64_t before = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    {
        const auto store = open();
        ASSERT_TRUE(store);
        ASSERT_EQ(store->save(inserting({insertOf(name(1), TodoFields{}), insertOf(name(2), TodoFields{})})),
                  std::nullopt);
        const auto rows = valueOf(store->fetch(RecordKind::todo, std::nullopt));
        ASSERT_EQ(namesOf(rows), (std::vector{name(1), name(2)}));
        EXPECT_GE(rows[0].stamp, before);
        // Both rows come from one save and could fall within the same microsecond, yet the second
        // must get a strictly higher stamp, or their order would rest on their names.
        EXPECT_GT(rows[1].stamp, rows[0].stamp);
    }
    // As if this device's clock had been set back after the last save.
    const std::int64_t last = 9'000'000'000'000'000;
    // Puts the last stamp far ahead of the real clock, so the clock's reading is of no use for the
    // next one. The number has to be the same as in last.
    execute("UPDATE Metadata SET value = 9000000000000000 WHERE key = 'lastStamp'");

    // Both stores are open before either saves. Each must take the last stamp from the file at
    // every save, since a value remembered from opening would make both hand out last + 1.
    const auto first = open();
    const auto second = open();
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->save(inserting({insertOf(name(3), NoteFields{})})), std::nullopt);
    ASSERT_EQ(second->save(inserting({insertOf(name(4), NoteFields{})})), std::nullopt);
    ASSERT_EQ(first->save(inserting({insertOf(name(5), NoteFields{})})), std::nullopt);
    std::vector<std::int64_t> stamps;
    for (const StoredRow& row : valueOf(second->fetch(RecordKind::note, std::nullopt))) {
        stamps.push_back(row.stamp);
    }
    // With the clock behind, each new stamp is the last one plus 1, across both stores: name(3)
    // gets + 1 from first, name(4) + 2 from second, and name(5) + 3 from first again.
    EXPECT_EQ(stamps, (std::vector<std::int64_t>{last + 1, last + 2, last + 3}));
}

TEST_F(SqliteRecordStoreTest, MakesItsFolderAndFilesForTheOwnerOnly) {
    // Neither folder exists yet, so open() has to make both levels, and the mode of each is
    // checked below.
    m_path = m_dir.filePath(QStringLiteral("data/Vumo/Vumo.store"));
    const auto store = open();
    ASSERT_TRUE(store);
    // A write is needed so that there is a -wal file with content to look at.
    ASSERT_EQ(store->save(inserting({insertOf(name(1), TodoFields{})})), std::nullopt);
    // Masks off the file type and keeps the permission bits with the set-id and sticky bits, so an
    // extra one would show as well. A path that cannot be read gives 0, which matches none of the
    // expected modes.
    const auto mode = [](const QString& path) {
        struct stat status {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
    };
    EXPECT_EQ(mode(m_dir.filePath(QStringLiteral("data"))), 0700u);
    EXPECT_EQ(mode(m_dir.filePath(QStringLiteral("data/Vumo"))), 0700u);
    EXPECT_EQ(mode(m_path), 0600u);
    // The write-ahead log can hold saved rows that are not in the main file yet, so it needs the
    // same mode. store has to be open still at this point, because SQLite normally removes this
    // file when the last connection closes.
    EXPECT_EQ(mode(m_path + QStringLiteral("-wal")), 0600u);
}

} // namespace
} // namespace vumo::sync
