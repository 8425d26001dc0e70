/*
 * Checks SqliteRecordStore on real files, using the sqlite3 tool, a writer program and raw bytes
 * to play other programs, kills and damage. The helpers save to-dos, kill processes amid their
 * work and keep the bytes of the store, its write-ahead log and its rollback journal. The tests
 * then open the store and look at what it holds, or compare the files with what they were before a
 * refused opening. The last connection to close folds the log into the file, so block scopes and
 * temporaries decide which files a test finds.
 */
#include "VumoSync/store/SqliteRecordStore.h"

#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <functional>
#include <future>
#include <set>
#include <thread>

namespace vumo::sync {
namespace {

const QString sqliteTool = QStringLiteral("/usr/bin/sqlite3");

// Records a failure and returns null when the store cannot be opened, as gtest's ASSERT macros
// need a function that returns void. Tests check the pointer with ASSERT_TRUE before they use it.
std::shared_ptr<SqliteRecordStore> openStore(const QString& path) {
    auto opened = SqliteRecordStore::open(path);
    if (const auto* error = std::get_if<StoreError>(&opened)) {
        ADD_FAILURE() << error->message.toStdString();
        return nullptr;
    }
    return std::get<std::shared_ptr<SqliteRecordStore>>(opened);
}

// One insert under a new random id, so the same title can be saved again and again as separate
// rows. The sortIndex can tell rows apart afterwards.
ChangeSet insertingTodo(QString title, std::int64_t sortIndex = 0) {
    TodoFields todo;
    todo.title = std::move(title);
    todo.sortIndex = sortIndex;
    ChangeSet changes;
    changes.inserts.push_back({kit::Uuid::random(), todo, std::nullopt});
    return changes;
}

// A file that is missing or cannot be read gives empty bytes, just as an empty file does, so where
// the difference matters QFile::exists is asked as well.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray{};
}

// Replaces the whole file. A failing assertion leaves only this function, not the calling test,
// which goes on and has to notice a missing file itself. The file closes on return, so the bytes
// are there for a tool started next.
void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// What the sqlite3 tool prints for `sql`, one line per answer.
QStringList ask(const QString& path, const QString& sql) {
    return test::runToolOrFail(sqliteTool, {QStringLiteral("-batch"), path, sql})
        .split('\n', Qt::SkipEmptyParts);
}

// The rollback journal the sqlite3 tool leaves when it is killed amid a transaction on a copy of the
// store at `path`: switched to a rollback journal, with a cache so small that it writes changed pages
// into the file, and so has already made the journal hot.
QByteArray killedToolJournal(const QString& path) {
    // Only the main file is copied. If a log lies beside the store, its changes are not in the
    // copy.
    const QString copy = path + QStringLiteral(".copy");
    QFile::remove(copy);
    if (!QFile::copy(path, copy)) {
        ADD_FAILURE() << "could not copy " << path.toStdString();
        return {};
    }
    // The kill has to come before the tool can roll back and delete its journal. Single quotes
    // keep $PPID from the outer shell; the shell that .shell starts expands it, and its parent is
    // sqlite3.
    test::runTool(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("exec \"$0\" \"$1\" 'PRAGMA journal_mode = DELETE;' 'PRAGMA cache_size = 1;' "
                        "'BEGIN;' 'UPDATE SyncedTodo SET title = title || 1;' '.shell kill -9 $PPID'"),
         sqliteTool, copy});
    const QByteArray journal = contents(copy + QStringLiteral("-journal"));
    // SQLite puts this magic number in place once the journaled pages are on the disk, so finding
    // it shows that the tool had got as far as writing into the file.
    EXPECT_TRUE(journal.startsWith(QByteArray::fromHex("d9d505f920a163d7"))) << "the journal is hot";
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-journal"));
    return journal;
}

