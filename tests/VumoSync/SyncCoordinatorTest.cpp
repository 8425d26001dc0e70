/*
 * Drives the sync coordinator through start-up, account checks, sync events and store migration
 * without a real cloud database. Most coordinator cases build a fresh rig, script the server's
 * answers, call start, and then move a manual clock by hand, so retries and deferred work happen
 * only when a test advances the scheduler. The fake backend hands the coordinator the same server
 * object the test holds, which lets the test count queries and play listening outcomes. The
 * remaining tests check the status texts against ICU and run the migration on real files in
 * temporary folders.
 */
#include "VumoSync/coordinator/SyncCoordinator.h"
#include "VumoSync/coordinator/SyncBackend.h"
#include "VumoSync/fake/MemoryRecordStore.h"
#include "VumoSync/mirror/CloudMirror.h"

#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>

#include <deque>

using namespace vumo;
using namespace vumo::sync;
using platform::CloudRecordServer;
using platform::CloudServerError;
using platform::CloudServerResult;
using Status = CloudRecordServer::AccountStatus;

namespace {

// Answers account queries from a script, at once; everything else does nothing. A silent server
// takes queries and never answers, as a listener that accepts connections and never replies.
class ScriptedServer final : public CloudRecordServer {
public:
    // One entry is used per query, from the front. A query beyond the script fails the test and
    // its completion is never called, so each test lists exactly the answers it expects to be
    // used.
    std::deque<CloudServerResult<Status>> answers;
    bool silent = false;
    int queries = 0;

    void start() override {}
    void stop() override {}
    // The completion runs inside this call, so a first answer has taken effect by the time the
    // coordinator's start returns. The count goes up before the silent check, so unanswered
    // queries are counted too.
    void accountStatus(std::function<void(CloudServerResult<Status>)> completion) override {
        ++queries;
        if (silent) {
            return;
        }
        if (answers.empty()) {
            ADD_FAILURE() << "an account query nobody expected";
            return;
        }
        // The answer is copied out and removed before the completion runs, so a query made from
        // within the completion would get the next entry and not this one again.
        auto answer = answers.front();
        answers.pop_front();
        completion(answer);
    }
    void push(const QString&, std::vector<platform::CloudServerRecord>,
              std::function<void(CloudServerResult<std::int64_t>)>) override {}
    void fetchChanges(const QString&, std::int64_t,
                      std::function<void(CloudServerResult<platform::CloudServerChanges>)>) override {}
    void setOnRemoteChange(std::function<void(const QString&)>) override {}
    void setOnConnectionChange(std::function<void(bool)>) override {}
    // The handler is kept, not called. A test calls it to play the server's part: nullopt means
    // that listening works, an error means that it failed.
    void setOnListenOutcome(std::function<void(const std::optional<CloudServerError>&)> handler) override {
        onListenOutcome = std::move(handler);
    }
    std::function<void(const std::optional<CloudServerError>&)> onListenOutcome;
};

class FakeBackend final : public SyncBackend {
public:
    // The defaults describe the healthy path: a configured database, a store that opens and a
    // server that can be made. A test changes only what it wants to break.
    bool configured = true;
    int failingOpens = 0; // how many of the next store opens fail
    std::optional<CloudServerError> configurationError;
    std::shared_ptr<ScriptedServer> server = std::make_shared<ScriptedServer>();
    QStringList openedPaths;

