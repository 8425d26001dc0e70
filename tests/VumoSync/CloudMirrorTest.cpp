/*
 * Runs several devices, each with its own store, clock and CloudMirror, against one in-memory
 * cloud and checks that they end with the same rows. A local save lands in the device's change
 * log, a sync cycle exchanges changes with the cloud, and settle drives the devices' cycles until
 * they come to rest. Time and connection are under the tests' control: manual schedulers and
 * clocks move only when advanced or set, and setOffline cuts off a single device. Most answers
 * arrive through the Qt event loop, so a test can act between a request and its answer by putting
 * off processEvents.
 */
#include "VumoSync/mirror/CloudMirror.h"
#include "VumoSync/mirror/PushBeforeQuit.h"

#include "MirroredDevice.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/support/RawEnum.h"
#include "VumoPlatform/cloud/fake/MemoryRecordServer.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoSync/dedupe/Deduplicator.h"
#include "VumoSync/fake/MemoryRecordStore.h"
#include "VumoSync/mirror/RecordJson.h"
#include "VumoSync/records/Records.h"
#include "VumoSync/repository/RudaRepository.h"
#include "VumoSync/store/ModelContext.h"
#include "VumoSync/store/SqliteRecordStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>

namespace cloud_mirror_test {

using namespace vumo;
using namespace vumo::sync;
using namespace vumo::sync::test;
using platform::CloudServerError;
using platform::CloudServerRecord;
using platform::MemoryRecordServer;

namespace {

// Taken from the mirror itself, so that tests reading the cloud directly look where the devices
// write.
const QString zone = QString::fromLatin1(CloudMirror::zone);

// Every row of every kind, by kind and record name; stamps left out.
using Rows = std::map<std::pair<RecordKind, RecordName>, RecordFields>;

// Fetching without a filter returns all rows of a kind. Keying them in a map makes the comparison
// independent of the order in which a store returns them.
Rows rowsOf(RecordStore& store) {
    Rows rows;
    for (const RecordKind kind : kit::allCases<RecordKind>()) {
        for (auto& row : valueOf(store.fetch(kind, std::nullopt))) {
            rows.emplace(std::pair{kind, row.name}, std::move(row.fields));
        }
    }
    return rows;
}

// What the server holds, tombstones included, read through a device of its own.
std::vector<CloudServerRecord> serverRecords(const std::shared_ptr<MemoryRecordServer::Cloud>& cloud) {
    // A handle of its own, starting from token 0, gets everything the cloud holds, even while the
    // devices are offline.
    MemoryRecordServer probe(cloud);
    std::optional<platform::CloudServerResult<platform::CloudServerChanges>> result;
    probe.fetchChanges(zone, 0, [&](auto r) { result = std::move(r); });
    // The answer may come later through the event loop, so events are pumped until it does.
    while (!result) {
        QCoreApplication::processEvents();
    }
    // Throws if the server answered with an error, which ends the test instead of passing for an
    // empty cloud.
    return std::get<platform::CloudServerChanges>(*result).records;
}

Rows serverRows(const std::shared_ptr<MemoryRecordServer::Cloud>& cloud) {
    Rows rows;
    for (const auto& record : serverRecords(cloud)) {
        // A device's store drops a deleted row while the cloud keeps a tombstone for it, so
        // tombstones are left out to make the two comparable.
        if (record.tombstone) {
            continue;
        }
        auto decoded = decodeRecord(record);
        if (auto* row = std::get_if<DecodedRecord>(&decoded)) {
            rows.emplace(std::pair{kindOfType(record.recordType).value(), row->name}, row->fields);
        } else {
            // A record that cannot be decoded fails the test rather than vanishing from the
            // comparison. Tests that push malformed records on purpose must therefore read
            // serverRecords instead.
            ADD_FAILURE() << std::get<DecodeFailure>(decoded).toStdString();
        }
    }
    return rows;
}

class CloudMirrorTest : public testing::Test {
protected:
    // The mirror is started here, but the device is connected only once events have run, so tests
    // call settle before relying on it. The reference stays valid while more devices are added,
    // because the vector holds pointers; clearing m_devices ends it.
    Device& addDevice(const QString& id,
                      std::shared_ptr<RecordStore> store = std::make_shared<MemoryRecordStore>()) {
        m_devices.push_back(std::make_unique<Device>(m_cloud, std::move(store), id, &m_log));
        m_devices.back()->mirror.start();
        return *m_devices.back();
    }
    // With retries, cycles that failed and wait for another try are brought to their end too;
    // without, a failure is left standing for the test to look at.
    void settle(bool retries = false) {
        std::vector<Device*> devices;
        for (auto& device : m_devices) {
            devices.push_back(device.get());
        }
        vumo::sync::test::settle(devices, retries);
    }
    // Comparing each device with the cloud also shows that the devices agree with one another. It
    // holds only after settling with every device online.
    void expectAllEqual() {
        const Rows server = serverRows(m_cloud);
        for (auto& device : m_devices) {
            EXPECT_EQ(rowsOf(*device->store), server) << device->repository.deviceID().toStdString();
        }
    }