TEST(SqliteRecordStoreOnDisk, TheSqliteToolSeesAHealthyStoreWithATablePerKind) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vumo.store"));
    const auto store = openStore(path);
    ASSERT_TRUE(store);
    ASSERT_EQ(store->save(insertingTodo(QStringLiteral("Water the plants"))), std::nullopt);

    EXPECT_EQ(ask(path, QStringLiteral("PRAGMA journal_mode;")), QStringList{QStringLiteral("wal")});
    EXPECT_EQ(ask(path, QStringLiteral("PRAGMA integrity_check;")), QStringList{QStringLiteral("ok")});
    const QStringList tables =
        ask(path, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table';"));
    // The raw value of a record kind is the name of its table, so a kind added without a table
    // fails here.
    for (const RecordKind kind : kit::allCases<RecordKind>()) {
        EXPECT_TRUE(tables.contains(QString::fromUtf8(kit::rawValue(kind))))
            << tables.join(' ').toStdString();
    }
    // The tool separates columns with |: the title, isDone as 0 and completedAt IS NULL as 1.
    EXPECT_EQ(ask(path, QStringLiteral("SELECT title, isDone, completedAt IS NULL FROM SyncedTodo;")),
              QStringList{QStringLiteral("Water the plants|0|1")});
}

// The writer program and this process save into the same store at once. Each number the writer
// prints is taken as a finished save whose row has that number as its sortIndex; after the kill,
// every number up to the last one printed must be found as a row.
TEST(SqliteRecordStoreOnDisk, EveryAcknowledgedSaveSurvivesAKilledWriter) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vumo.store"));
    const auto store = openStore(path);
    ASSERT_TRUE(store);

    QProcess writer;
    writer.start(qEnvironmentVariable("VUMO_BUILD_DIR") + QStringLiteral("/bin/vumo-store-writer"), {path});
    ASSERT_TRUE(writer.waitForStarted());
    QByteArray printed;
    const auto acknowledged = [&] {
        printed += writer.readAllStandardOutput();
        // A number is acknowledged only once its line is complete.
        const QList<QByteArray> lines = printed.left(printed.lastIndexOf('\n') + 1).split('\n');
        // The text up to the last line break splits into its lines and one empty piece, so the
        // last whole line is the one before the end. "1\n2\n3" is cut to "1\n2\n", splits into 1,
        // 2 and an empty piece, and gives 2. With nothing printed yet there is one empty piece,
        // and the answer is 0.
        return lines.size() > 1 ? lines[lines.size() - 2].toLongLong() : 0;
    };
    // Saves of this process meanwhile wait for the writer instead of failing.
    int ownSaves = 0;
    // Each check for output also makes a save of its own, so both processes keep competing for the
    // write lock. The sortIndex -1 marks these rows, as the writer's numbers start at 1.
    const bool running = test::waitUntil([&] {
        const auto error = store->save(insertingTodo(QStringLiteral("mine"), -1));
        EXPECT_FALSE(error) << error->message.toStdString();
        ++ownSaves;
        return acknowledged() >= 200 || writer.state() == QProcess::NotRunning;
    });
    // The wait also ends when the writer stops by itself; then there would be no kill to survive.
    ASSERT_TRUE(running && writer.state() == QProcess::Running)
        << writer.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
    ASSERT_TRUE(writer.waitForFinished());
    ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit);
    // Asked again after the end, since the writer may have printed more numbers between the last
    // check and the kill.
    const std::int64_t last = acknowledged();

    const auto reopened = openStore(path);
    ASSERT_TRUE(reopened);
    auto fetched = reopened->fetch(RecordKind::todo, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<std::vector<StoredRow>>(fetched));
    std::set<std::int64_t> saved;
    int mine = 0;
    for (const StoredRow& row : std::get<std::vector<StoredRow>>(fetched)) {
        const std::int64_t index = std::get<TodoFields>(row.fields).sortIndex;
        if (index < 0) {
            ++mine;
        } else {
            saved.insert(index);
        }
    }
    // Runs only to the last printed number: a save finished just before the kill may be in the
    // store without its number having been printed, so further rows are no error.
    for (std::int64_t count = 1; count <= last; ++count) {
        ASSERT_TRUE(saved.contains(count)) << "acknowledged save " << count << " of " << last << " is lost";
    }
    // Here the count must match exactly, because each of these saves had returned.
    EXPECT_EQ(mine, ownSaves);
    EXPECT_EQ(ask(path, QStringLiteral("PRAGMA integrity_check;")), QStringList{QStringLiteral("ok")});
}

