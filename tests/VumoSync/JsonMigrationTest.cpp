/*
 * Imports older JSON and text files into an in-memory record store and checks the records, the
 * counts, the log lines and the flag that stops a second import. `Legacy` holds the pieces of one
 * case: a test writes files into its folder, runs the importer through `run` or `imported`, and
 * reads the result back with `stored` and `logLines`. A file that can't be used is left out on its
 * own with one log line while the others still come in, whereas a failed save stores nothing and
 * leaves the flag unset. Expected summaries are filled by position: to-dos, timers, shortcuts,
 * notes.
 */
#include "VumoSync/legacy/JsonMigration.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/shortcuts/fake/FakeShortcutLibrary.h"
#include "VumoServices/localstores/NoteStore.h"
#include "VumoServices/localstores/TodoStore.h"
#include "VumoServices/shortcuts/ShortcutsService.h"
#include "VumoSync/fake/MemoryRecordStore.h"
#include "VumoSync/records/Records.h"
#include "VumoSync/repository/RudaRepository.h"
#include "VumoSync/store/ModelContainer.h"
#include "VumoSync/store/ModelContext.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace vumo::sync {
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace that
// encloses the summary's type; otherwise a failed comparison wouldn't show the counts by name.
void PrintTo(const JSONMigration::Summary& s, std::ostream* os) {
    *os << "{todos=" << s.todos << " timers=" << s.timers << " shortcuts=" << s.shortcuts
        << " notes=" << s.notes << "}";
}
} // namespace vumo::sync

namespace json_migration_test {

using namespace vumo;
using namespace vumo::sync;
using Summary = JSONMigration::Summary;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

namespace {

const QString desk = QStringLiteral("Desk");
const char* const knownID = "6F1D3C2A-8B4E-4F7A-9C1D-2E3F4A5B6C7D";
const kit::Uuid known = *kit::Uuid::fromString(knownID);

// Every entry under `folder`: a plain file's bytes, a link's target, a mark for anything else.
std::map<QString, QByteArray> snapshot(const QString& folder) {
    // Stays empty when the folder doesn't exist. The folder itself isn't an entry, and times and
    // permissions aren't recorded.
    std::map<QString, QByteArray> entries;
    // Hidden and System are needed to list dot files, broken links and named pipes, which would
    // otherwise be passed over.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QByteArray& value = entries[info.filePath()];
        // Asked first because `isDir` and `isFile` follow a link and would describe its target.
        if (info.isSymLink()) {
            value = "link to " + info.symLinkTarget().toUtf8();
        } else if (info.isDir()) {
            value = "folder";
        } else if (!info.isFile()) {
            // Settled before a file is opened: opening a named pipe for reading would block until
            // a writer opens it.
            value = "special";
        } else if (QFile file(info.filePath()); file.open(QIODevice::ReadOnly)) {
            value = file.readAll();
        } else {
            value = "unreadable";
        }
    }
    return entries;
}

// An application data folder with older files in it, a store, and the importer.
struct Legacy {
    QTemporaryDir dir; // also the log's folder, which must be private
    // Below the temporary folder and not the folder itself, so that what the log writes beside it
    // isn't part of the snapshots.
    QString folder = dir.filePath(QStringLiteral("Vumo"));
    std::shared_ptr<MemoryRecordStore> store = std::make_shared<MemoryRecordStore>();
    std::shared_ptr<ModelContainer> container = std::make_shared<ModelContainer>(store);
    kit::InMemoryPreferencesDomain defaults;
    kit::ManualClock clock;
    platform::DiagnosticsLog log{[] { return true; }, [this] { return std::optional(dir.path()); }};
    // Takes the members above, so it must stay declared after them.
    JSONMigration migration{folder, desk, defaults, clock, &log};
    // Keeps the context behind the last `stored` call alive while a test follows the records it
    // returned, for example from a note to its revisions. The next call replaces it.
    std::unique_ptr<ModelContext> reader;

    explicit Legacy(bool makeFolder = true) {
        if (makeFolder) {
            QDir().mkpath(folder);
        }
    }

    QString path(const char* name) const { return QDir(folder).filePath(QLatin1String(name)); }