    bool hasCloudConfiguration() const override { return configured; }
    StoreResult<std::shared_ptr<RecordStore>> openStore(const QString& path) override {
        // The path is noted before the failure is decided, so refused opens appear in the list as
        // well.
        openedPaths << path;
        if (failingOpens > 0) {
            --failingOpens;
            return StoreError{QStringLiteral("disk I/O error")};
        }
        return std::shared_ptr<RecordStore>(std::make_shared<MemoryRecordStore>());
    }
    void makeServer(std::function<void(ServerResult)> done) override {
        if (configurationError) {
            done(*configurationError);
        } else {
            // The backend keeps its own reference to the server, so a test can still script it and
            // read its query count after the coordinator has received it.
            done(std::static_pointer_cast<CloudRecordServer>(server));
        }
    }
};

CloudServerError queryError(const char* message) {
    return {CloudServerError::Kind::unreachable, QString::fromUtf8(message), {}};
}

// The order of the members matters. They are built from top to bottom and destroyed in reverse, so
// the clock exists before the scheduler that refers to it, and the coordinator comes after
// everything it is given and goes away before it.
struct Rig {
    QTemporaryDir folder;
    kit::ManualClock clock;
    platform::ManualScheduler scheduler{clock};
    kit::InMemoryPreferencesDomain defaults;
    kit::NotificationCenter notifications;
    QTemporaryDir logFolder;
    platform::DiagnosticsLog log{[] { return true; }, [this] { return std::optional(logFolder.path()); }};
    FakeBackend backend;
    SyncCoordinator coordinator{QStringLiteral("iCloud.app.tolvane.notch"),
                                backend,
                                {defaults, scheduler, clock, &log, folder.path()}};
    bool started = false;

