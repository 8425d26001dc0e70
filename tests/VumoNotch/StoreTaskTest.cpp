#include "VumoNotch/shell/StoreTask.h"

#include "VumoNotch/shell/CloudSyncBackend.h"
#include "VumoPlatform/secrets/fake/InMemorySecretStore.h"

#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoPlatform/device/fake/FixedDeviceName.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoPlatform/shortcuts/fake/FakeShortcutLibrary.h"
#include "VumoServices/shortcuts/ShortcutsService.h"
#include "VumoSync/coordinator/SyncBackend.h"
#include "VumoSync/coordinator/SyncCoordinator.h"
#include "VumoSync/fake/MemoryRecordStore.h"
#include "VumoSync/records/Records.h"
#include "VumoSync/repository/RudaRepository.h"
#include "VumoSync/store/ModelContext.h"

#include "support/WaitUntil.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vumo;

namespace {

// A store on this computer alone, in memory; it can refuse to open.
class LocalBackend final : public sync::SyncBackend {
public:
    std::shared_ptr<sync::MemoryRecordStore> store = std::make_shared<sync::MemoryRecordStore>();
    bool opens = true;

    bool hasCloudConfiguration() const override { return false; }
    sync::StoreResult<std::shared_ptr<sync::RecordStore>> openStore(const QString&) override {
        if (!opens) {
            return sync::StoreError{QStringLiteral("unable to open database file")};
        }
        return std::shared_ptr<sync::RecordStore>(store);
    }
    void makeServer(std::function<void(ServerResult)>) override { ADD_FAILURE() << "no cloud here"; }
};

// One launch's store task over a store and defaults that outlive it, as the next launch finds them.
struct Launch {
    Launch(sync::SyncBackend& backend, kit::InMemoryPreferencesDomain& defaults, const QString& folder,
           QStringList available)
        : defaults(defaults), legacyFolder(folder),
          shortcuts(folder + QStringLiteral("/Shortcuts-list"), library),
          sync(QStringLiteral("iCloud.app.tolvane.notch"), backend,
               {defaults, scheduler, clock, &log, folder}),
          task({sync, deviceName, defaults, clock, notifications, scheduler, shortcuts, log, folder}) {
        library.names = std::move(available);
        task.onRepository = [this](sync::RudaRepository&) { steps << QStringLiteral("repository"); };
        task.afterSeeding = [this] { steps << QStringLiteral("after seeding"); };
        task.start(true);
        test::waitUntil([&] { return logText().contains(QStringLiteral("sync: ")); });
    }

    QString logText() const { return log.recentLines(100).join(u'\n'); }
    bool ready(int ms = 2000) {
        return test::waitUntil([&] { return task.repository() != nullptr; }, ms);
    }