    void write(const char* name, const QByteArray& bytes) {
        // Truncate lets a test replace a file it has already written. The file is closed on
        // return, so the importer sees all the bytes.
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Every run also checks that the older files are left exactly as they were.
    StoreResult<Summary> run(bool force = false) {
        const auto before = snapshot(folder);
        // A new context for each run, so nothing left pending by a failed save is carried into the
        // next.
        ModelContext context(container);
        auto result = migration.run(context, force);
        EXPECT_EQ(snapshot(folder), before) << "the older files were changed";
        return result;
    }

    // For runs that are expected to save. An error marks the test as failed and gives an empty
    // summary, so a test waiting for an empty one can't pass by mistake.
    Summary imported(bool force = false) {
        auto result = run(force);
        if (const auto* error = std::get_if<StoreError>(&result)) {
            ADD_FAILURE() << "save failed: " << error->message.toStdString();
            return {};
        }
        return std::get<Summary>(result);
    }

    // Through a new context, in file order where the kind has one.
    template <typename R>
    std::vector<std::shared_ptr<R>> stored() {
        reader = std::make_unique<ModelContext>(container);
        // Throws if the fetch fails, so a test that makes fetches of this kind fail has to lift
        // that first.
        auto records = std::get<std::vector<std::shared_ptr<R>>>(reader->fetch<R>());
        // Only kinds with a `sortIndex` are sorted, and equal indexes keep the order of the fetch;
        // other kinds come as fetched.
        if constexpr (requires(R r) { r.sortIndex(); }) {
            std::ranges::stable_sort(records, {}, [](const auto& r) { return r->sortIndex(); });
        }
        return records;
    }

    template <typename R>
    void seed(std::shared_ptr<R> record) {
        ModelContext context(container);
        context.insert(std::move(record));
        ASSERT_FALSE(context.save().has_value());
    }

    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        for (const QString& line : log.recentLines(100)) {
            lines.push_back(line.toStdString());
        }
        return lines;
    }
};

kit::Date referenceDate(double seconds) {
    return kit::Date::fromSecondsSinceReferenceDate(seconds);
}

// Records without an id in the file get a fresh random one each; the rest of the fields are compared.
template <typename F>
void expectFields(const std::vector<F>& actual, std::vector<F> expected,
                  const std::set<std::size_t>& randomIDs) {
    // Stops here on a wrong size, since the rows are read by index below.
    ASSERT_THAT(actual, SizeIs(expected.size()));
    std::set<kit::Uuid> fresh;
    // `randomIDs` holds the rows whose id can't be known beforehand. Such an id must not be nil or
    // shared with another of these rows; it is then copied into `expected`, so the comparison
    // below can still cover whole rows.
    for (std::size_t i : randomIDs) {
        EXPECT_FALSE(actual[i].uuid.isNil()) << "row " << i;
        EXPECT_TRUE(fresh.insert(actual[i].uuid).second) << "row " << i << " reuses an id";
        expected[i].uuid = actual[i].uuid;
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(actual[i] == expected[i]) << "row " << i;
    }
}

template <typename R>
auto fieldsOf(const std::vector<std::shared_ptr<R>>& records) {
    std::vector<std::decay_t<decltype(records.front()->fields())>> fields;
    for (const auto& r : records) {
        fields.push_back(r->fields());
    }
    return fields;
}

// This entry has an id, the shortcut below has none: a repeated import can recognise the first but
// not the second.
const QByteArray goodTodos = R"([{"id":"6F1D3C2A-8B4E-4F7A-9C1D-2E3F4A5B6C7D","title":"Buy milk"}])";
const QByteArray goodShortcuts = R"([{"shortcutName":"Backup"}])";
const QByteArray goodNote = "remember";

} // namespace

TEST(JsonMigrationTest, WithoutOlderFilesSetsTheFlagAndNeverLooksAgain) {
    for (const bool folderExists : {false, true}) {
        SCOPED_TRACE(folderExists ? "empty folder" : "no folder");
        Legacy legacy(folderExists);
        EXPECT_FALSE(legacy.migration.hasRun());

        EXPECT_EQ(legacy.imported(), Summary{});
        EXPECT_TRUE(legacy.migration.hasRun());
        // Needed besides the check in `run`, whose snapshot is empty both for a missing and for an
        // empty folder.
        EXPECT_FALSE(QFileInfo::exists(legacy.folder) && !folderExists) << "the folder was created";

        // Files that turn up later are left to the records the user has by then.
        QDir().mkpath(legacy.folder);
        legacy.write("todos.json", goodTodos);
        legacy.write("note.txt", goodNote);
        // Both files are usable and would give one to-do and one note, so an empty summary shows
        // that the flag stopped the run.
        EXPECT_EQ(legacy.imported(), Summary{});
        EXPECT_THAT(legacy.stored<SyncedTodo>(), IsEmpty());
        EXPECT_THAT(legacy.logLines(), IsEmpty());
    }
}

