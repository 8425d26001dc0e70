// The coordinator's store in the default set-up, without a cloud database, while the sqlite3 tool
// reads the same file as another program would.
#include "VumoSync/store/ModelContainer.h"
#include "support/RunTool.h"
#include "support/SyncCoordinatorRig.h"

#include <gtest/gtest.h>

namespace vumo::sync {
namespace {

ChangeSet insertingTodo(std::int64_t sortIndex) {
    TodoFields todo;
    todo.title = QStringLiteral("Call the plumber");
    todo.sortIndex = sortIndex;
    ChangeSet changes;
    changes.inserts.push_back({kit::Uuid::random(), todo, std::nullopt});
    return changes;
}

QString countedBySqliteTool(const QString& path) {
    return test::runToolOrFail(
               QStringLiteral("/usr/bin/sqlite3"),
               {QStringLiteral("-batch"), path, QStringLiteral("SELECT count(*) FROM SyncedTodo;")})
        .trimmed();
}

TEST(SyncCoordinatorOnSqliteTool, EverySaveIsSeenByAnotherReaderAndFoundAfterARestart) {
    test::SyncCoordinatorRig rig;
    rig.backend.configured = false;
    const QString path = SyncCoordinator::storeURL(rig.folder.path());
    // Made by an earlier launch.
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<SqliteRecordStore>>(SqliteRecordStore::open(path)));
    rig.start(true);
    ASSERT_TRUE(rig.coordinator.container());
    RecordStore& store = rig.coordinator.container()->store();

    for (int saved = 1; saved <= 5; ++saved) {
        ASSERT_EQ(store.save(insertingTodo(saved)), std::nullopt);
        // What a program started now, or this one after a crash, would find.
        EXPECT_EQ(countedBySqliteTool(path), QString::number(saved)) << "save " << saved;
    }
    EXPECT_TRUE(QFile::exists(path + QStringLiteral("-wal"))) << "the live log is still there";

    // The next launch: another coordinator over the same folder.
    SyncCoordinator again{QStringLiteral("iCloud.app.tolvane.notch"),
                          rig.backend,
                          {rig.defaults, rig.scheduler, rig.clock, nullptr, rig.folder.path()}};
    again.start(true);
    ASSERT_TRUE(again.container());
    const auto fetched = again.container()->store().fetch(RecordKind::todo, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<std::vector<StoredRow>>(fetched));
    EXPECT_EQ(std::get<std::vector<StoredRow>>(fetched).size(), 5U);
}

} // namespace
} // namespace vumo::sync