// Each case builds a file that open must refuse with a message giving the reason and the path.
// Afterwards the file and a journal beside it must have the same bytes, and no log or shared
// memory may be left.
TEST(SqliteRecordStoreOnDisk, RefusesFilesThatAreNotItsOwnAndLeavesThemUntouched) {
    QTemporaryDir dir;
    // A real store with a few pages' worth of rows, closed again.
    const QString real = dir.filePath(QStringLiteral("real.store"));
    {
        // Closing at the end of the block folds the log into the file, so realBytes is a whole
        // store by itself.
        const auto store = openStore(real);
        ASSERT_TRUE(store);
        for (int i = 0; i < 40; ++i) {
            ASSERT_EQ(store->save(insertingTodo(QString(200, QLatin1Char('x')), i)), std::nullopt);
        }
    }
    const QByteArray realBytes = contents(real);
    ASSERT_GT(realBytes.size(), 8 * 4096);
    const QByteArray journal = killedToolJournal(real);
    // Makes a case from the good store and one statement run by the tool. The returned function
    // outlives this call, so it keeps its own copy of sql; realBytes lives as long as the test and
    // is taken by reference.
    const auto changedBy = [&](const QString& sql) {
        return [&realBytes, sql](const QString& path) {
            write(path, realBytes);
            test::runToolOrFail(sqliteTool, {path, sql});
        };
    };

    const struct {
        const char* file;
        std::function<void(const QString&)> make;
        QString error;
    } cases[] = {
        {"another program's database",
         [](const QString& path) {
             test::runToolOrFail(sqliteTool,
                                 {path, QStringLiteral("CREATE TABLE notes (body TEXT); INSERT INTO "
                                                       "notes VALUES ('keep me');")});
         },
         QStringLiteral("is not a Vumo record store")},
        {"a store cut in half",
         [&](const QString& path) { write(path, realBytes.left(realBytes.size() / 2)); },
         QStringLiteral("is damaged")},
        {"a store cut within its header", [&](const QString& path) { write(path, realBytes.left(60)); },
         QStringLiteral("is damaged")},
        {"a text file", [](const QString& path) { write(path, "SQLite format 3? no, a shopping list\n"); },
         QStringLiteral("is not a Vumo record store")},
        {"a store of a newer version",
         [&](const QString& path) {
             write(path, realBytes);
             // Only this one value differs from the good store, so nothing but the stated version
             // can cause the refusal.
             test::runToolOrFail(
                 sqliteTool,
                 {path, QStringLiteral("UPDATE Metadata SET value = '1.1.0' WHERE key = 'schemaVersion';")});
         },
         QStringLiteral("newer version")},
        // Changed by hand: every save would fail, or a column's name would be read back as its value.
        {"a store without its to-do table", changedBy(QStringLiteral("DROP TABLE SyncedTodo;")),
         QStringLiteral("is damaged: it has no table “SyncedTodo”. Moving it aside starts a new store.")},
        {"a store without its change log", changedBy(QStringLiteral("DROP TABLE ChangeLog;")),
         QStringLiteral("is damaged: it has no table “ChangeLog”")},
        {"a store with a renamed column",
         changedBy(QStringLiteral("ALTER TABLE SyncedTodo RENAME COLUMN title TO name;")),
         QStringLiteral("is damaged: its table “SyncedTodo” has no column “title”")},
        {"a store whose note table is a view",
         changedBy(
             QStringLiteral("DROP TABLE SyncedNote; CREATE VIEW SyncedNote AS SELECT recordName, stamp, "
                            "uuid, title, createdAt AS updatedAt FROM SyncedTodo;")),
         QStringLiteral("is damaged: it has no table “SyncedNote”")},
        {"a sound store beside a killed sqlite3's rollback journal",
         [&](const QString& path) {
             write(path, realBytes);
             // SQLite finds a journal by its name alone, the store's path with -journal added.
             write(path + QStringLiteral("-journal"), journal);
         },
         QStringLiteral("-journal” lies beside")},
        // What a first setup killed while writing the schema leaves beside it: a journal of the
        // empty file it began with. Played back, it would empty a backup made with VACUUM INTO.
        {"a backup in rollback mode beside a journal saying the file was empty",
         [&](const QString& path) {
             // The good store goes under another name, because VACUUM INTO has to create the
             // backup at path itself.
             write(path + QStringLiteral(".source"), realBytes);
             test::runToolOrFail(sqliteTool, {path + QStringLiteral(".source"),
                                              QStringLiteral("VACUUM INTO '%1';").arg(path)});
             QByteArray header = QByteArray::fromHex("d9d505f920a163d7"
                                                     "00000000"
                                                     "5eed5eed"
                                                     "00000000"
                                                     "00000200"
                                                     "00001000");
             // The header, filled up with zero bytes to 512, is the whole journal; it holds no
             // page to put back.
             write(path + QStringLiteral("-journal"), header.leftJustified(512, '\0'));
         },
         QStringLiteral("and would empty it")},
    };
    int n = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.file);
        const QString path = dir.filePath(QStringLiteral("case%1.store").arg(++n));
        row.make(path);
        const QByteArray before = contents(path);
        // An assertion failing within make does not stop this test, so a file that was not written
        // is caught here.
        ASSERT_FALSE(before.isEmpty());
        const QString journalPath = path + QStringLiteral("-journal");
        const bool hadJournal = QFile::exists(journalPath);
        const QByteArray journalBefore = contents(journalPath);

        auto opened = SqliteRecordStore::open(path);
        ASSERT_TRUE(std::holds_alternative<StoreError>(opened));
        const QString message = std::get<StoreError>(opened).message;
        EXPECT_TRUE(message.contains(row.error) && message.contains(path)) << message.toStdString();
        EXPECT_EQ(contents(path), before);
        // Opening a store in write-ahead mode normally creates these two, so a refusal must come
        // before that or remove them again.
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-shm")));
        EXPECT_EQ(QFile::exists(journalPath), hadJournal);
        EXPECT_EQ(contents(journalPath), journalBefore);
    }
}