    void start(bool syncEnabled) {
        // The flag turns true only when the coordinator reports that start-up is over. With a
        // silent server that never happens, which the retry test relies on.
        coordinator.start(syncEnabled, [this] { started = true; });
    }
    // Runs the timers due within `seconds`, one second at a time.
    void wait(double seconds) {
        // The steps let a timer that was set by an earlier timer come due within the same wait.
        // wait(10) advances ten times by 1 s, which covers pauses of 2 s and 4 s following one
        // another.
        for (double passed = 0; passed < seconds; passed += 1) {
            scheduler.advance(1);
        }
    }
};

TEST(SyncCoordinator, StartUpOpensTheStoreMirroredOrLocallyAndSaysWhy) {
    const QString missing = QString::fromUtf8(SyncCoordinator::missingConfigurationMessage);
    // Each row pairs one start-up situation with everything the coordinator must report
    // afterwards. The errors are kept apart: a missing configuration shows up as the account
    // error, an unusable address as the container error, and a refused store as the store error.
    // With sync on and a database configured, a refused store is also the container error.
    struct Case {
        const char* name;
        bool configured;
        bool syncEnabled;
        bool configurationFails;
        int failingOpens;
        QString summary;
        bool localOnly;
        std::optional<QString> accountError;
        std::optional<QString> containerError;
        bool hasContainer;
        int queries;
        bool mirrored;
        // Last and defaulted, so only the two rows in which the store is refused have to name it.
        std::optional<QString> storeError = std::nullopt;
    } cases[] = {
        {"no cloud database configured", false, true, false, 0, "No cloud database is set up", true, missing,
         std::nullopt, true, 0, false},
        {"sync turned off", true, false, false, 0, "Turned off in Vumo's settings", true, std::nullopt,
         std::nullopt, true, 0, false},
        {"an unusable address", true, true, true, 0, "Couldn't reach the cloud database", true, std::nullopt,
         QStringLiteral("The address holds a password"), true, 0, false},
        {"the store is refused with sync on", true, true, false, 1, "Couldn't reach the cloud database", true,
         std::nullopt, QStringLiteral("disk I/O error"), false, 0, false, QStringLiteral("disk I/O error")},
        {"the store is refused without a cloud database", false, true, false, 1,
         "No cloud database is set up", true, missing, std::nullopt, false, 0, false,
         QStringLiteral("disk I/O error")},
        {"the mirrored store", true, true, false, 0, "Synced", false, std::nullopt, std::nullopt, true, 1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.backend.configured = c.configured;
        rig.backend.failingOpens = c.failingOpens;
        if (c.configurationFails) {
            rig.backend.configurationError = CloudServerError{CloudServerError::Kind::invalidConfiguration,
                                                              QStringLiteral("The address holds a password"),
                                                              {}};
        }
        // The answer is there in every case, though only the mirrored store asks for it. In the
        // other rows the query count of 0 proves that no account check was made.
        rig.backend.server->answers = {Status::available};
        rig.start(c.syncEnabled);

        EXPECT_TRUE(rig.started);
        EXPECT_EQ(rig.coordinator.summary(), c.summary);
        EXPECT_EQ(rig.coordinator.isLocalOnly(), c.localOnly);
        EXPECT_EQ(rig.coordinator.accountError(), c.accountError);
        EXPECT_EQ(rig.coordinator.containerError(), c.containerError);
        // The container is missing only when the store itself could not be opened. With an
        // unusable address there is still one, opened locally.
        EXPECT_EQ(rig.coordinator.container() != nullptr, c.hasContainer);
        EXPECT_EQ(rig.backend.server->queries, c.queries);
        EXPECT_EQ(rig.coordinator.mirror() != nullptr, c.mirrored);
        EXPECT_EQ(rig.coordinator.storeError(), c.storeError);
        // A second open of the same file would meet the same refusal, and a descriptor of the file
        // closed while the first connection lives would drop its locks.
        EXPECT_EQ(rig.backend.openedPaths,
                  QStringList{rig.folder.path() + QStringLiteral("/Vumo/Vumo.store")});
        // The rig's folder starts out empty and the fake backend writes nothing to disk, so the
        // coordinator must have made this folder, even when the open is refused.
        EXPECT_TRUE(QFileInfo(rig.folder.path() + QStringLiteral("/Vumo")).isDir());
    }
}

TEST(SyncCoordinator, FollowsAccountChangesOnlyWhenSyncIsOn) {
    {
        SCOPED_TRACE("sync off: \"Check now\" keeps saying sync is off, and no change is followed");
        // Without a database configured too: switched off is still the reason.
        for (const bool configured : {true, false}) {
            SCOPED_TRACE(configured ? "configured" : "no database configured");
            Rig rig;
            rig.backend.configured = configured;
            rig.start(false);
            EXPECT_EQ(rig.coordinator.summary(), QStringLiteral("Turned off in Vumo's settings"));
            EXPECT_EQ(rig.coordinator.accountError(), std::nullopt);
            rig.coordinator.refreshAccountStatus();
            rig.coordinator.noteAccountChange();
            // Following a change is deferred work, so the clock has to move before the count is
            // read. Without this wait, zero queries would prove nothing.
            rig.wait(1);
            EXPECT_EQ(rig.coordinator.summary(), QStringLiteral("Turned off in Vumo's settings"));
            EXPECT_EQ(rig.backend.server->queries, 0);
        }
    }
    {
        SCOPED_TRACE("the cloud open failed: every change finds the store local-only, without a query");
        Rig rig;
        // The backend reports this error instead of handing over the server, so the coordinator
        // has nothing to ask. The error is of the unreachable kind here, unlike in the start-up
        // test, and gives the same summary.
        rig.backend.configurationError = queryError("bad address");
        rig.start(true);
        rig.coordinator.noteAccountChange();
        rig.wait(1);
        EXPECT_EQ(rig.coordinator.summary(), QStringLiteral("Couldn't reach the cloud database"));
        EXPECT_EQ(rig.backend.server->queries, 0);
    }
    {
        SCOPED_TRACE("mirrored: a change asks again, after the event loop turned");
        Rig rig;
        // Start-up uses the first answer, the check after the account change uses the second.
        rig.backend.server->answers = {Status::available, Status::noAccount};
        rig.start(true);
        rig.coordinator.noteAccountChange();
        // Still 1, because noting a change only schedules the check. The second query comes when
        // the scheduler runs.
        EXPECT_EQ(rig.backend.server->queries, 1);
        rig.wait(1);
        EXPECT_EQ(rig.backend.server->queries, 2);
        EXPECT_EQ(rig.coordinator.summary(), QStringLiteral("Not signed in to the cloud database"));

        // The script is empty by now, so a query after stopping would fail twice: as an unexpected
        // one in the server and in the count below.
        rig.coordinator.stop();
        rig.coordinator.noteAccountChange();
        rig.wait(1);
        EXPECT_EQ(rig.backend.server->queries, 2) << "stopped observers ask nothing";
    }
}

TEST(SyncCoordinator, AccountCheckRetriesAfterTwoAndFourSecondsAndKeepsTheLastError) {
    // A check asks at 0 s, again at 2 s and for the last time at 6 s, as long as the answer is an
    // error or undetermined. A definite answer, restricted or no account included, ends it at
    // once. An undetermined answer leaves no account error, several failures leave the last one,
    // and a later definite answer clears it.
    struct Case {
        const char* name;
        std::deque<CloudServerResult<Status>> answers;
        std::optional<kit::Date> stored;
        QString summary;
        std::optional<QString> accountError;
        int queries;
    };
    // Relies on a new manual clock starting at the same instant as the one in each rig. The rig
    // has moved on 6 s when the summary is read, so the expected text is worked out for 306 s,
    // which is still 5 whole minutes.
    const kit::Date lastSync = kit::ManualClock().now() - 300;
    const std::vector<Case> cases = {
        {"undetermined three times",
         {Status::temporarilyUnavailable, Status::temporarilyUnavailable, Status::temporarilyUnavailable},
         std::nullopt,
         "Couldn't reach the cloud database",
         std::nullopt,
         3},
        {"failing three times",
         {queryError("one"), queryError("two"), queryError("could not connect: No such file")},
         std::nullopt,
         "Couldn't reach the cloud database",
         QStringLiteral("could not connect: No such file"),
         3},
        {"a failure, then available with a stored date",
         {queryError("one"), Status::available},
         lastSync,
         "Synced " + relativeDateText(lastSync, kit::ManualClock().now() + 6),
         std::nullopt,
         2},
        {"restricted",
         {Status::restricted},
         std::nullopt,
         "The cloud database is restricted on this computer",
         std::nullopt,
         1},
        {"no account",
         {Status::noAccount},
         std::nullopt,
         "Not signed in to the cloud database",
         std::nullopt,
         1},
        {"never answered", {}, lastSync, "Trying to reach the cloud database…", std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        if (c.stored) {
            // The stored date must be in place before start, so that the first successful check
            // finds it and shows it in the summary.
            rig.defaults.setValue(SyncCoordinator::lastSyncDateKey, *c.stored);
        }
        rig.backend.server->answers = c.answers;
        // An empty script stands for a server that never answers. Without the silent flag its
        // first query would count as an unexpected one.
        rig.backend.server->silent = c.answers.empty();
        rig.start(true);
        // Stops just short of the first pause's end, and the 0.01 s below completes it. The same
        // pair of steps then brackets the second pause, from 2 s to 5.99 s and on to 6 s.
        rig.scheduler.advance(1.99);
        EXPECT_EQ(rig.backend.server->queries, 1) << "the first pause lasts 2 s";
        // Cases with a single query are either settled by now or never answered, and their summary
        // is checked at the end.
        if (c.queries > 1) {
            EXPECT_EQ(rig.coordinator.summary(), QStringLiteral("Trying to reach the cloud database…"));
        }
        rig.scheduler.advance(0.01);
        rig.scheduler.advance(3.99);
        // The cap of 2 holds back the third query until 6 s, while cases that need one query must
        // still stand at 1.
        EXPECT_EQ(rig.backend.server->queries, std::min(c.queries, 2)) << "the second pause lasts 4 s";
        rig.scheduler.advance(0.01);
        // Start-up is reported as over once the check has ended, even if it ended in failure. Only
        // the server that never answers keeps it open.
        EXPECT_EQ(rig.started, !c.answers.empty());
        EXPECT_EQ(rig.backend.server->queries, c.queries);
        EXPECT_EQ(rig.coordinator.summary(), c.summary);
        EXPECT_EQ(rig.coordinator.accountError(), c.accountError);
    }
}

TEST(SyncCoordinator, OnlyTheNewestAccountCheckWrites) {
    Rig rig;
    rig.backend.server->answers = {Status::available};
    rig.start(true);

    // An older check waits out its pause while a newer one answers.
    rig.backend.server->answers = {queryError("timeout expired"), Status::restricted};
    bool olderDone = false;
    // This check is the second query overall. It fails at once and begins its 2 s pause, and its
    // error is already visible, before the retries are used up.
    rig.coordinator.refreshAccountStatus([&] { olderDone = true; });
    EXPECT_EQ(rig.coordinator.accountError(), QStringLiteral("timeout expired"));
    // The third query, answered at once. It makes the first check outdated and clears the error
    // that check had left.
    rig.coordinator.refreshAccountStatus();
    EXPECT_EQ(rig.coordinator.summary(), QStringLiteral("The cloud database is restricted on this computer"));
    EXPECT_EQ(rig.coordinator.accountError(), std::nullopt);

    rig.wait(10);
    // An outdated check still calls its completion, so whoever waits for it is not left hanging.
    // It neither asks again nor touches the status.
    EXPECT_TRUE(olderDone);
    EXPECT_EQ(rig.backend.server->queries, 3) << "the outdated check stopped asking";
    EXPECT_EQ(rig.coordinator.summary(), QStringLiteral("The cloud database is restricted on this computer"));
}

TEST(SyncCoordinator, SyncEventsSetTheStatusAndOnlyFinishedSyncsMoveTheLastDate) {
    Rig rig;
    rig.backend.server->answers = {Status::available};
    rig.start(true);
    // An assertion that ends the test, since the lambda below dereferences the mirror.
    ASSERT_NE(rig.coordinator.mirror(), nullptr);
    // Events go in through the mirror's own channel, so the coordinator handles them by the same
    // path as events from the mirror itself.
    auto send = [&](SyncEvent event) { rig.coordinator.mirror()->events().send(event); };
    const kit::Date now = rig.clock.now();
    const CloudServerError full{CloudServerError::Kind::quotaExceeded,
                                QStringLiteral("could not extend file"), QStringLiteral("53100")};

    // An event without a finishing date means that a sync has begun.
    send({});
    EXPECT_EQ(rig.coordinator.summary(), QStringLiteral("Syncing…"));

    send({now - 60, true, std::nullopt});
    EXPECT_EQ(rig.coordinator.lastSyncDate(), now - 60);
    EXPECT_EQ(rig.coordinator.summary(), QStringLiteral("Synced ") + relativeDateText(now - 60, now));

    send({now, false, queryError("server closed the connection unexpectedly")});
    EXPECT_EQ(rig.coordinator.lastSyncDate(), now - 60) << "a failed sync is not a finished one";
    // An ordinary failure puts the status back to idle with the date of the last finished sync.
    // The reason goes to the log and does not appear in the status.
    EXPECT_EQ(rig.coordinator.status(), SyncStatus::idle(now - 60));
    EXPECT_TRUE(rig.log.recentLines(5).join('\n').contains(
        "[sync] sync failed: server closed the connection unexpectedly"));

    // A full database is the exception among the failures: it becomes the status, because it is
    // one of the named reasons for sync being unavailable. The last date still stays where it was.
    send({now, false, full});
    EXPECT_EQ(rig.coordinator.summary(), QStringLiteral("Your cloud database is full"));
    EXPECT_EQ(rig.coordinator.lastSyncDate(), now - 60);

    // The date is read from the preferences, so a value of the wrong type there counts as no date
    // at all.
    rig.defaults.setValue(SyncCoordinator::lastSyncDateKey, "not a date");
    EXPECT_EQ(rig.coordinator.lastSyncDate(), std::nullopt);
}

TEST(SyncCoordinator, PropertiesNotifyOnlyOnARealChange) {
    Rig rig;
    rig.backend.server->answers = {Status::available};
    rig.start(true);
    int status = 0;
    int push = 0;
    // Connected after start, so the changes made during start-up are not counted.
    QObject::connect(&rig.coordinator, &SyncCoordinator::statusChanged, [&] { ++status; });
    QObject::connect(&rig.coordinator, &SyncCoordinator::pushChanged, [&] { ++push; });

    // The first event moves the status from idle to syncing. The second finds it syncing already,
    // so it must not notify.
    rig.coordinator.mirror()->events().send({});
    rig.coordinator.mirror()->events().send({});
    EXPECT_EQ(status, 1);

    // Calling an empty std::function throws, so the test stops here if the coordinator never set
    // its handler.
    ASSERT_TRUE(rig.backend.server->onListenOutcome) << "the server's listening outcome is recorded";
    rig.backend.server->onListenOutcome(std::nullopt);
    rig.backend.server->onListenOutcome(std::nullopt);
    // Going from pending to registered is one change, and hearing the same outcome again adds
    // none.
    EXPECT_EQ(push, 1);
    EXPECT_EQ(rig.coordinator.push().description(), QStringLiteral("registered"));
    rig.backend.server->onListenOutcome(queryError("could not connect"));
    EXPECT_EQ(rig.coordinator.push().description(), QStringLiteral("failed(\"could not connect\")"));
    // A registration with no outcome yet reads as pending.
    EXPECT_EQ(PushRegistration{}.description(), QStringLiteral("pending"));
}

TEST(SyncStatus, TextsAndSummaries) {
    for (auto reason :
         {SyncUnavailability::signedOut, SyncUnavailability::restricted, SyncUnavailability::disabled,
          SyncUnavailability::quotaExceeded, SyncUnavailability::containerUnavailable}) {
        // Each text must lead back to its own reason, so no two reasons may share a text.
        EXPECT_EQ(syncUnavailabilityNamed(syncUnavailabilityText(reason)), reason);
        EXPECT_EQ(SyncStatus::unavailable(reason).summary({}), syncUnavailabilityText(reason));
        EXPECT_FALSE(SyncStatus::unavailable(reason).isActive());
    }
    // The lookup is exact. The same text with a small first letter names no reason.
    EXPECT_EQ(syncUnavailabilityNamed(QStringLiteral("couldn't reach the cloud database")), std::nullopt);
    EXPECT_EQ(SyncStatus::idle().summary({}), QStringLiteral("Synced"));
    EXPECT_EQ(SyncStatus::syncing().summary({}), QStringLiteral("Syncing…"));
    // Idle without a date differs from idle with a default date, so a missing date must not be
    // replaced by a default one.
    EXPECT_NE(SyncStatus::idle(), SyncStatus::idle(kit::Date{}));
    EXPECT_EQ(SyncStatus::idle(kit::Date{}), SyncStatus::idle(kit::Date{}));
}

TEST(SyncStatus, RelativeTextUsesTheLargestWholeUnit) {
    const icu::Locale previous = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    // relativeDateText takes no locale, so the test sets the process default. The previous one is
    // put back at the end, since other tests in the same process would otherwise run in English.
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    icu::RelativeDateTimeFormatter icuFormatter(icu::Locale("en_US"), nullptr, UDAT_STYLE_SHORT,
                                                UDISPCTX_CAPITALIZATION_NONE, status);
    auto icuText = [&](double amount, URelativeDateTimeUnit unit) {
        icu::UnicodeString text;
        // formatNumeric keeps to the number form and never picks words such as "yesterday", so the
        // expected text always shows the amount.
        icuFormatter.formatNumeric(amount, unit, text, status);
        // Both types are 16-bit UTF-16 units. The length is passed along because the ICU buffer
        // need not end in a null.
        return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
    };
    const kit::Date now = kit::Date::fromSecondsSince1970(1'800'000'000);
    // The amount is cut towards zero, not rounded: 119 s gives 1 minute, not 2, and 7259 s gives 2
    // hours. The largest unit that fits at least once wins, so 15 days become 2 weeks, while 3
    // days stay days. Positive offsets lie in the future.
    struct Case {
        double offset;
        double amount;
        URelativeDateTimeUnit unit;
    } cases[] = {
        {0, 0, UDAT_REL_UNIT_SECOND},           {-42, -42, UDAT_REL_UNIT_SECOND},
        {-119, -1, UDAT_REL_UNIT_MINUTE},       {-2 * 3600 - 59, -2, UDAT_REL_UNIT_HOUR},
        {-3 * 86400, -3, UDAT_REL_UNIT_DAY},    {-15 * 86400, -2, UDAT_REL_UNIT_WEEK},
        {-65 * 86400, -2, UDAT_REL_UNIT_MONTH}, {-800 * 86400, -2, UDAT_REL_UNIT_YEAR},
        {2 * 86400, 2, UDAT_REL_UNIT_DAY},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(relativeDateText(now + c.offset, now), icuText(c.amount, c.unit)) << c.offset;
    }
    // A literal text as a second check, independent of the helper that builds the other
    // expectations.
    EXPECT_EQ(relativeDateText(now - 300, now), QStringLiteral("5 min. ago"));
    icu::Locale::setDefault(previous, status);
}

// A store file with our tables, as the application writes it.
void makeStore(const QString& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // Only the names of the tables count here. Each has a single column and no rows.
    for (const char* table : {"Metadata", "ChangeLog", "SyncedTodo", "SyncedNote", "SyncedNoteRevision",
                              "SyncedTimer", "SyncedShortcut"}) {
        sqlite3_exec(db, (std::string("CREATE TABLE ") + table + " (x)").c_str(), nullptr, nullptr, nullptr);
    }
    // Closed before the migration runs, so no open connection still holds the file that is to be
    // renamed.
    sqlite3_close(db);
}

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(SyncCoordinator, MovesAnOlderStoreIntoPlaceOnlyWhenItIsOursAndItsFileMoves) {
    // The migration moves the store together with its companions or leaves everything alone. A
    // write-ahead log can hold committed data that is not yet in the main file, and SQLite finds
    // it by the name of that file, so the log must move along, must be renamed to match, and must
    // stay behind when the store does.
    struct Case {
        const char* name;
        bool ours;
        QStringList present; // besides default.store itself, when `ours` or "garbage"
        bool targetExists;
        // Makes the rename of the store file fail, since the folder it should go to does not
        // exist. The companions must then stay as well.
        bool targetFolderMissing;
        // Both lists are compared in order, so they must be written as QDir sorts names by
        // default.
        QStringList afterwardsInData;   // what is left in the data folder
        QStringList afterwardsInTarget; // what is in the store's folder
    } cases[] = {
        {"everything moves",
         true,
         {"default.store-wal", "default.store-shm", "default_ckAssets"},
         false,
         false,
         {},
         {"Vumo.store", "Vumo.store-shm", "Vumo.store-wal", "Vumo_ckAssets"}},
        {"a missing companion is skipped",
         true,
         {"default.store-wal"},
         false,
         false,
         {},
         {"Vumo.store", "Vumo.store-wal"}},
        {"the store is already there",
         true,
         {"default.store-wal", "default_ckAssets"},
         true,
         false,
         {"default.store", "default.store-wal", "default_ckAssets"},
         {"Vumo.store"}},
        {"someone else's default.store",
         false,
         {"default.store-wal"},
         false,
         false,
         {"default.store", "default.store-wal"},
         {}},
        {"the store file cannot move",
         true,
         {"default.store-wal", "default_ckAssets"},
         false,
         true,
         {"default.store", "default.store-wal", "default_ckAssets"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir data;
        const QString storeFolder = data.path() + QStringLiteral("/Vumo");
        if (!c.targetFolderMissing) {
            QDir().mkpath(storeFolder);
        }
        const QString target = storeFolder + QStringLiteral("/Vumo.store");
        if (c.ours) {
            makeStore(data.filePath(QStringLiteral("default.store")));
        } else {
            writeFile(data.filePath(QStringLiteral("default.store")), "not a store of ours");
        }
        for (const QString& name : c.present) {
            // The assets companion is a folder, so the migration has to move a directory as well
            // as plain files.
            if (name.endsWith(QStringLiteral("ckAssets"))) {
                QDir().mkpath(data.filePath(name));
            } else {
                writeFile(data.filePath(name), "companion");
            }
        }
        if (c.targetExists) {
            writeFile(target, "present");
        }

        SyncCoordinator::migrateLegacyStoreIfNeeded(data.path(), target);

        QStringList left = QDir(data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // The store's folder lies inside the data folder, so it is taken out before comparing what
        // was left behind.
        left.removeAll(QStringLiteral("Vumo"));
        EXPECT_EQ(left, c.afterwardsInData);
        // A folder that does not exist lists as empty, which fits the case where the target folder
        // is missing and must not appear.
        EXPECT_EQ(QDir(storeFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), c.afterwardsInTarget);
    }
}

} // namespace
