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
#include "VumoSync/mirror/CloudMirror.h"
#include "VumoSync/mirror/RecordJson.h"
#include "VumoSync/records/Records.h"
#include "VumoSync/repository/RudaRepository.h"
#include "VumoSync/store/ModelContext.h"
#include "VumoSync/store/SqliteRecordStore.h"

#include "support/SyncCoordinatorRig.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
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
          task({sync, deviceName, defaults, clock, notifications, scheduler, shortcuts, log, folder,
                QStringLiteral("a3c1")}) {
        library.names = std::move(available);
        task.onRepository = [this](sync::RudaRepository&) { steps << QStringLiteral("repository"); };
        task.afterSeeding = [this] { steps << QStringLiteral("after seeding"); };
        task.start(true);
    }

    QString logText() const { return log.recentLines(100).join(u'\n'); }
    bool ready(int ms = 2000) {
        return test::waitUntil([&] { return task.repository() != nullptr; }, ms);
    }
    // Runs the timers due within `seconds`, delivering what the cloud database posted meanwhile.
    void settle(int seconds) {
        for (int second = 0; second < seconds; ++second) {
            QCoreApplication::processEvents();
            scheduler.advance(1);
        }
        QCoreApplication::processEvents();
    }
    // The Shortcuts list as "A, B".
    std::string shortcutNames() const {
        QStringList names;
        for (const auto& shortcut : task.repository()->shortcuts()) {
            names << shortcut.shortcutName;
        }
        return names.join(QStringLiteral(", ")).toStdString();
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
            "sync: No cloud database is set up, localOnly=true, accountError=No cloud database is "
            "configured"));
        EXPECT_TRUE(first.logText().contains("migrated todos=0 notes=1 shortcuts=0 total=1"));
        // The note's revision is told apart by the machine; the imported one, under the name, is still ours.
        EXPECT_EQ(first.task.repository()->deviceID(), QStringLiteral("a3c1"));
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

TEST(StoreTask, TheStoreIsServedWhileTheCloudDatabaseDoesNotAnswer) {
    QTemporaryDir folder;
    {
        auto opened = sync::SqliteRecordStore::open(sync::SyncCoordinator::storeURL(folder.path()));
        ASSERT_FALSE(std::holds_alternative<sync::StoreError>(opened));
        sync::ModelContext yesterday(std::make_shared<sync::ModelContainer>(
            std::get<std::shared_ptr<sync::SqliteRecordStore>>(std::move(opened))));
        yesterday.insert(
            std::make_shared<sync::SyncedTodo>(kit::Uuid::random(), QStringLiteral("Water the plants"), false,
                                               false, kit::Date{}, std::nullopt, 0, QStringLiteral("Alpha")));
        ASSERT_EQ(yesterday.save(), std::nullopt);
    }
    test::SyncCoordinatorRig::Backend backend;
    backend.server->setOffline(true);
    kit::InMemoryPreferencesDomain defaults;
    Launch launch(backend, defaults, folder.path(), {});

    // No timer has run, so the account check is still in its first pause.
    ASSERT_TRUE(launch.ready()) << launch.logText().toStdString();
    EXPECT_FALSE(launch.logText().contains(QStringLiteral("sync: ")));
    sync::RudaRepository* repository = launch.task.repository();
    ASSERT_EQ(repository->todos().size(), 1u);
    EXPECT_EQ(repository->todos()[0].title, QStringLiteral("Water the plants"));
    repository->addTodo(QStringLiteral("Typed while offline"));

    launch.settle(10);
    EXPECT_TRUE(
        launch.logText().contains(QStringLiteral("sync: Couldn't reach the cloud database, localOnly=false")))
        << launch.logText().toStdString();
    EXPECT_EQ(launch.task.repository(), repository);
    sync::ModelContext reader(launch.sync.container());
    const auto stored = reader.fetch<sync::SyncedTodo>();
    ASSERT_FALSE(std::holds_alternative<sync::StoreError>(stored));
    EXPECT_EQ(std::get<0>(stored).size(), 2u);
}

TEST(StoreTask, AComputerJoiningTheCloudSeedsOnlyWhenItsFirstFetchFindsNoShortcuts) {
    struct Row {
        const char* name;
        bool cloudHoldsAList;
        std::string expected;
    };
    const Row rows[] = {
        {"another computer's list is kept as it is", true, "Upload"},
        {"an empty list gets this computer's Shortcuts", false, "Make GIF"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        test::SyncCoordinatorRig::Backend backend;
        if (row.cloudHoldsAList) {
            platform::MemoryRecordServer otherComputer(backend.cloud);
            sync::ShortcutFields upload;
            upload.shortcutName = QStringLiteral("Upload");
            QJsonObject fields = sync::attributesJson(upload);
            fields.insert(QLatin1String(sync::stampField), 1);
            bool pushed = false;
            otherComputer.push(
                QString::fromLatin1(sync::CloudMirror::zone),
                {{QStringLiteral("SyncedShortcut"), QString::fromStdString(kit::Uuid::random().toString()),
                  fields, false, std::nullopt, 0}},
                [&](const auto& result) { pushed = std::holds_alternative<std::int64_t>(result); });
            ASSERT_TRUE(test::waitUntil([&] { return pushed; }));
        }
        // It starts offline, so its first fetch waits for the database.
        backend.server->setOffline(true);
        kit::InMemoryPreferencesDomain defaults;
        Launch launch(backend, defaults, folder.path(), {"Make GIF"});
        launch.settle(10);
        ASSERT_TRUE(launch.ready());
        EXPECT_TRUE(launch.logText().contains(QStringLiteral("sync: Couldn't reach the cloud database")));
        EXPECT_EQ(launch.shortcutNames(), "");
        EXPECT_FALSE(defaults.value(app::StoreTask::seededKey).has_value());

        backend.server->setOffline(false);
        launch.settle(3);
        ASSERT_TRUE(test::waitUntil([&] { return defaults.value(app::StoreTask::seededKey).has_value(); }));
        launch.settle(1);
        EXPECT_EQ(launch.shortcutNames(), row.expected);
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
    // The store serves the Desk first; the sync line follows once the account is known.
    ASSERT_TRUE(test::waitUntil([&] { return launch.logText().contains(QStringLiteral("sync: ")); }))
        << launch.logText().toStdString();
    const QString log = launch.logText();
    EXPECT_TRUE(log.contains(QStringLiteral("localOnly=true")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("cloudError=The cloud database address must not contain a password")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("hunter2")));
}

} // namespace