// Runs the writer on `path` until it acknowledged `saves` saves, then kills it, as a crash would: its
// write-ahead log and shared-memory file stay beside the store. The number it acknowledged last.
std::int64_t killWriterAfter(const QString& path, std::int64_t saves) {
    QProcess writer;
    writer.start(qEnvironmentVariable("VUMO_BUILD_DIR") + QStringLiteral("/bin/vumo-store-writer"), {path});
    if (!writer.waitForStarted()) {
        ADD_FAILURE() << "the writer did not start";
        return 0;
    }
    QByteArray printed;
    std::int64_t acknowledged = 0;
    test::waitUntil([&] {
        printed += writer.readAllStandardOutput();
        const QList<QByteArray> lines = printed.left(printed.lastIndexOf('\n') + 1).split('\n');
        acknowledged = lines.size() > 1 ? lines[lines.size() - 2].toLongLong() : 0;
        return acknowledged >= saves || writer.state() == QProcess::NotRunning;
    });
    EXPECT_EQ(writer.state(), QProcess::Running) << writer.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
    writer.waitForFinished();
    // The number is from before the kill, and the writer may have gone on saving meanwhile, so the
    // store can hold more saves than this. Callers have to compare with at least, not with equal.
    return acknowledged;
}

// The -1 for a failed fetch stays below every expected count, so a comparison fails instead of
// taking the store for an empty one.
std::int64_t todoCount(SqliteRecordStore& store) {
    const auto fetched = store.fetch(RecordKind::todo, std::nullopt);
    return std::holds_alternative<std::vector<StoredRow>>(fetched)
               ? static_cast<std::int64_t>(std::get<std::vector<StoredRow>>(fetched).size())
               : -1;
}