    // Tests that run several cases replace this with a new cloud, which affects only devices added
    // afterwards.
    std::shared_ptr<MemoryRecordServer::Cloud> m_cloud = std::make_shared<MemoryRecordServer::Cloud>();
    QTemporaryDir m_logFolder;
    // Declared before the devices, which are given its address, so that it outlives them.
    platform::DiagnosticsLog m_log{[] { return true; }, [this] { return std::optional(m_logFolder.path()); }};
    std::vector<std::unique_ptr<Device>> m_devices;
};

// A line handed over as the application quits goes up before the process ends: the quit runs the
// cycles itself, as no scheduler runs any more. With nothing unsent, or no server, it does not wait.
TEST_F(CloudMirrorTest, AQuitSendsWhatIsUnsentAndWaitsForNothingElse) {
    Device& desk = addDevice(QStringLiteral("Desk"));
    settle();
    ASSERT_TRUE(desk.mirror.isConnected());
    // A limit of zero leaves no time to wait, so success here means that no waiting was needed.
    EXPECT_TRUE(pushBeforeQuit(desk.mirror, std::chrono::milliseconds(0))) << "nothing is unsent";

    desk.repository.saveNote(QStringLiteral("Typed as the application quits"));
    ASSERT_TRUE(desk.mirror.hasUnsentChanges());
    // No scheduler is advanced between the save and this call, so the push can only come from the
    // call itself.
    EXPECT_TRUE(pushBeforeQuit(desk.mirror, std::chrono::seconds(30)));
    EXPECT_FALSE(desk.mirror.hasUnsentChanges());
    const Rows server = serverRows(m_cloud);
    // Saving one note yields exactly one revision on the server.
    EXPECT_EQ(std::count_if(server.begin(), server.end(),
                            [](const auto& row) { return row.first.first == RecordKind::noteRevision; }),
              1);

    desk.server.setOffline(true);
    settle();
    desk.repository.addTodo(QStringLiteral("Added offline"));
    // Offline the call reports failure, and the to-do stays in the change log for a later launch.
    EXPECT_FALSE(pushBeforeQuit(desk.mirror, std::chrono::seconds(30)));
    EXPECT_TRUE(desk.mirror.hasUnsentChanges());
}

TEST_F(CloudMirrorTest, RowsTravelBetweenDevicesWithTheirNamesStampsAndFields) {
    Device& desk = addDevice("Desk");
    Device& laptop = addDevice("Laptop");
    settle();
    ASSERT_TRUE(desk.mirror.isConnected() && laptop.mirror.isConnected());
    // Clears what connecting may have caused. The desk's count is not cleared, so the check for
    // zero below covers its whole life.
    laptop.remoteNotices = 0;

    const auto todo = desk.addTodo("Buy milk");
    settle();
    const auto copy = laptop.todoNamed(todo->recordName());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->fields(), todo->fields());
    // Compares complete stored rows, stamps included, where the line above compares the fields
    // alone.
    EXPECT_EQ(valueOf(laptop.store->fetch(RecordKind::todo, std::nullopt)),
              valueOf(desk.store->fetch(RecordKind::todo, std::nullopt)));
    EXPECT_EQ(laptop.repository.todos().at(0).title, "Buy milk");
    EXPECT_EQ(laptop.remoteNotices, 1);
    // Its own change coming back writes nothing on the device that made it.
    EXPECT_EQ(desk.remoteNotices, 0);

    // The copy belongs to the laptop's context, so the laptop has to save it; the change then
    // travels the other way.
    copy->setIsDone(true);
    laptop.save();
    settle();
    EXPECT_TRUE(desk.todoNamed(todo->recordName())->isDone());

