/*
 * Checks the in-memory records and the schema that describes them. A value struct from the
 * RecordFields variant goes into a record's constructor and has to come back from attributes()
 * unchanged. The records are shared mutable objects: setters announce themselves through
 * changed(), a revision and its note refer to each other, and equality means being the same
 * record. The schema tests compare kinds, property order, defaults and options with literal lists.
 */
#include "VumoSync/records/Records.h"
#include "VumoKit/support/Overloaded.h"
#include "VumoSync/records/Schema.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vumo::sync;
using vumo::kit::Date;
using vumo::kit::Uuid;

namespace {

// Builds the record through its initializer with every argument taken from `fields`.
std::shared_ptr<Record> initialise(const RecordFields& fields) {
    // std::visit needs a handler for every alternative, so a kind added to RecordFields stops this
    // from compiling until it gets its own branch.
    return std::visit(
        vumo::kit::Overloaded{
            [](const TodoFields& f) -> std::shared_ptr<Record> {
                return std::make_shared<SyncedTodo>(f.uuid, f.title, f.isDone, f.isFavorite, f.createdAt,
                                                    f.completedAt, f.sortIndex, f.deviceID);
            },
            [](const NoteFields& f) -> std::shared_ptr<Record> {
                return std::make_shared<SyncedNote>(f.uuid, f.title, f.updatedAt);
            },
            [](const NoteRevisionFields& f) -> std::shared_ptr<Record> {
                // The constructor takes no note, so f.note is dropped here; a row with a note set
                // would fail the comparison of attributes.
                return std::make_shared<SyncedNoteRevision>(f.uuid, f.text, f.editedAt, f.deviceID);
            },
            [](const TimerFields& f) -> std::shared_ptr<Record> {
                return std::make_shared<SyncedTimer>(f.uuid, f.label, f.total, f.sortIndex);
            },
            [](const ShortcutFields& f) -> std::shared_ptr<Record> {
                return std::make_shared<SyncedShortcut>(f.uuid, f.shortcutName, f.customName, f.symbol,
                                                        f.textInput, f.sortIndex);
            },
        },
        fields);
}

const Date someDate = Date::fromIso8601("2026-03-04T05:06:07Z").value();

// The rows with empty arguments catch a constructor that replaces what it is given: a total of -1
// must not be clamped, and a customName that is set but empty must not turn into nullopt.
TEST(RecordsTest, InitializersHoldExactlyTheirArguments) {
    // Per kind: arguments unlike every default, and "empty" arguments where a default is not empty.
    const RecordFields rows[] = {
        TodoFields{Uuid::random(), "Buy milk", true, true, someDate, someDate + 60, -7, "Studio"},
        TodoFields{Uuid(), "", false, false, Date(), std::nullopt, 0, ""},
        NoteFields{Uuid::random(), "Scratch", someDate},
        NoteFields{Uuid(), "", Date()},
        NoteRevisionFields{Uuid::random(), "text\nwith lines", someDate, "Laptop", std::nullopt},
        TimerFields{Uuid::random(), "Tea", 180.5, 3},
        TimerFields{Uuid(), "", -1, -1},
        ShortcutFields{Uuid::random(), "Run", QString("Go"), "star", QString("input"), 9},
        ShortcutFields{Uuid(), "", QString(""), "", QString(""), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(vumo::kit::rawValue(kindOf(row))));
        const auto record = initialise(row);
        EXPECT_EQ(record->attributes(), row);
        EXPECT_EQ(record->kind(), kindOf(row));
    }
}

TEST(RecordsTest, ARevisionLinksToANoteOnlyOnceItsNoteIsSet) {
    const auto note = std::make_shared<SyncedNote>(Uuid::random(), "Note", someDate);
    const auto revision = std::make_shared<SyncedNoteRevision>(Uuid::random(), "a", someDate, "Mac");
    EXPECT_TRUE(note->revisions().empty());
    EXPECT_EQ(revision->note(), nullptr);

    // Only the revision is told of the link; the note's own list has to follow.
    revision->setNote(note);
    EXPECT_EQ(revision->note(), note);
    EXPECT_EQ(note->revisions(), std::vector{revision});

    // nullptr unlinks and must also take the revision off the note's list, or the note would go on
    // listing a revision that no longer points to it.
    revision->setNote(nullptr);
    EXPECT_EQ(revision->note(), nullptr);
    EXPECT_TRUE(note->revisions().empty());
}

TEST(RecordsTest, EveryAssignmentNotifiesAlsoOfAnEqualValue) {
    const auto todo =
        std::make_shared<SyncedTodo>(Uuid::random(), "t", false, false, someDate, std::nullopt, 0, "d");
    const auto note = std::make_shared<SyncedNote>(Uuid::random(), "n", someDate);
    const auto revision = std::make_shared<SyncedNoteRevision>(Uuid::random(), "r", someDate, "d");
    const auto timer = std::make_shared<SyncedTimer>(Uuid::random(), "l", 1, 0);
    const auto shortcut =
        std::make_shared<SyncedShortcut>(Uuid::random(), "s", std::nullopt, "sparkles", std::nullopt, 0);
    // The lambdas hold the records by reference, so they may run only while the locals above
    // exist. Each writes back the value it just read, so a notice cannot depend on a difference.
    // The revision has no note here, so its setNote entry assigns nullptr over nullptr.
    const std::pair<std::shared_ptr<Record>, std::function<void()>> assignments[] = {
        {todo, [&] { todo->setUuid(todo->uuid()); }},
        {todo, [&] { todo->setTitle(todo->title()); }},
        {todo, [&] { todo->setIsDone(todo->isDone()); }},
        {todo, [&] { todo->setIsFavorite(todo->isFavorite()); }},
        {todo, [&] { todo->setCreatedAt(todo->createdAt()); }},
        {todo, [&] { todo->setCompletedAt(todo->completedAt()); }},
        {todo, [&] { todo->setSortIndex(todo->sortIndex()); }},
        {todo, [&] { todo->setDeviceID(todo->deviceID()); }},
        {note, [&] { note->setUuid(note->uuid()); }},
        {note, [&] { note->setTitle(note->title()); }},
        {note, [&] { note->setUpdatedAt(note->updatedAt()); }},
        {revision, [&] { revision->setUuid(revision->uuid()); }},
        {revision, [&] { revision->setText(revision->text()); }},
        {revision, [&] { revision->setEditedAt(revision->editedAt()); }},
        {revision, [&] { revision->setDeviceID(revision->deviceID()); }},
        {revision, [&] { revision->setNote(revision->note()); }},
        {timer, [&] { timer->setUuid(timer->uuid()); }},
        {timer, [&] { timer->setLabel(timer->label()); }},
        {timer, [&] { timer->setTotal(timer->total()); }},
        {timer, [&] { timer->setSortIndex(timer->sortIndex()); }},
        {shortcut, [&] { shortcut->setUuid(shortcut->uuid()); }},
        {shortcut, [&] { shortcut->setShortcutName(shortcut->shortcutName()); }},
        {shortcut, [&] { shortcut->setCustomName(shortcut->customName()); }},
        {shortcut, [&] { shortcut->setSymbol(shortcut->symbol()); }},
        {shortcut, [&] { shortcut->setTextInput(shortcut->textInput()); }},
        {shortcut, [&] { shortcut->setSortIndex(shortcut->sortIndex()); }},
    };
    int row = 0;
    for (const auto& [record, assign] : assignments) {
        SCOPED_TRACE(row++);
        int notices = 0;
        // Several entries share a record, so each gets a new counter and subscription, connected
        // before the assignment so that its notice is counted.
        const auto subscription = record->changed().connect([&] { ++notices; });
        const RecordFields before = record->attributes();
        assign();
        // A count of 0 would mean that the setter skips equal values, 2 that it announces one
        // assignment twice.
        EXPECT_EQ(notices, 1);
        EXPECT_EQ(record->attributes(), before);
    }
}

// The uuid is an attribute like the others and does not tell records apart; recordName() does, and
// operator== goes by the record, not its contents. Code looking for equal contents must compare
// attributes().
TEST(RecordsTest, RecordsSharingEveryValueAreDistinctRows) {
    const Uuid uuid = Uuid::random();
    const auto first =
        std::make_shared<SyncedTodo>(uuid, "same", false, false, someDate, std::nullopt, 0, "d");
    const auto second =
        std::make_shared<SyncedTodo>(uuid, "same", false, false, someDate, std::nullopt, 0, "d");
    EXPECT_EQ(first->attributes(), second->attributes());
    EXPECT_NE(first->recordName(), second->recordName());
    EXPECT_FALSE(*first == *second);
    EXPECT_TRUE(*first == *first);
}

TEST(SchemaTest, ListsTheFiveKindsUnderVersionOneInOnePlanWithoutStages) {
    EXPECT_EQ(VumoSchemaV1::models(),
              (std::vector{RecordKind::todo, RecordKind::note, RecordKind::noteRevision, RecordKind::timer,
                           RecordKind::shortcut}));
    EXPECT_EQ(VumoSchemaV1::versionIdentifier, (std::array{1, 0, 0}));
    EXPECT_EQ(VumoMigrationPlan::schemas(), std::vector<std::string>{"VumoSchemaV1"});
    EXPECT_TRUE(VumoMigrationPlan::stages().empty());
}

TEST(SchemaTest, DescribesEachKindsPropertiesInDeclarationOrder) {
    using Names = std::vector<std::string>;
    const std::pair<RecordKind, Names> kinds[] = {
        {RecordKind::todo,
         {"uuid", "title", "isDone", "isFavorite", "createdAt", "completedAt", "sortIndex", "deviceID"}},
        {RecordKind::note, {"uuid", "title", "updatedAt", "revisions"}},
        {RecordKind::noteRevision, {"uuid", "text", "editedAt", "deviceID", "note", "lineHistory"}},
        {RecordKind::timer, {"uuid", "label", "total", "sortIndex"}},
        {RecordKind::shortcut, {"uuid", "shortcutName", "customName", "symbol", "textInput", "sortIndex"}},
    };
    // One list serves all the kinds, so a name in it counts as optional in whichever kind it
    // occurs.
    const std::vector<std::string> optional{"completedAt", "note", "lineHistory", "customName", "textInput"};
    for (const auto& [kind, expected] : kinds) {
        SCOPED_TRACE(std::string(vumo::kit::rawValue(kind)));
        Names names;
        for (const auto& property : VumoSchemaV1::schemaMetadata(kind)) {
            names.push_back(property.name);
            const bool isOptional =
                std::find(optional.begin(), optional.end(), property.name) != optional.end();
            // A property is either optional or has a default: completedAt must have none, title
            // must have one. revisions is not in the optional list, so it needs a default as well.
            EXPECT_EQ(property.defaultValue.has_value(), !isOptional) << property.name;
            // revisions is the note's side of the link that a revision keeps in its note property,
            // and the one property expected to carry options.
            if (property.name == "revisions") {
                EXPECT_EQ(property.options, (std::vector<std::string>{"cascade", "inverse: note"}));
            } else {
                EXPECT_TRUE(property.options.empty()) << property.name;
            }
        }
        EXPECT_EQ(names, expected);
    }
}

} // namespace