// Every case starts from files that open without error, checks that they do, damages them and
// expects two refusals that change nothing. Cases with a log use the killed writer's three files,
// the others the closed store.
TEST(SqliteRecordStoreOnDisk, DamagedStoresAreRefusedAndLeftExactlyAsTheyAre) {
    QTemporaryDir dir;
    // A store of many rows, closed (everything in the file), then a writer killed amid its saves.
    const QString source = dir.filePath(QStringLiteral("source/Vumo.store"));
    {
        const auto store = openStore(source);
        ASSERT_TRUE(store);
        for (int batch = 0; batch < 8; ++batch) {
            ChangeSet changes;
            for (int i = 0; i < 50; ++i) {
                changes.inserts.push_back(
                    insertingTodo(QString(400, QLatin1Char('a' + batch)), i).inserts[0]);
            }
            ASSERT_EQ(store->save(changes), std::nullopt);
        }
    }
    const QByteArray closed = contents(source);
    // The damage below must hit inside the file: the cut is at byte 100000, the overwritten page
    // at 30 * 4096 = 122880.
    ASSERT_GT(closed.size(), 200000);
    const std::int64_t acknowledged = killWriterAfter(source, 30);
    ASSERT_TRUE(QFile::exists(source + QStringLiteral("-wal")));
    const QByteArray killed = contents(source);
    const QByteArray killedLog = contents(source + QStringLiteral("-wal"));
    const QByteArray killedShm = contents(source + QStringLiteral("-shm"));
    {
        SCOPED_TRACE("a log cut within its last frame, as a kill amid a write leaves it, is no damage");
        const QString path = dir.filePath(QStringLiteral("torn/Vumo.store"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        write(path, killed);
        // A frame holds a whole page of 4096 bytes, so losing 1000 bytes tears only the last one.
        // The shared memory is left out, as SQLite rebuilds it from the log.
        write(path + QStringLiteral("-wal"), killedLog.left(killedLog.size() - 1000));
        const auto store = openStore(path);
        ASSERT_TRUE(store);
        // 8 batches of 50 make 400 rows; of the writer's acknowledged saves, only the one whose
        // last frame was torn may be missing.
        EXPECT_GE(todoCount(*store), 400 + acknowledged - 1);
    }
    const QString garbage = dir.filePath(QStringLiteral("page"));
    write(garbage, QByteArray(4096, '\xA5'));
    // dd writes one block at blockSize * block: 4096 and 30 replace bytes 122880 to 126975, 100
    // and 0 the first 100 bytes. Without conv=notrunc it would cut off the file behind the block.
    const auto overwrite = [&](const QString& path, const QString& blockSize, const QString& block) {
        test::runToolOrFail(QStringLiteral("/usr/bin/dd"),
                            {QStringLiteral("if=") + garbage, QStringLiteral("of=") + path,
                             QStringLiteral("bs=") + blockSize, QStringLiteral("seek=") + block,
                             QStringLiteral("count=1"), QStringLiteral("conv=notrunc")});
    };
    const QByteArray journal = killedToolJournal(source);

    const struct {
        const char* situation;
        bool withLog; // the killed writer's log and shared memory lie beside the file
        std::function<void(const QString&)> damage;
    } cases[] = {
        {"a killed writer's store cut to 100000 bytes", true,
         [](const QString& path) {
             test::runToolOrFail(QStringLiteral("/usr/bin/truncate"),
                                 {QStringLiteral("-s"), QStringLiteral("100000"), path});
         }},
        {"a closed store with one page overwritten in the middle", false,
         [&](const QString& path) { overwrite(path, QStringLiteral("4096"), QStringLiteral("30")); }},
        {"a killed writer's store with one page overwritten in the middle", true,
         [&](const QString& path) { overwrite(path, QStringLiteral("4096"), QStringLiteral("30")); }},
        {"a closed store cut below its header", false,
         [](const QString& path) {
             test::runToolOrFail(QStringLiteral("/usr/bin/truncate"),
                                 {QStringLiteral("-s"), QStringLiteral("60"), path});
         }},
        {"an empty file beside a killed writer's log", true, [](const QString& path) { write(path, {}); }},
        {"a closed store with its first 100 bytes overwritten", false,
         [&](const QString& path) { overwrite(path, QStringLiteral("100"), QStringLiteral("0")); }},
        // SQLite would play the journal back into the file, log or not, before anything else.
        {"a closed store with one page overwritten and a killed sqlite3's journal beside it", false,
         [&](const QString& path) {
             overwrite(path, QStringLiteral("4096"), QStringLiteral("30"));
             write(path + QStringLiteral("-journal"), journal);
         }},
        {"a killed writer's store with one page overwritten, its log and a killed sqlite3's journal", true,
         [&](const QString& path) {
             overwrite(path, QStringLiteral("4096"), QStringLiteral("30"));
             write(path + QStringLiteral("-journal"), journal);
         }},
    };
    int n = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.situation);
        const QString path = dir.filePath(QStringLiteral("case%1/Vumo.store").arg(++n));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        write(path, row.withLog ? killed : closed);
        if (row.withLog) {
            write(path + QStringLiteral("-wal"), killedLog);
            write(path + QStringLiteral("-shm"), killedShm);
        }
        {
            SCOPED_TRACE("undamaged, the same files open with every acknowledged save");
            // Without this check a refusal below might come from the way the files were put
            // together rather than from the damage.
            const auto store = openStore(path);
            ASSERT_TRUE(store);
            EXPECT_GE(todoCount(*store), 400 + (row.withLog ? acknowledged : 0));
        }
        // Opening folded the log into the file: put the pair back as it was, then damage it.
        write(path, row.withLog ? killed : closed);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        if (row.withLog) {
            write(path + QStringLiteral("-wal"), killedLog);
            write(path + QStringLiteral("-shm"), killedShm);
        }
        row.damage(path);
        const QByteArray before = contents(path);
        const QString journalPath = path + QStringLiteral("-journal");
        const bool hadJournal = QFile::exists(journalPath);

        // The second attempt must meet the same files: a first one that had removed the log or
        // played back the journal could let it succeed.
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto opened = SqliteRecordStore::open(path);
            ASSERT_TRUE(std::holds_alternative<StoreError>(opened)) << "a damaged store was opened";
            // One line: what, where and the way out; SQLite's own words are for the log.
            const QString message = std::get<StoreError>(opened).message;
            EXPECT_TRUE(message.startsWith(QStringLiteral("“%1” is damaged").arg(path)) &&
                        message.endsWith(QStringLiteral(". Moving it aside starts a new store.")) &&
                        !message.contains(QStringLiteral("***")) && !message.contains(QLatin1Char('\n')))
                << message.toStdString();
        }
        EXPECT_EQ(contents(path), before);
        EXPECT_EQ(QFile::exists(path + QStringLiteral("-wal")), row.withLog);
        EXPECT_EQ(QFile::exists(path + QStringLiteral("-shm")), row.withLog) << "no shared memory is made";
        EXPECT_EQ(QFile::exists(journalPath), hadJournal);
        if (hadJournal) {
            EXPECT_EQ(contents(journalPath), journal);
        }
        if (row.withLog) {
            EXPECT_EQ(contents(path + QStringLiteral("-wal")), killedLog);
            EXPECT_EQ(contents(path + QStringLiteral("-shm")), killedShm);
        }
    }
}