    desk.context.remove(desk.todoNamed(todo->recordName()));
    desk.save();
    settle();
    EXPECT_EQ(laptop.todoNamed(todo->recordName()), nullptr);
    // The cloud keeps a tombstone under the same name, from which devices that were away learn of
    // the deletion. The shared pointer still gives the name although the row is gone.
    EXPECT_TRUE(m_cloud->record(zone, QString::fromStdString(todo->recordName().toString()))->tombstone);
    // Everything pushed is gone from the change log.
    EXPECT_TRUE(valueOf(desk.store->changesAfter(0)).empty());
    EXPECT_TRUE(valueOf(laptop.store->changesAfter(0)).empty());

    // A cycle that finds nothing new writes nothing and tells no one.
    const int notices = desk.remoteNotices + laptop.remoteNotices;
    desk.mirror.syncNow();
    laptop.mirror.syncNow();
    settle();
    EXPECT_EQ(desk.remoteNotices + laptop.remoteNotices, notices);
    // The list reaches back to the start of each device, so this shows that no cycle failed during
    // the whole test.
    for (const Device* device : {&desk, &laptop}) {
        for (const auto& event : device->endedCycles()) {
            EXPECT_TRUE(event.succeeded);
        }
    }
    expectAllEqual();
}

TEST_F(CloudMirrorTest, ConcurrentEditsMergeFieldByFieldAndTheLaterPushWins) {
    struct Case {
        const char* name;
        std::function<void(SyncedTodo&)> first;  // pushed first
        std::function<void(SyncedTodo&)> second; // made offline, pushed later
        QString title;
        bool isDone;
    };
    const Case cases[] = {
        {"same field", [](SyncedTodo& t) { t.setTitle("first"); },
         [](SyncedTodo& t) { t.setTitle("second"); }, "second", false},
        {"different fields", [](SyncedTodo& t) { t.setTitle("first"); },
         [](SyncedTodo& t) { t.setIsDone(true); }, "first", true},
    };
    Device& desk = addDevice("Desk");
    Device& laptop = addDevice("Laptop");
    // The devices live on through both cases and each case adds a to-do of its own, so the final
    // comparison also covers the rows of the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto todo = desk.addTodo("original");
        settle();
        laptop.server.setOffline(true);
        // The mirror learns of the lost connection only when events run; edits made earlier could
        // still be pushed.
        settle();
        ASSERT_FALSE(laptop.mirror.isConnected());

        c.first(*desk.todoNamed(todo->recordName()));
        desk.save();
        c.second(*laptop.todoNamed(todo->recordName()));
        const auto cycles = laptop.events.size();
        laptop.save();
        settle();
        EXPECT_EQ(laptop.events.size(), cycles) << "no cycle while disconnected";

        laptop.server.setOffline(false);
        settle();
        // With different fields, the desk's title "first" and the laptop's done mark both survive.
        // With the same field, the laptop's "second" replaces "first" because it is pushed last.
        for (Device* device : {&desk, &laptop}) {
            const auto merged = device->todoNamed(todo->recordName());
            EXPECT_EQ(merged->title(), c.title);
            EXPECT_EQ(merged->isDone(), c.isDone);
        }
        expectAllEqual();
    }
}

TEST_F(CloudMirrorTest, OfTwoEditsOfOneFieldTheLaterWinsWhicheverIsPushedLast) {
    struct Case {
        const char* name;
        std::optional<double> deskEdit;   // seconds after the start, pushed at once; none: no time kept
        std::optional<double> laptopEdit; // made offline, pushed once the laptop is back
        QString title;
    };
    // The desk is pushed first in all three cases, so only the times differ. With 20 against 10
    // the desk's title stands although the laptop's arrives later; with 10 against 20 the laptop's
    // replaces it; with no time on the laptop's edit the later arrival wins.
    const Case cases[] = {
        {"the offline edit is the older one", 20, 10, "desk"},
        {"the offline edit is the newer one", 10, 20, "laptop"},
        {"an edit without a time (an older store's) goes by arrival", 20, std::nullopt, "laptop"},
    };
    Device& desk = addDevice("Desk");
    Device& laptop = addDevice("Laptop");
    // Read once, so that the offsets of every case count from the same moment; a clock may be set
    // back between cases.
    const kit::Date start = desk.clock.now();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto todo = desk.addTodo("original");
        settle();
        laptop.server.setOffline(true);
        settle();

        const auto edit = [&](Device& device, std::optional<double> at, const QString& title) {
            // A context of its own decides whether the edit carries a time: unless timeEditsWith
            // is called, the title is saved without one.
            ModelContext context(device.container);
            if (at) {
                device.clock.set(start + *at);
                context.timeEditsWith(device.clock);
            }
            for (const auto& row : valueOf(context.fetch<SyncedTodo>())) {
                if (row->recordName() == todo->recordName()) {
                    row->setTitle(title);
                }
            }
            // The save returns an error or nothing, so an empty result is success.
            ASSERT_EQ(context.save(), std::nullopt);
        };
        // The laptop edits first but is offline, so its change waits in the log while the desk's
        // goes up.
        edit(laptop, c.laptopEdit, "laptop");
        edit(desk, c.deskEdit, "desk");
        settle();
        laptop.server.setOffline(false);
        settle();

        for (Device* device : {&desk, &laptop}) {
            EXPECT_EQ(device->todoNamed(todo->recordName())->title(), c.title)
                << device->repository.deviceID().toStdString();
        }
        expectAllEqual();
    }
}

