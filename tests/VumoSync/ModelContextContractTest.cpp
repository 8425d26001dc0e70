/*
 * Runs one set of tests against contexts backed by a memory store and again by an SQLite store, so
 * both must show the same behaviour. The fixture gives a test a temporary folder, a store in it
 * and a context on that store. Further contexts opened on the same folder stand in for a second
 * user of the data or for a restart, and show what reached the store rather than what the first
 * context holds. Two plain tests at the end build their own memory store, because they need reads
 * or saves to fail on demand.
 */
#include "VumoSync/fake/MemoryRecordStore.h"
#include "VumoSync/records/Records.h"
#include "VumoSync/store/ModelContext.h"
#include "VumoSync/store/SqliteRecordStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace model_context_contract_test {

using namespace vumo::sync;
using vumo::kit::Date;
using vumo::kit::Uuid;

namespace {

// Opens the store kept in `folder`; opening the same folder again reaches the same rows.
using StoreFactory = std::function<std::shared_ptr<RecordStore>(const QString& folder)>;

// The name becomes the suffix of the generated test names, so it may contain only letters, digits
// and underscores, as GoogleTest demands, and must be unique among the rows.
struct NamedStoreFactory {
    const char* name;
    StoreFactory open;
};

// A memory store would vanish with its last user, so the static map keeps one per folder until the
// process ends. That is what lets a test "reopen" a folder and find its rows again.
std::shared_ptr<RecordStore> openMemoryStore(const QString& folder) {
    static std::map<QString, std::shared_ptr<MemoryRecordStore>> stores;
    // For a folder not seen before, operator[] adds a null pointer. Because this is a reference
    // into the map, the assignment below fills the map's own entry and the next call finds it.
    auto& store = stores[folder];
    if (!store) {
        store = std::make_shared<MemoryRecordStore>();
    }
    return store;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NamedStoreFactory. Without it a parameter would be printed as raw bytes.
void PrintTo(const NamedStoreFactory& factory, std::ostream* out) {
    *out << factory.name;
}

// Runs a real open on the same file at each call, so a reopen goes through what is on disk, while
// the memory factory hands back the same object. If opening fails it records a test failure, which
// does not end the test, and returns null.
std::shared_ptr<RecordStore> openSqliteStore(const QString& folder) {
    auto opened = SqliteRecordStore::open(folder + QStringLiteral("/Vumo.store"));
    if (auto* error = std::get_if<StoreError>(&opened)) {
        ADD_FAILURE() << error->message.toStdString();
        return nullptr;
    }
    return std::get<0>(opened);
}

// Each row makes the whole suite run once more; a new kind of store joins the contract by adding
// its row here.
const NamedStoreFactory storeFactories[] = {
    {"Memory", openMemoryStore},
    {"Sqlite", openSqliteStore},
};

// One fixed date for the sample records, so that two records built alike have equal attributes. A
// clock reading could differ between them.
const Date someDate = Date::fromIso8601("2026-05-06T07:08:09Z").value();

// The result belongs to no context until it is inserted. Pass a uuid only to make several to-dos
// share one; otherwise each call draws its own.
std::shared_ptr<SyncedTodo> makeTodo(const QString& title, Uuid uuid = Uuid::random()) {
    return std::make_shared<SyncedTodo>(uuid, title, false, false, someDate, std::nullopt, 0, "Desk");
}

std::shared_ptr<SyncedNote> makeNote() {
    return std::make_shared<SyncedNote>(Uuid::random(), "Scratch", someDate);
}

std::shared_ptr<SyncedNoteRevision> makeRevision(const QString& text) {
    return std::make_shared<SyncedNoteRevision>(Uuid::random(), text, someDate, "Desk");
}

// Unwraps a store result. An error is recorded as a non-fatal failure and a default value comes
// back, an empty list for a fetch, so the test runs on. Callers should therefore check the size
// before indexing, or use at(0), which throws on an empty list.
template <typename T>
T valueOf(StoreResult<T> result) {
    if (auto* error = std::get_if<StoreError>(&result)) {
        ADD_FAILURE() << error->message.toStdString();
        return {};
    }
    return std::get<0>(std::move(result));
}

class ModelContextContract : public testing::TestWithParam<NamedStoreFactory> {
protected:
    // Builds a new container as well as a new context, so nothing pending in m_context can be seen
    // through the result; the two meet in the store.
    std::shared_ptr<ModelContext> openContext() {
        return std::make_shared<ModelContext>(
            std::make_shared<ModelContainer>(GetParam().open(m_folder.path())));
    }

    // Keeps the order of the fetch and any repeated titles, and shows the context's unsaved edits
    // too, so one comparison checks content, order and pending state together.
    std::vector<QString> todoTitles(ModelContext& context) {
        std::vector<QString> titles;
        for (const auto& todo : valueOf(context.fetch<SyncedTodo>())) {
            titles.push_back(todo->title());
        }
        return titles;
    }

    // Inserts the to-dos in the given order and writes them with one save. The returned pointers
    // are the objects m_context holds, so calling a setter on one creates a pending change in that
    // context.
    std::vector<std::shared_ptr<SyncedTodo>> saveTodos(const std::vector<QString>& titles) {
        std::vector<std::shared_ptr<SyncedTodo>> todos;
        for (const auto& title : titles) {
            todos.push_back(makeTodo(title));
            m_context->insert(todos.back());
        }
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return without a value
        // and so do not compile in a function that returns one.
        EXPECT_EQ(m_context->save(), std::nullopt);
        return todos;
    }

    // Asks for entries after sequence 0, the whole log still kept. Entries already marked as
    // pushed are gone from it.
    std::vector<ChangeLogEntry> changeLog() { return valueOf(m_store->changesAfter(0)); }

    // Order matters: the store and context initialisers use the folder, so it must be declared
    // first. Destruction runs backwards, releasing the context and the store before the folder is
    // deleted.
    QTemporaryDir m_folder;
    std::shared_ptr<RecordStore> m_store = GetParam().open(m_folder.path());
    std::shared_ptr<ModelContext> m_context = openContext();
};

using Titles = std::vector<QString>;

// One kind of pending edit, with the titles that the editing context must show before it saves or
// rolls back.
struct UnsavedEdit {
    const char* name;
    // Edits the saved to-dos A, B, C without saving.
    std::function<void(ModelContext&, const std::vector<std::shared_ptr<SyncedTodo>>&)> edit;
    Titles whilePending;
};

// An insert shows at the end, a change shows in place and a delete leaves a gap closed. The test
// compares the name "change" when it counts notices, so renaming that row alters what is expected.
const UnsavedEdit unsavedEdits[] = {
    {"insert", [](ModelContext& c, const auto&) { c.insert(makeTodo("D")); }, {"A", "B", "C", "D"}},
    {"change", [](ModelContext&, const auto& todos) { todos[1]->setTitle("B2"); }, {"A", "B2", "C"}},
    {"delete", [](ModelContext& c, const auto& todos) { c.remove(todos[1]); }, {"A", "C"}},
};

TEST_P(ModelContextContract, UnsavedEditsShowInFetchesUntilRolledBack) {
    for (const auto& row : unsavedEdits) {
        SCOPED_TRACE(row.name);
        // A folder for each row rather than the fixture's, so the to-dos of one row are not found
        // by the next.
        QTemporaryDir folder;
        const auto store = GetParam().open(folder.path());
        ModelContext context(std::make_shared<ModelContainer>(store));
        std::vector<std::shared_ptr<SyncedTodo>> todos{makeTodo("A"), makeTodo("B"), makeTodo("C")};
        for (const auto& todo : todos) {
            context.insert(todo);
        }
        ASSERT_EQ(context.save(), std::nullopt);
        ModelContext other(std::make_shared<ModelContainer>(store));

        row.edit(context, todos);
        EXPECT_TRUE(context.hasChanges());
        EXPECT_EQ(todoTitles(context), row.whilePending);
        EXPECT_EQ(todoTitles(other), (Titles{"A", "B", "C"}));

        int notices = 0;
        // Subscribed after the edit, so only notices sent by the rollback count. In the "change"
        // row B goes from "B2" back to "B", giving one; in the other rows B's values stay as they
        // were, giving none.
        const auto subscription = todos[1]->changed().connect([&] { ++notices; });
        context.rollback();
        EXPECT_FALSE(context.hasChanges());
        const auto fetched = valueOf(context.fetch<SyncedTodo>());
        EXPECT_EQ(fetched, todos); // the very objects, with their stored values
        EXPECT_EQ(todos[1]->title(), "B");
        EXPECT_EQ(notices, row.name == std::string("change") ? 1 : 0);
        // After a rollback a save must have nothing left to write, which the second context
        // confirms by still reading A, B and C.
        EXPECT_EQ(context.save(), std::nullopt);
        EXPECT_EQ(todoTitles(other), (Titles{"A", "B", "C"}));
    }
}

// The note has one stored revision and one that exists only as a pending insert. Removing the note
// must take the stored row and also cancel the insert, or the save would write a revision of a
// deleted note.
TEST_P(ModelContextContract, DeletingANoteTakesItsSavedAndUnsavedRevisions) {
    const auto note = makeNote();
    const auto saved = makeRevision("saved");
    m_context->insert(note);
    m_context->insert(saved);
    saved->setNote(note);
    ASSERT_EQ(m_context->save(), std::nullopt);
    const auto unsaved = makeRevision("unsaved");
    m_context->insert(unsaved);
    unsaved->setNote(note);
    EXPECT_EQ(note->revisions(), (std::vector{saved, unsaved}));

    m_context->remove(note);
    EXPECT_TRUE(valueOf(m_context->fetch<SyncedNote>()).empty());
    EXPECT_TRUE(valueOf(m_context->fetch<SyncedNoteRevision>()).empty());
    ASSERT_EQ(m_context->save(), std::nullopt);

    const auto reopened = openContext();
    EXPECT_TRUE(valueOf(reopened->fetch<SyncedNote>()).empty());
    EXPECT_TRUE(valueOf(reopened->fetch<SyncedNoteRevision>()).empty());
}

// The reverse of the cascade: removing a child leaves its parent. The list is checked before the
// save, from pending state, and again after a reopen, from stored rows.
TEST_P(ModelContextContract, DeletingARevisionKeepsItsNoteAndShortensItsList) {
    const auto note = makeNote();
    const auto first = makeRevision("first");
    const auto second = makeRevision("second");
    for (const auto& revision : {first, second}) {
        revision->setNote(note);
        m_context->insert(revision);
    }
    ASSERT_EQ(m_context->save(), std::nullopt);

    m_context->remove(first);
    EXPECT_EQ(note->revisions(), std::vector{second});
    ASSERT_EQ(m_context->save(), std::nullopt);

    const auto reopened = openContext();
    const auto notes = valueOf(reopened->fetch<SyncedNote>());
    ASSERT_EQ(notes.size(), 1U);
    const auto revisions = notes[0]->revisions();
    ASSERT_EQ(revisions.size(), 1U);
    EXPECT_EQ(revisions[0]->text(), "second");
    // Compares pointers: within one context the note reached through a revision must be the same
    // object that the fetch returned, not a second copy.
    EXPECT_EQ(revisions[0]->note(), notes[0]);
}

TEST_P(ModelContextContract, SettingARevisionsNoteListsItUnderThatNote) {
    const auto note = makeNote();
    const auto other = makeNote();
    m_context->insert(note);
    m_context->insert(other);
    ASSERT_EQ(m_context->save(), std::nullopt);
    const auto stored = makeRevision("stored");
    stored->setNote(other);
    m_context->insert(stored);
    ASSERT_EQ(m_context->save(), std::nullopt);

    // A new revision joins; a saved one moves over from the other note.
    const auto fresh = makeRevision("fresh");
    m_context->insert(fresh);
    fresh->setNote(note);
    stored->setNote(note);
    // "fresh" was linked first, yet "stored" is expected first, because saved revisions are listed
    // ahead of unsaved ones. The move must also take "stored" off the other note's list at once,
    // without a save.
    EXPECT_EQ(note->revisions(), (std::vector{stored, fresh}));
    EXPECT_TRUE(other->revisions().empty());
    EXPECT_EQ(fresh->note(), note);
    ASSERT_EQ(m_context->save(), std::nullopt);

    const auto reopened = openContext();
    for (const auto& reread : valueOf(reopened->fetch<SyncedNote>())) {
        // Both notes come back from the fetch, so the record name decides which should list two
        // revisions and which none.
        EXPECT_EQ(reread->revisions().size(), reread->recordName() == note->recordName() ? 2U : 0U);
    }
}

// Only the revision is inserted. The save has to follow its link and write the note as well,
// otherwise the reopened revision would point at nothing.
TEST_P(ModelContextContract, ANoteLinkedBeforeInsertionIsSavedWithItsRevision) {
    const auto note = makeNote();
    const auto revision = makeRevision("text");
    revision->setNote(note);
    EXPECT_EQ(note->revisions(), std::vector{revision});
    m_context->insert(revision);
    ASSERT_EQ(m_context->save(), std::nullopt);

    const auto reopened = openContext();
    const auto revisions = valueOf(reopened->fetch<SyncedNoteRevision>());
    ASSERT_EQ(revisions.size(), 1U);
    ASSERT_NE(revisions[0]->note(), nullptr);
    EXPECT_EQ(revisions[0]->note()->recordName(), note->recordName());
}

// A uuid is an attribute here, not a key. Three rows are saved and two share the uuid, so the
// fetch by uuid must return two distinct objects that are unequal even though their attributes
// match.
TEST_P(ModelContextContract, RowsSharingAUuidCoexistAndStayUnequal) {
    const Uuid uuid = Uuid::random();
    m_context->insert(makeTodo("same", uuid));
    m_context->insert(makeTodo("same", uuid));
    m_context->insert(makeTodo("else"));
    ASSERT_EQ(m_context->save(), std::nullopt);

    const auto reopened = openContext();
    const auto matching = valueOf(reopened->fetch<SyncedTodo>(uuid));
    ASSERT_EQ(matching.size(), 2U);
    EXPECT_NE(matching[0], matching[1]);
    EXPECT_FALSE(*matching[0] == *matching[1]);
    EXPECT_EQ(matching[0]->attributes(), matching[1]->attributes());
    // A second fetch hands out the same objects.
    EXPECT_EQ(valueOf(reopened->fetch<SyncedTodo>(uuid)), matching);
}

TEST_P(ModelContextContract, ARowDeletedElsewhereIsNeitherServedNorWrittenBack) {
    const auto todos = saveTodos({"A", "B"});
    const auto other = openContext();
    const auto theirs = valueOf(other->fetch<SyncedTodo>());
    ASSERT_EQ(theirs.size(), 2U);

    todos[0]->setTitle("A changed here");
    // A fetch returns the to-dos in the order they were saved, so index 0 is A, the same row that
    // has an unsaved title in m_context.
    other->remove(theirs[0]);
    ASSERT_EQ(other->save(), std::nullopt);
    // Counted after the other context's save, so its removal entry is included. The save below
    // must add nothing: the pending title is dropped with its row instead of bringing A back.
    const auto logged = changeLog().size();

    EXPECT_EQ(todoTitles(*m_context), Titles{"B"});
    EXPECT_EQ(m_context->save(), std::nullopt);
    EXPECT_FALSE(m_context->hasChanges());
    EXPECT_EQ(changeLog().size(), logged);
    EXPECT_EQ(todoTitles(*openContext()), Titles{"B"});
}

// Merging goes by attribute. The title was changed on both sides, so the unsaved "mine" stays;
// isDone was changed only elsewhere, so true is taken over; sortIndex 5 was set only here and
// stays.
TEST_P(ModelContextContract, AHeldRowTakesValuesSavedElsewhereAndKeepsItsOwnUnsavedOnes) {
    const auto mine = saveTodos({"first"})[0];
    mine->setTitle("mine");
    mine->setSortIndex(5);
    const auto other = openContext();
    const auto theirs = valueOf(other->fetch<SyncedTodo>()).at(0);
    theirs->setTitle("theirs");
    theirs->setIsDone(true);
    ASSERT_EQ(other->save(), std::nullopt);

    const auto fetched = valueOf(m_context->fetch<SyncedTodo>());
    ASSERT_EQ(fetched, std::vector{mine});
    EXPECT_EQ(mine->title(), "mine");
    EXPECT_TRUE(mine->isDone());
    EXPECT_EQ(mine->sortIndex(), 5);
    ASSERT_EQ(m_context->save(), std::nullopt);

    const auto reread = valueOf(openContext()->fetch<SyncedTodo>()).at(0);
    EXPECT_EQ(reread->attributes(), mine->attributes());
}

TEST_P(ModelContextContract, AFailedSaveWritesNothingAndKeepsEveryChangePending) {
    // The cast gives null for the SQLite store, so this test is skipped there and runs with the
    // memory store alone.
    auto* memory = dynamic_cast<MemoryRecordStore*>(m_store.get());
    if (memory == nullptr) {
        GTEST_SKIP() << "this store cannot be made to fail on request";
    }
    // One insert, one change and one delete are pending together, so a save that stopped halfway
    // would show up in the titles or in the log.
    const auto todos = saveTodos({"A", "B", "C"});
    m_context->insert(makeTodo("D"));
    todos[0]->setTitle("A2");
    m_context->remove(todos[2]);
    const auto logged = changeLog().size();

    memory->failNextSave();
    EXPECT_NE(m_context->save(), std::nullopt);
    EXPECT_TRUE(m_context->hasChanges());
    EXPECT_EQ(todoTitles(*m_context), (Titles{"A2", "B", "D"}));
    EXPECT_EQ(todoTitles(*openContext()), (Titles{"A", "B", "C"}));
    EXPECT_EQ(changeLog().size(), logged);

    // The requested failure covers a single save, so this retry goes through and writes the same
    // three changes without their being made again.
    EXPECT_EQ(m_context->save(), std::nullopt);
    EXPECT_FALSE(m_context->hasChanges());
    EXPECT_EQ(todoTitles(*openContext()), (Titles{"A2", "B", "D"}));
}

TEST_P(ModelContextContract, FetchesFollowStampThenNameWithUnsavedInsertsLast) {
    // By name alone the order would be late low, early, late high. Stamp 3 must put "early" first,
    // and only the tie at stamp 7 is settled by name, low before high.
    const RecordName low = Uuid::fromString("00000000-0000-4000-8000-000000000001").value();
    const RecordName high = Uuid::fromString("FFFFFFFF-0000-4000-8000-000000000001").value();
    const RecordName middle = Uuid::fromString("80000000-0000-4000-8000-000000000001").value();
    const auto titled = [](const char* title) {
        TodoFields fields;
        fields.title = title;
        return fields;
    };
    // Written straight to the store because a change set lets the test choose names and stamps.
    // The rows are listed out of order so that insertion order cannot produce the expected result.
    ChangeSet rows;
    rows.inserts = {
        {high, titled("late high"), 7},
        {middle, titled("early"), 3},
        {low, titled("late low"), 7},
    };
    ASSERT_EQ(m_store->save(rows), std::nullopt);

    m_context->insert(makeTodo("new 1"));
    m_context->insert(makeTodo("new 2"));
    EXPECT_EQ(todoTitles(*m_context), (Titles{"early", "late low", "late high", "new 1", "new 2"}));
    ASSERT_EQ(m_context->save(), std::nullopt);
    EXPECT_EQ(todoTitles(*openContext()), (Titles{"early", "late low", "late high", "new 1", "new 2"}));
}

TEST_P(ModelContextContract, EveryAttributeSurvivesAReopen) {
    const auto note = makeNote();
    note->setUpdatedAt(distantPast);
    const auto revision = std::make_shared<SyncedNoteRevision>(Uuid::random(), "é ✓ \n\t", distantPast, "");
    revision->setNote(note);
    // The values sit at the edges of what a store must keep: the smallest and largest 64-bit
    // integers, non-ASCII text and control characters, and absent strings beside empty ones, which
    // must stay distinct. The fractions .25 and .125 are exact in binary, so comparing for
    // equality is sound.
    const std::vector<std::shared_ptr<Record>> records{
        std::make_shared<SyncedTodo>(Uuid::random(), "done", true, true, distantPast,
                                     Date::fromSecondsSince1970(1.5e9 + 0.25), -3, "Laptop"),
        std::make_shared<SyncedTodo>(Uuid::random(), "", false, false, someDate, std::nullopt, INT64_MAX,
                                     "Desk"),
        note,
        revision,
        std::make_shared<SyncedTimer>(Uuid::random(), "Tea", 180.125, INT64_MIN),
        std::make_shared<SyncedShortcut>(Uuid::random(), "Run", QString("Label"), "star", QString("input"),
                                         2),
        std::make_shared<SyncedShortcut>(Uuid::random(), "Run", QString(""), "", QString(""), 0),
        std::make_shared<SyncedShortcut>(Uuid::random(), "Run", std::nullopt, "sparkles", std::nullopt, 1),
    };
    for (const auto& record : records) {
        m_context->insert(record);
    }
    ASSERT_EQ(m_context->save(), std::nullopt);

    const auto reopened = openContext();
    std::map<RecordName, RecordFields> reread;
    // A generic lambda, since each fetch yields a result of a different type. Keying by record
    // name lets the eight records be matched whatever order the kinds are read in.
    const auto collect = [&](const auto& fetched) {
        for (const auto& record : valueOf(fetched)) {
            reread.emplace(record->recordName(), record->attributes());
        }
    };
    collect(reopened->fetch<SyncedTodo>());
    collect(reopened->fetch<SyncedNote>());
    collect(reopened->fetch<SyncedNoteRevision>());
    collect(reopened->fetch<SyncedTimer>());
    collect(reopened->fetch<SyncedShortcut>());
    ASSERT_EQ(reread.size(), records.size());
    for (const auto& record : records) {
        EXPECT_EQ(reread[record->recordName()], record->attributes()) << vumo::kit::rawValue(record->kind());
    }
}

TEST_P(ModelContextContract, TheChangeLogRecordsExactlyWhatChanged) {
    const auto todos = saveTodos({"loser", "winner"});
    const auto note = makeNote();
    const auto revision = makeRevision("r");
    revision->setNote(note);
    m_context->insert(note);
    ASSERT_EQ(m_context->save(), std::nullopt);
    const auto before = changeLog();
    // Two to-dos, the note and its revision. The revision was also inserted only through its link,
    // this time from the note's side.
    ASSERT_EQ(before.size(), 4U);

    todos[1]->setIsDone(true);
    todos[1]->setTitle("winner!");
    todos[1]->setTitle("winner!!");
    m_context->removeKeeping(todos[0], todos[1]);
    m_context->remove(note);
    ASSERT_EQ(m_context->save(), std::nullopt);

    using Op = ChangeLogEntry::Operation;
    const auto after = valueOf(m_store->changesAfter(before.back().sequence));
    // Two title edits and one isDone edit fold into one update naming both attributes.
    // removeKeeping stores the survivor's name in the removal entry, and the note's cascade logs
    // the revision's removal separately.
    const std::vector<ChangeLogEntry> expected{
        {0, Op::update, RecordKind::todo, todos[1]->recordName(), {"title", "isDone"}, std::nullopt},
        {0, Op::remove, RecordKind::todo, todos[0]->recordName(), {}, todos[1]->recordName()},
        {0, Op::remove, RecordKind::note, note->recordName(), {}, std::nullopt},
        {0, Op::remove, RecordKind::noteRevision, revision->recordName(), {}, std::nullopt},
    };
    ASSERT_EQ(after.size(), expected.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        // Exact sequence numbers are not part of the contract, only that they rise strictly. They
        // are checked here and then zeroed so that the remaining fields can be compared as a
        // whole.
        EXPECT_GT(after[i].sequence, i == 0 ? before.back().sequence : after[i - 1].sequence);
        auto entry = after[i];
        entry.sequence = 0;
        EXPECT_EQ(entry, expected[i]);
    }

    // The cloud mirror's own writes leave no trace.
    ChangeSet mirrored;
    mirrored.recordChanges = false;
    mirrored.inserts.push_back({RecordName::random(), TimerFields{}, std::nullopt});
    ASSERT_EQ(m_store->save(mirrored), std::nullopt);
    EXPECT_EQ(changeLog().size(), before.size() + expected.size());
}

// There is no fetch between the two saves, so m_context still holds isDone as false. Its save must
// write the title alone; writing the whole row would reset the other context's true.
TEST_P(ModelContextContract, SavesOfDifferentAttributesFromTwoContextsBothSurvive) {
    const auto mine = saveTodos({"first"})[0];
    const auto other = openContext();
    const auto theirs = valueOf(other->fetch<SyncedTodo>()).at(0);

    theirs->setIsDone(true);
    ASSERT_EQ(other->save(), std::nullopt);
    // This context has not read the other's save; its own write must not undo it.
    mine->setTitle("renamed");
    ASSERT_EQ(m_context->save(), std::nullopt);

    const auto reread = valueOf(openContext()->fetch<SyncedTodo>()).at(0);
    EXPECT_EQ(reread->title(), "renamed");
    EXPECT_TRUE(reread->isDone());
}

TEST_P(ModelContextContract, KeepsTheMirrorsProgressWithTheChangesItConcerns) {
    EXPECT_EQ(valueOf(m_store->mirrorState()), MirrorState{});
    const auto todos = saveTodos({"A", "B"});
    const auto name = todos[0]->recordName();
    // A lookup needs both the kind and the name to match. A miss is a successful result holding
    // nothing, not an error, which valueOf would report as a failure.
    const auto stored = valueOf(m_store->fetchNamed(RecordKind::todo, name));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, name);
    EXPECT_EQ(std::get<TodoFields>(stored->fields), todos[0]->fields());
    EXPECT_EQ(valueOf(m_store->fetchNamed(RecordKind::note, name)), std::nullopt);
    EXPECT_EQ(valueOf(m_store->fetchNamed(RecordKind::todo, RecordName::random())), std::nullopt);

    // A token alone is still written.
    ChangeSet tokenOnly;
    tokenOnly.recordChanges = false;
    tokenOnly.fetchedToken = 7;
    ASSERT_FALSE(tokenOnly.isEmpty());
    ASSERT_EQ(m_store->save(tokenOnly), std::nullopt);

    const auto log = changeLog();
    ASSERT_EQ(log.size(), 2U);
    // Marking the first entry as pushed raises the stored sequence and drops that entry from the
    // log, leaving the second. The token 7 saved earlier must be untouched by this.
    ASSERT_EQ(m_store->markPushed(log[0].sequence), std::nullopt);
    EXPECT_EQ(valueOf(m_store->mirrorState()), (MirrorState{7, log[0].sequence}));
    EXPECT_EQ(changeLog(), std::vector{log[1]});
    // Never lowered.
    ASSERT_EQ(m_store->markPushed(0), std::nullopt);
    EXPECT_EQ(valueOf(m_store->mirrorState()).pushedSequence, log[0].sequence);
    ASSERT_EQ(m_store->markPushed(log[1].sequence), std::nullopt);
    EXPECT_TRUE(changeLog().empty());

    // Later entries keep rising past the dropped ones, and the state survives a reopen.
    todos[1]->setTitle("B2");
    ASSERT_EQ(m_context->save(), std::nullopt);
    // The log is empty at this point, so numbering must not restart from what is left in it. A new
    // entry at or below the pushed sequence would count as already pushed.
    EXPECT_GT(changeLog().at(0).sequence, log[1].sequence);
    EXPECT_EQ(valueOf(GetParam().open(m_folder.path())->mirrorState()), (MirrorState{7, log[1].sequence}));
}

INSTANTIATE_TEST_SUITE_P(Stores, ModelContextContract, testing::ValuesIn(storeFactories),
                         [](const auto& info) { return std::string(info.param.name); });

// revisions() returns a plain list and cannot report a read error, so it falls back to the unsaved
// revisions, while a direct fetch does return the error. Once reads work again the saved revision
// must reappear, so the failed read may not be remembered as an empty list.
TEST(MemoryRecordStoreTest, ANoteWhoseRevisionsCannotBeReadListsOnlyItsUnsavedOnes) {
    const auto store = std::make_shared<MemoryRecordStore>();
    ModelContext context(std::make_shared<ModelContainer>(store));
    const auto note = makeNote();
    const auto saved = makeRevision("saved");
    saved->setNote(note);
    context.insert(note);
    ASSERT_EQ(context.save(), std::nullopt);
    const auto unsaved = makeRevision("unsaved");
    unsaved->setNote(note);
    context.insert(unsaved);

    // Unlike failNextSave, this lasts until it is switched off, so it covers both the list and the
    // fetch below.
    store->failFetch(RecordKind::noteRevision);
    EXPECT_EQ(note->revisions(), std::vector{unsaved});
    EXPECT_TRUE(std::holds_alternative<StoreError>(context.fetch<SyncedNoteRevision>()));
    store->failFetch(RecordKind::noteRevision, false);
    EXPECT_EQ(note->revisions(), (std::vector{saved, unsaved}));
}

} // namespace

namespace {

// Follows one counter through three saves: an empty one succeeds but stays silent, a failed one
// stays silent, and the retry, which still has "A" pending, raises it to 1.
TEST(ModelContainerTest, AnnouncesEverySavedContextChangeAndNothingElse) {
    const auto store = std::make_shared<MemoryRecordStore>();
    const auto container = std::make_shared<ModelContainer>(store);
    ModelContext context(container);
    int saves = 0;
    const auto subscription = container->localSaves().connect([&] { ++saves; });

    EXPECT_EQ(context.save(), std::nullopt);
    EXPECT_EQ(saves, 0) << "nothing to write";
    context.insert(makeTodo("A"));
    store->failNextSave();
    EXPECT_NE(context.save(), std::nullopt);
    EXPECT_EQ(saves, 0) << "a failed save";
    EXPECT_EQ(context.save(), std::nullopt);
    EXPECT_EQ(saves, 1);
}

} // namespace

} // namespace model_context_contract_test