// The journal the first setup leaves when it is killed amid turning the store at `path` (a finished
// store) to write-ahead logging: SQLite's copy of page 1 as it was before, made hot as SQLite makes it
// just before it writes that page into the file. The tool writes page 1 alone and tries to commit
// while another reader holds the file, so the journal is written but the store is not.
QByteArray turnToWalJournal(const QString& path) {
    test::runToolOrFail(sqliteTool, {path, QStringLiteral("PRAGMA journal_mode = DELETE;")});
    QProcess reader;
    reader.start(sqliteTool, {QStringLiteral("-batch"), path});
    // BEGIN alone takes no lock; the SELECT takes the shared lock, and the open transaction keeps
    // it. The printed count tells that this has happened.
    reader.write("BEGIN; SELECT count(*) FROM sqlite_schema;\n");
    EXPECT_TRUE(
        test::waitUntil([&] { return reader.canReadLine() || reader.state() == QProcess::NotRunning; }));
    // The COMMIT fails because of the reader's lock. Reading from a pipe, the tool goes on after
    // that error to the kill, which leaves the journal in place.
    test::runTool(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("printf '%s\\n' 'BEGIN;' 'PRAGMA user_version = 7;' 'COMMIT;' '.shell kill "
                                  "-9 $PPID' | exec \"$0\" \"$1\""),
                   sqliteTool, path});
    // The reader may go only now, as its lock kept the COMMIT from reaching the store.
    reader.closeWriteChannel();
    reader.waitForFinished();
    QByteArray journal = contents(path + QStringLiteral("-journal"));
    // 512 bytes of header, 4 of page number and 4096 of page make 4612, and a checksum follows.
    // The page number comes first, at byte 512.
    EXPECT_GT(journal.size(), 512 + 4 + 4096) << "the journal holds page 1";
    EXPECT_EQ(journal.mid(512, 4), QByteArray::fromHex("00000001"));
    // The magic number and the count of pages, written once the pages in it are on the disk.
    journal.replace(0, 12, QByteArray::fromHex("d9d505f920a163d7") + QByteArray::fromHex("00000001"));
    write(path + QStringLiteral("-journal"), journal);
    return journal;
}