// One computer's clock runs an hour ahead. The other renames the to-do 14 s after its rename arrived:
// that later rename wins everywhere, on a store in memory and on one in an SQLite file alike, and a
// rename made after it on the fast computer wins in turn.
TEST_F(CloudMirrorTest, AnEditMadeAfterSeeingAnotherWinsWhateverTheClocksSay) {
    QTemporaryDir folder;
    auto file = SqliteRecordStore::open(folder.filePath(QStringLiteral("Vumo.store")));
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<SqliteRecordStore>>(file));
    Device& fast = addDevice("Fast");
    Device& right = addDevice("Right", std::get<std::shared_ptr<SqliteRecordStore>>(file));
    fast.clock.advance(3600);

    const auto todo = right.addTodo("milk");
    settle();
    // Renames on one device, lets both sync and expects the new title on both, so each rename is
    // made by a device that has already seen the one before.
    const auto rename = [&](Device& device, const QString& title) {
        device.repository.renameTodo(todo->uuid(), title);
        settle();
        for (Device* each : {&fast, &right}) {
            EXPECT_EQ(each->todoNamed(todo->recordName())->title(), title)
                << title.toStdString() << " on " << each->repository.deviceID().toStdString();
        }
        expectAllEqual();
    };
    // Counted from a common start, the renames happen at 3600, 14, 3614 and 74 seconds by the
    // clocks of the devices making them. By clock alone the second and fourth would lose, so an
    // edit must be ordered after the one its device has already seen.
    rename(fast, "oat milk");
    right.clock.advance(14);
    rename(right, "soy milk");
    fast.clock.advance(14);
    rename(fast, "rice milk");
    right.clock.advance(60);
    rename(right, "almond milk");
}

TEST_F(CloudMirrorTest, LocalChangesMadeWhileFetchingSurviveAndGoUpNext) {
    Device& desk = addDevice("Desk");
    Device& laptop = addDevice("Laptop");
    const auto edited = desk.addTodo("original")->recordName();
    const auto deleted = desk.addTodo("unwanted")->recordName();
    settle();

    for (const auto& name : {edited, deleted}) {
        desk.todoNamed(name)->setTitle("from desk");
        // The title will collide with the laptop's edit and the favourite mark will not, which
        // lets the merge be checked field by field.
        desk.todoNamed(name)->setIsFavorite(true);
    }
    desk.save();
    // Starts only the desk's cycle; settling here would bring the laptop up to date before it
    // makes its own edits.
    desk.scheduler.advance(0);
    // The laptop's cycle asks for the changes; its own are saved before the answer arrives.
    laptop.mirror.syncNow();
    laptop.todoNamed(edited)->setTitle("from laptop");
    laptop.context.remove(laptop.todoNamed(deleted));
    laptop.save();
    // Delivers the answer to the laptop's fetch, which now meets edits that were not there when it
    // was asked for.
    QCoreApplication::processEvents();

    // Read from the store, to see what the merge wrote: the laptop's unsent title stands, and the
    // desk's favourite mark, which the laptop did not touch, is taken over.
    auto row = std::get<TodoFields>(valueOf(laptop.store->fetchNamed(RecordKind::todo, edited))->fields);
    EXPECT_EQ(row.title, "from laptop");
    EXPECT_TRUE(row.isFavorite);
    EXPECT_EQ(valueOf(laptop.store->fetchNamed(RecordKind::todo, deleted)), std::nullopt)
        << "a row deleted here does not come back";

    // The laptop's changes, still in its log, now go up and reach the desk.
    settle();
    EXPECT_EQ(desk.todoNamed(edited)->title(), "from laptop");
    EXPECT_EQ(desk.todoNamed(deleted), nullptr);
    expectAllEqual();
}