// The files come from the stores that write them and not from text typed here, so the importer is
// held to the format those stores really produce.
TEST(JsonMigrationTest, ImportsWhatTheOlderWritersStored) {
    Legacy legacy;
    // Fractions such as .25 and 60.5 are exact in binary, so the dates can be compared for
    // equality after going through the file, and losing the part below a second is noticed.
    legacy.clock.set(kit::Date::fromSecondsSince1970(1'800'000'000.25));
    services::TodoStore todos(legacy.folder, QStringLiteral("todos.json"), legacy.clock);
    const auto milk = todos.add(QStringLiteral("Buy milk"));
    legacy.clock.advance(60.5);
    const auto mum = todos.add(QStringLiteral("Call Ämma ✓"));
    // The two to-dos differ in both flags, and the three seconds keep the completion date apart
    // from the creation date.
    todos.toggleDone(*mum, legacy.clock.now() + 3);
    todos.toggleFavorite(*milk);
    services::NoteStore note(legacy.folder, QStringLiteral("note.txt"));
    // Trimming or changing the line breaks would alter this text: it has a CR LF, a character
    // beyond 16 bits and trailing spaces.
    const QString noteText = QStringLiteral("first line\r\nsecond 🙂\n  ");
    note.save(noteText);
    platform::FakeShortcutLibrary library;
    services::ShortcutsService shortcuts(legacy.folder, library);
    shortcuts.add({kit::Uuid::random(), "Backup", std::nullopt, "archivebox", std::nullopt});
    shortcuts.add({kit::Uuid::random(), "Translate", "To German", "globe", "Hallo Welt"});
    // Moves the import away from the dates above. The note file holds only text, so its record
    // gets the time of the import.
    legacy.clock.advance(1000);

    EXPECT_EQ(legacy.imported(), (Summary{2, 0, 2, 1}));

    std::vector<TodoFields> expectedTodos;
    for (const auto& item : todos.items()) {
        // The size before the push is the entry's position, which is the sort index expected: 0,
        // then 1.
        expectedTodos.push_back({item.id, QString::fromStdString(item.title), item.isDone, item.isFavorite,
                                 item.createdAt, item.completedAt, std::ssize(expectedTodos), desk});
    }
    expectFields(fieldsOf(legacy.stored<SyncedTodo>()), expectedTodos, {});
    std::vector<ShortcutFields> expectedShortcuts;
    for (const auto& entry : shortcuts.chosen()) {
        const auto text = [](const std::optional<std::string>& s) {
            return s ? std::optional(QString::fromStdString(*s)) : std::nullopt;
        };
        expectedShortcuts.push_back({entry.id, QString::fromStdString(entry.shortcutName),
                                     text(entry.customName), QString::fromStdString(entry.symbol),
                                     text(entry.textInput), std::ssize(expectedShortcuts)});
    }
    expectFields(fieldsOf(legacy.stored<SyncedShortcut>()), expectedShortcuts, {});

    const auto notes = legacy.stored<SyncedNote>();
    ASSERT_THAT(notes, SizeIs(1));
    EXPECT_EQ(notes[0]->uuid(), RudaRepository::scratchNoteID);
    EXPECT_EQ(notes[0]->title(), RudaRepository::scratchNoteTitle);
    EXPECT_EQ(notes[0]->updatedAt(), legacy.clock.now());
    const auto revisions = notes[0]->revisions();
    ASSERT_THAT(revisions, SizeIs(1));
    EXPECT_EQ(revisions[0]->text(), noteText);
    EXPECT_EQ(revisions[0]->editedAt(), legacy.clock.now());
    EXPECT_EQ(revisions[0]->deviceID(), desk);
    EXPECT_THAT(legacy.logLines(), IsEmpty());
}

TEST(JsonMigrationTest, FillsWhatATodoEntryLeavesOut) {
    Legacy legacy;
    const kit::Date now = legacy.clock.now();
    struct Row {
        const char* entry;
        TodoFields expected; // uuid ignored where the entry has no id
    };
    // A key that is missing and one that is null get the same defaults, with the import time as
    // creation date. In the last row, `createdAt` 0 is a real date, 978,307,200 seconds after the
    // start of 1970, and not a missing one; a negative date and a lower-case id are accepted;
    // "sortIndex" and "extra" are ignored, so the index is the position, 3.
    const std::vector<Row> rows = {
        {R"({"title":"only a title"})", {{}, "only a title", false, false, now, std::nullopt, 0, desk}},
        {R"({})", {{}, "", false, false, now, std::nullopt, 1, desk}},
        {R"({"id":null,"title":null,"isDone":null,"isFavorite":null,"createdAt":null,"completedAt":null})",
         {{}, "", false, false, now, std::nullopt, 2, desk}},
        {R"({"id":"6f1d3c2a-8b4e-4f7a-9c1d-2e3f4a5b6c7e","title":"all set","isDone":true,"isFavorite":true,)"
         R"("createdAt":0,"completedAt":-86400.5,"sortIndex":"x","extra":[1]})",
         {*kit::Uuid::fromString("6F1D3C2A-8B4E-4F7A-9C1D-2E3F4A5B6C7E"), "all set", true, true,
          kit::Date::fromSecondsSince1970(978'307'200), referenceDate(-86400.5), 3, desk}},
    };
    QByteArray file = "[";
    std::vector<TodoFields> expected;
    for (const auto& row : rows) {
        file += (expected.empty() ? "" : ",") + QByteArray(row.entry);
        expected.push_back(row.expected);
    }
    legacy.write("todos.json", file + "]");

    EXPECT_EQ(legacy.imported().todos, 4);
    // The first three rows have no id in the file; the fourth is compared with the one it gives.
    expectFields(fieldsOf(legacy.stored<SyncedTodo>()), expected, {0, 1, 2});
}

TEST(JsonMigrationTest, FillsWhatAShortcutEntryLeavesOut) {
    Legacy legacy;
    struct Row {
        const char* entry;
        ShortcutFields expected; // uuid ignored where the entry has no id
    };
    // A missing symbol becomes "sparkles". An empty `customName` is kept as an empty text, while
    // null and a missing key both mean none.
    const std::vector<Row> rows = {
        {R"({})", {{}, "", std::nullopt, "sparkles", std::nullopt, 0}},
        {R"({"shortcutName":"Backup","customName":null,"textInput":null})",
         {{}, "Backup", std::nullopt, "sparkles", std::nullopt, 1}},
        {R"({"id":"6F1D3C2A-8B4E-4F7A-9C1D-2E3F4A5B6C7D","shortcutName":"Say","customName":"","symbol":"mic",)"
         R"("textInput":"hi"})",
         {known, "Say", QString(""), "mic", QString("hi"), 2}},
    };
    QByteArray file = "[";
    std::vector<ShortcutFields> expected;
    for (const auto& row : rows) {
        file += (expected.empty() ? "" : ",") + QByteArray(row.entry);
        expected.push_back(row.expected);
    }
    legacy.write("shortcuts.json", file + "]");

    EXPECT_EQ(legacy.imported().shortcuts, 3);
    expectFields(fieldsOf(legacy.stored<SyncedShortcut>()), expected, {0, 1});
}

TEST(JsonMigrationTest, AFileThatCannotBeDecodedImportsNothingAndIsNamedInTheLog) {
    struct Row {
        const char* file;
        QByteArray content;
        const char* reason;
    };
    // The first entry is always fine and must not come in either; "secret" must never reach the log.
    const QByteArray ok = R"([{"title":"secret"},)";
    // Entries are numbered from 0, so the bad one after `ok` is entry 1. Types aren't converted: 1
    // isn't true, and a number in quotes isn't a number. Of the two ids made only of hex digits
    // and hyphens, one is a character short; the other has 36 characters like a real one but lacks
    // a hyphen, so checking the length alone wouldn't do.
    const std::vector<Row> rows = {
        {"todos.json", "", "not valid JSON"},
        {"todos.json", R"([{"title":"secret"})", "not valid JSON"},
        {"todos.json", R"({"title":"secret"})", "not a JSON array"},
        {"todos.json", ok + "7]", "entry 1 is not a JSON object"},
        {"todos.json", ok + R"({"createdAt":"725846400"}])", "entry 1: \"createdAt\" is not a number"},
        {"todos.json", ok + R"({"isDone":1}])", "entry 1: \"isDone\" is not true or false"},
        {"todos.json", ok + R"({"isFavorite":"true"}])", "entry 1: \"isFavorite\" is not true or false"},
        {"todos.json", ok + R"({"completedAt":false}])", "entry 1: \"completedAt\" is not a number"},
        {"todos.json", ok + R"({"title":["secret"]}])", "entry 1: \"title\" is not a string"},
        {"todos.json", ok + R"({"id":"6F1D3C2A-8B4E-4F7A-9C1D-2E3F4A5B6C7"}])",
         "entry 1: \"id\" is not a UUID"},
        {"todos.json", ok + R"({"id":"6F1D3C2A8B4E-4F7A-9C1D-2E3F4A5B6C7D0"}])",
         "entry 1: \"id\" is not a UUID"},
        {"todos.json", ok + R"({"id":7}])", "entry 1: \"id\" is not a UUID"},
        {"shortcuts.json", "[{\"shortcutName\":\"secret\xff\"}]", "not valid JSON"},
        {"shortcuts.json", R"([{"shortcutName":"secret"},{"symbol":1}])",
         "entry 1: \"symbol\" is not a string"},
        {"shortcuts.json", R"([{"shortcutName":"secret"},{"customName":true}])",
         "entry 1: \"customName\" is not a string"},
        {"shortcuts.json", R"([{"shortcutName":"secret"},{"textInput":{}}])",
         "entry 1: \"textInput\" is not a string"},
        {"shortcuts.json", R"([{"shortcutName":"secret"},{"shortcutName":null,"id":"secret"}])",
         "entry 1: \"id\" is not a UUID"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.file) + " " + row.content.toStdString());
        Legacy legacy;
        legacy.write("todos.json", goodTodos);
        legacy.write("shortcuts.json", goodShortcuts);
        legacy.write("note.txt", goodNote);
        // Replaces one of the three good files, and the two others show that a bad file doesn't
        // hold them back: bad to-dos give 0, 0, 1, 1 and bad shortcuts 1, 0, 0, 1.
        legacy.write(row.file, row.content);
        const bool todos = std::string_view(row.file) == "todos.json";

        EXPECT_EQ(legacy.imported(), (Summary{todos ? 0 : 1, 0, todos ? 1 : 0, 1}));
        // A refused file doesn't make the run a failed one: the flag is set, so the file isn't
        // tried again without force.
        EXPECT_TRUE(legacy.migration.hasRun());
        const auto lines = legacy.logLines();
        ASSERT_THAT(lines, SizeIs(1));
        EXPECT_THAT(lines[0],
                    HasSubstr(std::string("[sync] legacy ") + row.file + " not imported: " + row.reason));
        EXPECT_THAT(lines[0], Not(HasSubstr("secret")));
    }
}

TEST(JsonMigrationTest, ImportsTheNoteTextUnchangedWhenItIsUtf8AndNotEmpty) {
    struct Row {
        std::string name;
        QByteArray bytes;
        std::optional<QString> text; // none: no note
        bool logged;
    };
    // An empty file is no note and no error, while a lone line break is a text. The last four are
    // not valid UTF-8, and one bad sequence is enough to refuse the whole file; nothing is
    // replaced or cut away.
    const std::vector<Row> rows = {
        {"zero bytes", "", std::nullopt, false},
        {"one line break", "\n", QStringLiteral("\n"), false},
        {"white space only", " \t\r\n ", QStringLiteral(" \t\r\n "), false},
        {"byte-order mark kept", "\xEF\xBB\xBFnote", QStringLiteral("\uFEFFnote"), false},
        {"a stray byte", "note \xFF", std::nullopt, true},
        {"a sequence cut off at the end", "note \xE2\x82", std::nullopt, true},
        {"an encoded surrogate", "note \xED\xA0\x80", std::nullopt, true},
        {"an overlong encoding", "note \xC0\xAF", std::nullopt, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Legacy legacy;
        legacy.write("note.txt", row.bytes);

        EXPECT_EQ(legacy.imported().notes, row.text ? 1 : 0);
        const auto notes = legacy.stored<SyncedNote>();
        if (row.text) {
            ASSERT_THAT(notes, SizeIs(1));
            ASSERT_THAT(notes[0]->revisions(), SizeIs(1));
            EXPECT_EQ(notes[0]->revisions()[0]->text(), *row.text);
        } else {
            EXPECT_THAT(notes, IsEmpty());
        }
        if (row.logged) {
            EXPECT_THAT(legacy.logLines(),
                        ElementsAre(HasSubstr("[sync] legacy note.txt not imported: not valid UTF-8")));
        } else {
            EXPECT_THAT(legacy.logLines(), IsEmpty());
        }
    }
}

TEST(JsonMigrationTest, ReadsOnlyPlainFilesOfTheFolder) {
    struct Row {
        std::string name;
        std::function<void(Legacy&)> make; // puts something at "todos.json"
        const char* reason;
    };
    // Each case puts something at the name of the to-do file that can't be read as a plain file.
    // The first link points to good to-dos, so following it would import one. The pipe has no
    // writer, so an importer that opened it for reading could hang here.
    const std::vector<Row> rows = {
        {"link to a good file",
         [](Legacy& l) {
             const QString target = l.dir.filePath(QStringLiteral("elsewhere.json"));
             QFile file(target);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(goodTodos);
             file.close();
             ASSERT_TRUE(QFile::link(target, l.path("todos.json")));
         },
         "not a plain file"},
        {"dangling link",
         [](Legacy& l) {
             ASSERT_TRUE(QFile::link(l.dir.filePath(QStringLiteral("gone")), l.path("todos.json")));
         },
         "not a plain file"},
        {"folder", [](Legacy& l) { ASSERT_TRUE(QDir().mkpath(l.path("todos.json"))); }, "not a plain file"},
        {"named pipe",
         [](Legacy& l) { ASSERT_EQ(::mkfifo(QFile::encodeName(l.path("todos.json")).constData(), 0600), 0); },
         "not a plain file"},
        {"no permission to read",
         [](Legacy& l) {
             l.write("todos.json", goodTodos);
             // Leaves write permission only, so the system refuses to open the file for reading.
             ASSERT_TRUE(QFile::setPermissions(l.path("todos.json"), QFileDevice::WriteOwner));
         },
         "cannot be read: Permission denied"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.name == "no permission to read" && ::geteuid() == 0) {
            continue; // every file is readable to root
        }
        Legacy legacy;
        legacy.write("shortcuts.json", goodShortcuts);
        row.make(legacy);

        // The shortcuts beside it still come in; the bad entry costs only its own kind.
        EXPECT_EQ(legacy.imported(), (Summary{0, 0, 1, 0}));
        EXPECT_THAT(
            legacy.logLines(),
            ElementsAre(HasSubstr(std::string("[sync] legacy todos.json not imported: ") + row.reason)));
    }
}

TEST(JsonMigrationTest, SkipsIdsAlreadyStoredWhileTheOthersKeepTheirFilePositions) {
    const char* const otherID = "0A1B2C3D-4E5F-4061-8273-948596A7B8C9";
    const QByteArray file = QByteArray(R"([{"id":")") + knownID + R"(","title":"new"},{"id":")" + otherID +
                            R"(","title":"stored"},{"title":"no id"},{"id":")" + knownID +
                            R"(","title":"again"}])";
    struct Row {
        std::string name;
        bool fetchFails;
        std::vector<std::pair<QString, std::int64_t>> expected; // title and sort index, in file order
    };
    // Ids are compared with the store's, not with earlier entries of the file. In the first row,
    // position 1 is skipped and its index stays unused: 0, 2 and 3 come in beside the stored 5. If
    // the stored rows can't be read, the import goes on as if there were none and takes all four.
    const std::vector<Row> rows = {
        {"stored id skipped, repeated id taken twice",
         false,
         {{"stored", 5}, {"new", 0}, {"no id", 2}, {"again", 3}}},
        // Unseen, the stored id comes in again; the duplicate removal keeps one.
        {"stored rows unreadable",
         true,
         {{"stored", 5}, {"new", 0}, {"stored", 1}, {"no id", 2}, {"again", 3}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Legacy legacy;
        legacy.seed(std::make_shared<SyncedTodo>(*kit::Uuid::fromString(otherID), "stored", false, false,
                                                 legacy.clock.now(), std::nullopt, 5, "Laptop"));
        legacy.write("todos.json", file);
        legacy.store->failFetch(RecordKind::todo, row.fetchFails);

        // One less, because the seeded record is in the list too: 4 - 1 = 3 and 5 - 1 = 4.
        EXPECT_EQ(legacy.imported().todos, std::ssize(row.expected) - 1);
        legacy.store->failFetch(RecordKind::todo, false);
        std::vector<std::pair<QString, std::int64_t>> stored;
        for (const auto& todo : legacy.stored<SyncedTodo>()) {
            stored.emplace_back(todo->title(), todo->sortIndex());
        }
        auto expected = row.expected;
        // `stored` sorts by index, so the seeded row listed first has to move to the end.
        std::ranges::stable_sort(expected, {}, [](const auto& e) { return e.second; });
        EXPECT_EQ(stored, expected);
    }
}

TEST(JsonMigrationTest, LeavesAScratchNoteThatExistsAlone) {
    Legacy legacy;
    // Has the id the importer uses for its own note. The text file must then add neither a second
    // note nor a revision to this one.
    auto note = std::make_shared<SyncedNote>(RudaRepository::scratchNoteID, RudaRepository::scratchNoteTitle,
                                             legacy.clock.now());
    auto revision = std::make_shared<SyncedNoteRevision>(kit::Uuid::random(), "from the laptop",
                                                         legacy.clock.now(), "Laptop");
    revision->setNote(note);
    {
        ModelContext context(legacy.container);
        context.insert(note);
        context.insert(revision);
        ASSERT_FALSE(context.save().has_value());
    }
    legacy.write("note.txt", goodNote);

    EXPECT_EQ(legacy.imported(), Summary{});
    const auto notes = legacy.stored<SyncedNote>();
    ASSERT_THAT(notes, SizeIs(1));
    ASSERT_THAT(notes[0]->revisions(), SizeIs(1));
    EXPECT_EQ(notes[0]->revisions()[0]->text(), "from the laptop");
}

TEST(JsonMigrationTest, AForcedRunBringsInOnlyWhatTheStoreLacks) {
    Legacy legacy;
    legacy.write("todos.json",
                 QByteArray(R"([{"id":")") + knownID + R"(","title":"kept"},{"title":"no id"}])");
    legacy.write("shortcuts.json", R"([{"shortcutName":"no id"}])");
    legacy.write("note.txt", goodNote);
    ASSERT_EQ(legacy.imported(), (Summary{2, 0, 1, 1}));
    ASSERT_EQ(legacy.imported(), Summary{});
    // Even a flag cleared by hand is set again.
    legacy.defaults.setValue(JSONMigration::guardKey, false);

    // The to-do with an id and the note are found in the store and skipped. Entries without an id
    // can't be recognised, so they come in a second time: one to-do and one shortcut.
    EXPECT_EQ(legacy.imported(true), (Summary{1, 0, 1, 0}));
    EXPECT_TRUE(legacy.migration.hasRun());
    std::multiset<QString> titles;
    for (const auto& todo : legacy.stored<SyncedTodo>()) {
        titles.insert(todo->title());
    }
    EXPECT_EQ(titles, (std::multiset<QString>{"kept", "no id", "no id"}));
    EXPECT_THAT(legacy.stored<SyncedShortcut>(), SizeIs(2));
    EXPECT_THAT(legacy.stored<SyncedNote>(), SizeIs(1));
}

TEST(JsonMigrationTest, AFailedSaveStoresNothingAndTheNextRunStartsOver) {
    Legacy legacy;
    legacy.write("todos.json", goodTodos);
    legacy.write("shortcuts.json", goodShortcuts);
    legacy.write("note.txt", goodNote);
    legacy.store->failNextSave();

    // Uses `run`, as `imported` would report the expected error as a failure.
    EXPECT_TRUE(std::holds_alternative<StoreError>(legacy.run()));
    // The flag follows the save; set earlier, it would keep the next run from trying again.
    EXPECT_FALSE(legacy.migration.hasRun());
    EXPECT_THAT(legacy.stored<SyncedTodo>(), IsEmpty());
    EXPECT_THAT(legacy.stored<SyncedShortcut>(), IsEmpty());
    EXPECT_THAT(legacy.stored<SyncedNote>(), IsEmpty());
    EXPECT_THAT(legacy.stored<SyncedNoteRevision>(), IsEmpty());

    // Only one save was made to fail, so the same files now come in completely.
    EXPECT_EQ(legacy.imported(), (Summary{1, 0, 1, 1}));
    EXPECT_TRUE(legacy.migration.hasRun());
}

} // namespace json_migration_test