// A first setup cut short leaves a hot rollback journal beside the store: one that empties the file
// again when killed while writing the schema, one that puts page 1 back when killed while turning the
// store to write-ahead logging. The next opening lets SQLite play it back and sets the store up again.
TEST(SqliteRecordStoreOnDisk, AFirstSetupCutShortIsSetUpAgain) {
    QTemporaryDir dir;
    const struct {
        const char* cutShort;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"while the schema was written into the new file",
         [](const QString& path) {
             write(path, {});
             // 50 rows of 2000 random bytes are about 100000 bytes, far more than a cache of one
             // page holds, so SQLite must write pages into the file before any commit. Playing the
             // journal back takes the file to its empty start.
             test::runTool(QStringLiteral("/bin/sh"),
                           {QStringLiteral("-c"),
                            QStringLiteral("exec \"$0\" \"$1\" 'PRAGMA cache_size = 1;' 'BEGIN;' "
                                           "'CREATE TABLE Filler (x);' 'INSERT INTO Filler WITH RECURSIVE "
                                           "n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
                                           "SELECT randomblob(2000) FROM n;' '.shell kill -9 $PPID'"),
                            sqliteTool, path});
             EXPECT_GT(contents(path).size(), 0) << "pages reached the file";
             EXPECT_TRUE(contents(path + QStringLiteral("-journal"))
                             .startsWith(QByteArray::fromHex("d9d505f920a163d7")))
                 << "the journal is hot";
         }},
        {"while turning to write-ahead logging, before page 1 was written",
         [](const QString& path) {
             // The temporary store closes at the end of this statement, so the tool finds no other
             // connection when it changes the journal mode.
             ASSERT_TRUE(openStore(path));
             turnToWalJournal(path);
         }},
        {"while turning to write-ahead logging, after page 1 was written",
         [](const QString& path) {
             ASSERT_TRUE(openStore(path));
             turnToWalJournal(path);
             QByteArray file = contents(path);
             // Bytes 18 and 19 of an SQLite file give its write and read format, and 2 means
             // write-ahead logging. Page 1 now looks turned while the journal still holds the
             // earlier one.
             file[18] = 2;
             file[19] = 2;
             write(path, file);
         }},
    };
    int n = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.cutShort);
        const QString path = dir.filePath(QStringLiteral("case%1/Vumo.store").arg(++n));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        row.make(path);
        ASSERT_TRUE(QFile::exists(path + QStringLiteral("-journal")));

        {
            const auto store = openStore(path);
            ASSERT_TRUE(store);
            ASSERT_EQ(store->save(insertingTodo(QStringLiteral("Water the plants"))), std::nullopt);
        }
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
        EXPECT_EQ(ask(path, QStringLiteral("PRAGMA journal_mode;")), QStringList{QStringLiteral("wal")});
        EXPECT_EQ(ask(path, QStringLiteral("PRAGMA integrity_check;")), QStringList{QStringLiteral("ok")});
        EXPECT_EQ(ask(path, QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = 'Filler';")),
                  QStringList{QStringLiteral("0")});
        EXPECT_EQ(ask(path, QStringLiteral("SELECT title FROM SyncedTodo;")),
                  QStringList{QStringLiteral("Water the plants")});
    }
}