    kit::InMemoryPreferencesDomain& defaults;
    QString legacyFolder;
    kit::ManualClock clock;
    platform::ManualScheduler scheduler{clock};
    kit::NotificationCenter notifications;
    QTemporaryDir logFolder;
    platform::DiagnosticsLog log{[] { return true; }, [this] { return std::optional(logFolder.path()); }};
    platform::FixedDeviceName deviceName{QStringLiteral("Alpha")};
    platform::FakeShortcutLibrary library;
    services::ShortcutsService shortcuts;
    sync::SyncCoordinator sync;
    app::StoreTask task;
    QStringList steps; // the hooks the task called, in order
};

TEST(StoreTask, ImportsSeedsOnceAndNeverAddsToAListThatHasEntries) {
    QTemporaryDir folder;
    QFile note(folder.filePath(QStringLiteral("note.txt")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("groceries");
    note.close();
    LocalBackend backend;
    kit::InMemoryPreferencesDomain defaults;
    const QStringList available = {"Backup Photos", "Focus Mode", "Make GIF", "Resize Images",
                                   "Start Timer",   "Translate",  "Upload"};
    {
        Launch first(backend, defaults, folder.path(), available);
        ASSERT_TRUE(first.ready());
        EXPECT_TRUE(first.logText().contains(
            "sync: Couldn't reach the cloud database, localOnly=true, accountError=No cloud database is "
            "configured"));
        EXPECT_TRUE(first.logText().contains("migrated todos=0 notes=1 shortcuts=0 total=1"));
        EXPECT_EQ(first.task.repository()->deviceID(), QStringLiteral("Alpha"));
        EXPECT_EQ(first.steps, (QStringList{"repository", "after seeding"}));
        EXPECT_EQ(first.task.repository()->noteText(), QStringLiteral("groceries"));
        ASSERT_TRUE(test::waitUntil([&] {
            return first.logText().contains("seeded 4 shortcut(s) from 7 available");
        })) << first.logText().toStdString();
        EXPECT_EQ(first.task.repository()->shortcuts().size(), 4u);
    }
    {
        SCOPED_TRACE("the next launch imports and seeds nothing");
        Launch second(backend, defaults, folder.path(), available);
        ASSERT_TRUE(second.ready());
        EXPECT_FALSE(second.logText().contains("migrated"));
        EXPECT_FALSE(second.logText().contains("seeded"));
        EXPECT_EQ(second.task.repository()->shortcuts().size(), 4u);
    }
    {
        SCOPED_TRACE("entries synced from elsewhere are never added to");
        LocalBackend synced;
        sync::ModelContext context(std::make_shared<sync::ModelContainer>(synced.store));
        context.insert(std::make_shared<sync::SyncedShortcut>(kit::Uuid::random(), QStringLiteral("Upload"),
                                                              std::nullopt, QStringLiteral("arrow.up"),
                                                              std::nullopt, 0));
        ASSERT_EQ(context.save(), std::nullopt);
        kit::InMemoryPreferencesDomain fresh;
        Launch launch(synced, fresh, folder.path(), available);
        ASSERT_TRUE(launch.ready());
        EXPECT_EQ(launch.task.repository()->shortcuts().size(), 1u);
        const auto flag = fresh.value(app::StoreTask::seededKey);
        EXPECT_TRUE(flag && flag->get<bool>() && *flag->get<bool>());
        EXPECT_FALSE(launch.logText().contains("seeded"));
    }
}

TEST(StoreTask, RemovesDuplicatesEightSecondsLaterAndRereadsTheLists) {
    QTemporaryDir folder;
    LocalBackend backend;
    const kit::Uuid shared = kit::Uuid::random();
    sync::ModelContext context(std::make_shared<sync::ModelContainer>(backend.store));
    for (int copy = 0; copy < 2; ++copy) {
        context.insert(std::make_shared<sync::SyncedTodo>(shared, QStringLiteral("Call the plumber"), false,
                                                          false, kit::Date{}, std::nullopt, 0,
                                                          QStringLiteral("Beta")));
        ASSERT_EQ(context.save(), std::nullopt);
    }
    kit::InMemoryPreferencesDomain defaults;
    Launch launch(backend, defaults, folder.path(), {});
    ASSERT_TRUE(launch.ready());
    EXPECT_EQ(launch.task.repository()->todos().size(), 2u);

    launch.scheduler.advance(7.9);
    EXPECT_FALSE(launch.logText().contains("deduped"));
    launch.scheduler.advance(0.1);
    EXPECT_TRUE(launch.logText().contains("deduped 1 duplicate row(s)")) << launch.logText().toStdString();
    EXPECT_EQ(launch.task.repository()->todos().size(), 1u);
}

TEST(StoreTask, WithoutAStoreOnlyTheSyncLineIsWritten) {
    QTemporaryDir folder;
    LocalBackend backend;
    backend.opens = false;
    kit::InMemoryPreferencesDomain defaults;
    Launch launch(backend, defaults, folder.path(), {"Upload"});
    EXPECT_FALSE(launch.ready(200));
    launch.scheduler.advance(10);
    EXPECT_EQ(launch.log.recentLines(100).size(), 1) << launch.logText().toStdString();
    EXPECT_TRUE(launch.logText().endsWith(QStringLiteral(", storeError=unable to open database file")))
        << launch.logText().toStdString();
    EXPECT_TRUE(launch.steps.isEmpty()) << launch.steps.join(u' ').toStdString();
}

// The address is refused before anything connects; the log says why and never holds the password.
TEST(StoreTask, ARefusedDatabaseAddressIsLoggedWithItsReason) {
    QTemporaryDir folder;
    kit::InMemoryPreferencesDomain defaults;
    platform::InMemorySecretStore secrets;
    kit::ManualClock clock;
    platform::ManualScheduler scheduler{clock};
    app::CloudSyncBackend backend(QStringLiteral("postgresql://me:hunter2@db.example.org/vumo"),
                                  QStringLiteral("vumo"), QStringLiteral("VumoNotch"), secrets, scheduler);
    Launch launch(backend, defaults, folder.path(), {"Upload"});
    ASSERT_TRUE(launch.ready()) << launch.logText().toStdString();
    const QString log = launch.logText();
    EXPECT_TRUE(log.contains(QStringLiteral("localOnly=true")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("cloudError=The cloud database address must not contain a password")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("hunter2")));
}

} // namespace
