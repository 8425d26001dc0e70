#include "VumoSync/store/SqliteRecordStore.h"

#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <set>

namespace vumo::sync {
namespace {

const QString sqliteTool = QStringLiteral("/usr/bin/sqlite3");

std::shared_ptr<SqliteRecordStore> openStore(const QString& path) {
    auto opened = SqliteRecordStore::open(path);
    if (const auto* error = std::get_if<StoreError>(&opened)) {
        ADD_FAILURE() << error->message.toStdString();
        return nullptr;
    }
    return std::get<std::shared_ptr<SqliteRecordStore>>(opened);
}

ChangeSet insertingTodo(QString title, std::int64_t sortIndex = 0) {
    TodoFields todo;
    todo.title = std::move(title);
    todo.sortIndex = sortIndex;
    ChangeSet changes;
    changes.inserts.push_back({kit::Uuid::random(), todo, std::nullopt});
    return changes;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray{};
}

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
    for (const RecordKind kind : kit::allCases<RecordKind>()) {
        EXPECT_TRUE(tables.contains(QString::fromUtf8(kit::rawValue(kind))))
            << tables.join(' ').toStdString();
    }
    EXPECT_EQ(ask(path, QStringLiteral("SELECT title, isDone, completedAt IS NULL FROM SyncedTodo;")),
              QStringList{QStringLiteral("Water the plants|0|1")});
}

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
        return lines.size() > 1 ? lines[lines.size() - 2].toLongLong() : 0;
    };
    // Saves of this process meanwhile wait for the writer instead of failing.
    int ownSaves = 0;
    const bool running = test::waitUntil([&] {
        const auto error = store->save(insertingTodo(QStringLiteral("mine"), -1));
        EXPECT_FALSE(error) << error->message.toStdString();
        ++ownSaves;
        return acknowledged() >= 200 || writer.state() == QProcess::NotRunning;
    });
    ASSERT_TRUE(running && writer.state() == QProcess::Running)
        << writer.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
    ASSERT_TRUE(writer.waitForFinished());
    ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit);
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
    for (std::int64_t count = 1; count <= last; ++count) {
        ASSERT_TRUE(saved.contains(count)) << "acknowledged save " << count << " of " << last << " is lost";
    }
    EXPECT_EQ(mine, ownSaves);
    EXPECT_EQ(ask(path, QStringLiteral("PRAGMA integrity_check;")), QStringList{QStringLiteral("ok")});
}

TEST(SqliteRecordStoreOnDisk, RefusesFilesThatAreNotItsOwnAndLeavesThemUntouched) {
    QTemporaryDir dir;
    // A real store with a few pages' worth of rows, closed again.
    const QString real = dir.filePath(QStringLiteral("real.store"));
    {
        const auto store = openStore(real);
        ASSERT_TRUE(store);
        for (int i = 0; i < 40; ++i) {
            ASSERT_EQ(store->save(insertingTodo(QString(200, QLatin1Char('x')), i)), std::nullopt);
        }
    }
    const QByteArray realBytes = contents(real);
    ASSERT_GT(realBytes.size(), 8 * 4096);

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
         QStringLiteral("is not a Vumo record store")},
        {"a text file", [](const QString& path) { write(path, "SQLite format 3? no, a shopping list\n"); },
         QStringLiteral("is not a Vumo record store")},
        {"a store of a newer version",
         [&](const QString& path) {
             write(path, realBytes);
             test::runToolOrFail(
                 sqliteTool,
                 {path, QStringLiteral("UPDATE Metadata SET value = '1.1.0' WHERE key = 'schemaVersion';")});
         },
         QStringLiteral("newer version")},
    };
    int n = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.file);
        const QString path = dir.filePath(QStringLiteral("case%1.store").arg(++n));
        row.make(path);
        const QByteArray before = contents(path);
        ASSERT_FALSE(before.isEmpty());

        auto opened = SqliteRecordStore::open(path);
        ASSERT_TRUE(std::holds_alternative<StoreError>(opened));
        const QString message = std::get<StoreError>(opened).message;
        EXPECT_TRUE(message.contains(row.error) && message.contains(path)) << message.toStdString();
        EXPECT_EQ(contents(path), before);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-shm")));
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
    }
}

} // namespace
} // namespace vumo::sync