// A save runs on the main thread: it must not wait out another program that holds the store, but
// fail as one to try again later, and pass once the lock is gone.
TEST(SqliteRecordStoreOnDisk, ASaveDoesNotWaitForAnotherProgramsLock) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vumo.store"));
    const auto store = openStore(path);
    ASSERT_TRUE(store);
    // A store otherwise waits for locks, as the saves beside the killed writer do.
    store->waitBrieflyForLocks();

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Let go once the save returned, or after a second and a half: a save still waiting then passes.
    std::promise<void> saveReturned;
    std::thread release([&holder, returned = saveReturned.get_future()] {
        // Returns as soon as the save has, or after 1500 ms. A save that waits then gets the lock
        // and returns no error, so the test fails below instead of hanging.
        returned.wait_for(std::chrono::milliseconds(1500));
        sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    });
    const auto error = store->save(insertingTodo(QStringLiteral("typed while the lock is held")));
    saveReturned.set_value();
    // Comes before the assertions, since leaving the test with the thread still joinable would end
    // the process, and before sqlite3_close, since the thread still uses holder.
    release.join();
    sqlite3_close(holder);

    ASSERT_TRUE(error.has_value()) << "the save waited for the lock";
    EXPECT_TRUE(error->retryable) << error->message.toStdString();
    EXPECT_EQ(store->save(insertingTodo(QStringLiteral("typed once it is free"))), std::nullopt);
}

// POSIX locks belong to the process: a second connection opened and closed in the same process must
// not take the first one's locks with it, or another program's reader deletes the live log.
TEST(SqliteRecordStoreOnDisk, AnotherReaderSeesEverySaveWhileASecondOpenCameAndWent) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vumo.store"));
    const auto store = openStore(path);
    ASSERT_TRUE(store);
    ASSERT_EQ(store->save(insertingTodo(QStringLiteral("first"))), std::nullopt);
    // Opens and closes the second connection within this one statement.
    ASSERT_TRUE(openStore(path));

    for (int saved = 2; saved <= 6; ++saved) {
        // The tool is a reader that comes and goes. If it saw no lock of the store, it would take
        // itself for the last user and delete the log on closing, and the next save would be
        // missing from the count.
        ask(path, QStringLiteral("SELECT count(*) FROM SyncedTodo;"));
        ASSERT_EQ(store->save(insertingTodo(QStringLiteral("another"))), std::nullopt);
        EXPECT_EQ(ask(path, QStringLiteral("SELECT count(*) FROM SyncedTodo;")),
                  QStringList{QString::number(saved)});
    }
    // The store is still open, so its log must have outlived every closing of the tool.
    EXPECT_TRUE(QFile::exists(path + QStringLiteral("-wal")));
}
} // namespace
} // namespace vumo::sync