TEST_F(CloudMirrorTest, ADeletionIsFinalWhicheverSideEditedTheRow) {
    struct Case {
        const char* name;
        bool onlineDevicesDeletes; // else the offline one deletes and the online one edits
    };
    for (const Case c :
         {Case{"deleted online, edited offline", true}, Case{"edited online, deleted offline", false}}) {
        SCOPED_TRACE(c.name);
        Device& online = addDevice("Online");
        Device& offline = addDevice("Offline");
        const auto todo = online.addTodo("doomed");
        settle();
        offline.server.setOffline(true);
        settle();

        // The roles swap between cases. In the first the tombstone is on the server when the
        // offline edit arrives; in the second the server holds the newer title when the offline
        // deletion arrives. The row ends up gone in both.
        Device& deleter = c.onlineDevicesDeletes ? online : offline;
        Device& editor = c.onlineDevicesDeletes ? offline : online;
        deleter.context.remove(deleter.todoNamed(todo->recordName()));
        deleter.save();
        editor.todoNamed(todo->recordName())->setTitle("still wanted");
        editor.save();
        settle();
        offline.server.setOffline(false);
        settle();

        EXPECT_EQ(online.todoNamed(todo->recordName()), nullptr);
        EXPECT_EQ(offline.todoNamed(todo->recordName()), nullptr);
        expectAllEqual();
        // The next case adds devices with the same names, so it needs an empty cloud as well as
        // new devices.
        m_devices.clear();
        m_cloud = std::make_shared<MemoryRecordServer::Cloud>();
    }
}

TEST_F(CloudMirrorTest, DuplicateRemovalGivesTheLoserBackWhenTheKeptRowWasDeletedElsewhere) {
    struct Case {
        const char* name;
        bool keptDeletedFirst;
        bool loserSurvives;
    };
    const Case cases[] = {
        {"kept row deleted before the removal arrives", true, true},
        {"kept row deleted after the removal arrived", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device& desk = addDevice("Desk");
        Device& laptop = addDevice("Laptop");
        // Two to-dos with one id but different record names are what the Deduplicator treats as
        // duplicates.
        const kit::Uuid shared = kit::Uuid::random();
        desk.addTodo("one", shared);
        desk.addTodo("two", shared);
        settle();
        // Both go offline so that the duplicate removal and the deletion of the kept row happen
        // without either device knowing of the other.
        laptop.server.setOffline(true);
        desk.server.setOffline(true);
        settle();

        const auto summary = valueOf(Deduplicator::run(desk.context));
        ASSERT_EQ(summary.todos, 1);
        // After the run a single to-do is left on the desk, and that is the kept one.
        const auto kept = valueOf(desk.context.fetch<SyncedTodo>()).at(0)->recordName();
        laptop.context.remove(laptop.todoNamed(kept));
        laptop.save();
        // The removal's log entry names the row kept in its place. This link is what allows the
        // loser to return if the kept row turns out to be deleted.
        ASSERT_EQ(valueOf(desk.store->changesAfter(0)).back().keptInstead, kept);

        (c.keptDeletedFirst ? laptop : desk).server.setOffline(false);
        // The first device back settles which change the server sees first. If that is the
        // laptop's deletion, the desk's removal would leave neither to-do, so the loser comes back
        // and one row remains. If it is the desk's removal, the later deletion of the kept row
        // stands and none remain.
        settle();
        (c.keptDeletedFirst ? desk : laptop).server.setOffline(false);
        settle();

        const auto rows = valueOf(desk.store->fetch(RecordKind::todo, std::nullopt));
        EXPECT_EQ(rows.size(), c.loserSurvives ? 1U : 0U);
        if (!rows.empty()) {
            // The survivor must be the loser: the deletion of the kept row stays final.
            EXPECT_NE(rows[0].name, kept);
        }
        expectAllEqual();
        m_devices.clear();
        m_cloud = std::make_shared<MemoryRecordServer::Cloud>();
    }
}

TEST_F(CloudMirrorTest, AMovedRevisionArrivesBeforeItsOldNoteIsDeleted) {
    Device& desk = addDevice("Desk");
    Device& laptop = addDevice("Laptop");
    const auto oldNote = std::make_shared<SyncedNote>(kit::Uuid::random(), "old", desk.clock.now());
    const auto newNote = std::make_shared<SyncedNote>(kit::Uuid::random(), "new", desk.clock.now());
    const auto revision =
        std::make_shared<SyncedNoteRevision>(kit::Uuid::random(), "text", desk.clock.now(), "Desk");
    // The revision is not inserted by itself; it enters the context through the note it belongs
    // to.
    revision->setNote(oldNote);
    desk.context.insert(oldNote);
    desk.context.insert(newNote);
    desk.save();
    settle();
    // Being away makes the laptop receive the move and the deletion together, so the order in
    // which they are applied matters.
    laptop.server.setOffline(true);
    settle();

    // Both changes go into one save. Were the deletion applied first, the revision would still
    // point to the old note and could be lost with it.
    revision->setNote(newNote);
    desk.context.remove(oldNote);
    desk.save();
    laptop.server.setOffline(false);
    settle();

    const auto rows = rowsOf(*laptop.store);
    EXPECT_EQ(rows.count({RecordKind::note, oldNote->recordName()}), 0U);
    // Must hold before going on, since at() below throws for a missing row.
    ASSERT_EQ(rows.count({RecordKind::noteRevision, revision->recordName()}), 1U);
    EXPECT_EQ(std::get<NoteRevisionFields>(rows.at({RecordKind::noteRevision, revision->recordName()})).note,
              newNote->recordName());
    expectAllEqual();
}

TEST_F(CloudMirrorTest, AFailedCycleIsReportedAndTriedAgainBackingOffToAMinute) {
    Device& desk = addDevice("Desk");
    settle();
    m_cloud->setQuotaExceeded(true);
    // Dropped so that the counts below start with the first failing cycle.
    desk.events.clear();
    desk.addTodo("too big");
    desk.scheduler.advance(0);
    QCoreApplication::processEvents();
    // A cycle reports twice, once as it starts and once as it ends; the start equals a default
    // SyncEvent.
    ASSERT_EQ(desk.events.size(), 2U);
    EXPECT_EQ(desk.events[0], SyncEvent{});
    EXPECT_EQ(desk.events[1].endDate, desk.clock.now());
    EXPECT_TRUE(desk.events[1].isQuotaFailure());

    // The wait doubles from 1 to 32 seconds; the next doubling would give 64, so it is held at 60
    // from then on.
    for (const kit::TimeInterval delay : {1, 2, 4, 8, 16, 32, 60, 60}) {
        SCOPED_TRACE(delay);
        const auto before = desk.events.size();
        // Stopping half a second short shows that the try does not come early; the other half then
        // makes it due.
        desk.scheduler.advance(delay - 0.5);
        QCoreApplication::processEvents();
        EXPECT_EQ(desk.events.size(), before);
        desk.scheduler.advance(0.5);
        QCoreApplication::processEvents();
        ASSERT_EQ(desk.events.size(), before + 2);
        EXPECT_TRUE(desk.events.back().isQuotaFailure());
    }

    // Success starts the back-off over.
    m_cloud->setQuotaExceeded(false);
    // Covers the longest wait, so the pending retry runs whatever is left of it.
    desk.scheduler.advance(60);
    settle();
    EXPECT_TRUE(desk.events.back().succeeded);
    EXPECT_TRUE(m_cloud->record(
        zone, QString::fromStdString(
                  valueOf(desk.store->fetch(RecordKind::todo, std::nullopt)).at(0).name.toString())));
    m_cloud->setQuotaExceeded(true);
    desk.addTodo("again");
    desk.scheduler.advance(0);
    QCoreApplication::processEvents();
    // Counted after the new failure, so the two events expected next are those of its retry. That
    // retry comes after 1 second, not 60.
    const auto before = desk.events.size();
    desk.scheduler.advance(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(desk.events.size(), before + 2);

    // No retries while disconnected; the reconnection brings the next cycle.
    desk.server.setOffline(true);
    QCoreApplication::processEvents();
    const auto offline = desk.events.size();
    // Ten times the longest wait, so a retry left scheduled would show.
    desk.scheduler.advance(600);
    QCoreApplication::processEvents();
    EXPECT_EQ(desk.events.size(), offline);
    m_cloud->setQuotaExceeded(false);
    desk.server.setOffline(false);
    settle();
    EXPECT_TRUE(desk.events.back().succeeded);
    EXPECT_TRUE(valueOf(desk.store->changesAfter(0)).empty());
}

TEST_F(CloudMirrorTest, TheTokenIsKeptOnlyWithTheChangesItBrought) {
    Device& desk = addDevice("Desk");
    // Held by its own type because failNextSave is called on it below.
    auto laptopStore = std::make_shared<MemoryRecordStore>();
    Device& laptop = addDevice("Laptop", laptopStore);
    settle();
    const auto stateBefore = valueOf(laptop.store->mirrorState());
    desk.addTodo("one");
    // The next save on the laptop is the one that would bring in the desk's to-do.
    laptopStore->failNextSave();
    settle();

    ASSERT_FALSE(laptop.endedCycles().back().succeeded);
    EXPECT_EQ(laptop.endedCycles().back().error->kind, CloudServerError::Kind::failed);
    EXPECT_EQ(laptop.endedCycles().back().error->message, "The store could not be written.");
    EXPECT_TRUE(rowsOf(*laptop.store).empty());
    // Rows and token are saved together or not at all. Had the token moved on without the row,
    // later fetches would start behind the to-do and the laptop would not get it.
    EXPECT_EQ(valueOf(laptop.store->mirrorState()), stateBefore);
    EXPECT_EQ(laptop.remoteNotices, 0);

    // With retries the laptop asks again from its old token and receives the same change a second
    // time.
    settle(true);
    EXPECT_EQ(rowsOf(*laptop.store).size(), 1U);
    EXPECT_GT(valueOf(laptop.store->mirrorState()).fetchedToken, stateBefore.fetchedToken);
    expectAllEqual();
}

TEST_F(CloudMirrorTest, AMalformedRemoteRecordIsSkippedWithoutItsContentAndTheTokenMovesOn) {
    Device& laptop = addDevice("Laptop");
    settle();
    TodoFields good;
    good.title = "fine";
    const auto goodName = RecordName::random();
    QJsonObject badFields = attributesJson(TodoFields{});
    // A number where text belongs makes the record malformed. The text in deviceID serves as a
    // marker to look for in the log, which may name the record and the field but not quote the
    // content.
    badFields["title"] = 42;
    badFields["deviceID"] = "secret words";
    const QString badName = QString::fromStdString(RecordName::random().toString());
    // Pushing straight through another server handle gets records onto the cloud that a mirror
    // would not have produced.
    MemoryRecordServer other(m_cloud);
    other.push(
        zone,
        {{"SyncedTodo", QString::fromStdString(goodName.toString()), attributesJson(good), false, {}, 0},
         {"SyncedTodo", badName, badFields, false, {}, 0},
         {"SyncedAlarm", "alarm-1", {{"at", 5}}, false, {}, 0}},
        [](auto) {});
    // Lets the push finish before the laptop asks for changes.
    QCoreApplication::processEvents();
    laptop.mirror.syncNow();
    settle();

    EXPECT_EQ(rowsOf(*laptop.store).size(), 1U);
    EXPECT_TRUE(laptop.todoNamed(goodName));
    // The token passes the skipped records too; otherwise each cycle would fetch and report them
    // again.
    EXPECT_EQ(valueOf(laptop.store->mirrorState()).fetchedToken, serverRecords(m_cloud).back().changeToken);
    const auto lines = m_log.recentLines(10).join('\n');
    EXPECT_TRUE(lines.contains("[sync] skipped remote SyncedTodo " + badName + ": malformed field “title”"));
    EXPECT_TRUE(lines.contains("[sync] skipped remote SyncedAlarm alarm-1: unknown record type"));
    EXPECT_FALSE(lines.contains("secret"));
    EXPECT_TRUE(laptop.endedCycles().back().succeeded);
}

TEST_F(CloudMirrorTest, AStoppedOrDestroyedMirrorIgnoresLateAnswers) {
    Device& desk = addDevice("Desk");
    settle();
    desk.addTodo("one");
    // Starts the push, but its answer waits in the event loop until events are processed, which
    // leaves room to stop the mirror in between.
    desk.scheduler.advance(0);
    ASSERT_EQ(desk.inFlight, 1);
    desk.mirror.stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(desk.inFlight, 1) << "the cycle's end is never reported";
    EXPECT_FALSE(desk.mirror.isConnected());
    // The change counts as unsent until its answer has been handled, so it stays in the log and
    // goes up after the restart.
    EXPECT_FALSE(valueOf(desk.store->changesAfter(0)).empty());

    // Reset by hand, because the stopped cycle never reports the end that would bring the count
    // down.
    desk.inFlight = 0;
    desk.mirror.start();
    settle();
    EXPECT_TRUE(valueOf(desk.store->changesAfter(0)).empty());

    // Gone while its fetch is under way.
    auto store = std::make_shared<MemoryRecordStore>();
    // Built without a Device so that the mirror can be destroyed alone while its server and store
    // live on.
    MemoryRecordServer server(m_cloud);
    auto mirror = std::make_unique<CloudMirror>(std::make_shared<ModelContainer>(store), server,
                                                desk.scheduler, desk.clock);
    std::vector<SyncEvent> events;
    const auto subscription = mirror->events().connect([&](const SyncEvent& e) { events.push_back(e); });
    mirror->start();
    QCoreApplication::processEvents();
    // Only the start has been reported, so the fetch is still unanswered when the mirror goes.
    ASSERT_EQ(events, std::vector{SyncEvent{}});
    mirror.reset();
    // Two rounds give the late answer a chance to arrive. The cloud holds the desk's to-do, so a
    // mirror still listening would have written a row.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(rowsOf(*store).empty());
}

// Three devices, one on an SQLite file, make random changes through the repository as the
// application does, each now and then offline for a while; once all are back, every device and the
// server hold the same rows.
TEST_F(CloudMirrorTest, RandomEditsOnThreeDevicesEndTheSameEverywhere) {
    // Fixed seeds make a failure repeatable, and the trace names the one that caused it.
    for (const std::uint32_t seed : {1U, 2U, 3U, 20261215U, 987654321U}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        // The remainder is used instead of a standard distribution, whose results may differ
        // between libraries while those of mt19937 do not.
        const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
        QTemporaryDir folder;
        // Replaced before any device is added, since addDevice passes on the current cloud.
        m_cloud = std::make_shared<MemoryRecordServer::Cloud>();
        addDevice("Desk", std::get<0>(SqliteRecordStore::open(folder.filePath("Vumo.store"))));
        addDevice("Laptop");
        addDevice("Tablet");

        for (int step = 0; step < 300; ++step) {
            Device& device = *m_devices[random() % m_devices.size()];
            RudaRepository& repository = device.repository;
            // Only the acting device's clock moves, so the three drift apart as the steps go on.
            device.clock.advance(1);
            const auto& todos = repository.todos();
            // Needs a list that is not empty, as the remainder by zero is undefined; the callers
            // check first.
            const auto someTodo = [&] { return todos[random() % todos.size()].id; };
            switch (random() % 8) {
            case 0:
                repository.addTodo(QStringLiteral("todo %1").arg(step));
                break;
            case 1:
                if (!todos.empty()) {
                    repository.renameTodo(someTodo(), QStringLiteral("renamed %1").arg(step));
                }
                break;
            case 2:
                if (!todos.empty()) {
                    repository.toggleTodo(someTodo());
                }
                break;
            case 3:
                if (!todos.empty() && chance(50)) {
                    repository.deleteTodo(someTodo());
                }
                break;
            case 4:
                repository.saveNote(QStringLiteral("note %1 from %2").arg(step).arg(repository.deviceID()));
                break;
            case 5:
                if (chance(30)) {
                    valueOf(Deduplicator::run(device.context));
                    // The Deduplicator works on the context directly, so the repository has to
                    // read its lists again before the next step uses them.
                    repository.refresh();
                }
                break;
            case 6:
                if (chance(40)) {
                    // Flips the connection: a connected device goes offline and a disconnected one
                    // comes back.
                    device.server.setOffline(device.mirror.isConnected());
                }
                break;
            default:
                if (!todos.empty()) {
                    repository.favoriteTodo(someTodo());
                }
                break;
            }
            // Sometimes let the devices talk, sometimes let changes pile up.
            if (chance(60)) {
                // Events run for all devices, but only the acting device's scheduler is moved, so
                // the others' changes wait for a turn of their own.
                QCoreApplication::processEvents();
                device.scheduler.advance(0);
            }
        }
        for (auto& device : m_devices) {
            device->server.setOffline(false);
        }
        settle(true);

        const Rows server = serverRows(m_cloud);
        // Without this, an empty cloud and empty stores would count as agreement.
        EXPECT_FALSE(server.empty());
        for (auto& device : m_devices) {
            EXPECT_EQ(rowsOf(*device->store), server) << device->repository.deviceID().toStdString();
            // An empty log shows that the device has nothing left to send, so the equality above
            // is final.
            EXPECT_TRUE(valueOf(device->store->changesAfter(0)).empty());
        }
        // The devices go before the temporary folder does, which releases the SQLite store while
        // its file still exists.
        m_devices.clear();
        // Stops at the first failing seed, so its messages are not buried under those of the next.
        if (HasFailure()) {
            break;
        }
    }
}

} // namespace

} // namespace cloud_mirror_test
