// Two instances of the application's sync stack, each with its own data folder, preferences and record
// store, mirrored to one private PostgreSQL 15 through their own socket folders (s1, s2), with the
// database password in a private keyring.
#include "VumoNotch/shell/CloudSyncBackend.h"

#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoKit/support/NotificationCenter.h"
#include "VumoPlatform/cloud/linux/PostgresCloudDatabase.h"
#include "VumoPlatform/cloud/linux/PostgresRecordServer.h"
#include "VumoPlatform/device/KeptMachineIdentity.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoPlatform/secrets/linux/LibsecretSecretStore.h"
#include "VumoServices/cloudprobe/CloudKitProbe.h"
#include "VumoSync/coordinator/SyncCoordinator.h"
#include "VumoSync/dedupe/Deduplicator.h"
#include "VumoSync/mirror/CloudMirror.h"
#include "VumoSync/records/Records.h"
#include "VumoSync/repository/RudaRepository.h"
#include "VumoSync/store/ModelContext.h"
#include "VumoSync/text/NoteMerge.h"

#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace vumo::app {
namespace {

using sync::RudaRepository;
using sync::SyncCoordinator;
using sync::TodoSnapshot;

const QString container = QStringLiteral("iCloud.app.tolvane.notch");
const QString ownerPassword = QStringLiteral("Vumo-kölsch-7342-geheim");
// Waits that include a reconnection, whose back-off may have grown to several seconds.
constexpr int reconnectMs = 60000;

QString socketFolder(int instance) {
    return qEnvironmentVariable("VUMO_TEST_PG_SOCKETS").split(QLatin1Char(':')).value(instance);
}

QString urlFor(int instance) {
    return QStringLiteral("postgresql:///vumo?host=%1&port=5432&user=vumo").arg(socketFolder(instance));
}

QString applicationName(int instance) {
    return QStringLiteral("vumo-instance-%1").arg(instance + 1);
}

// As the administrator, who needs no password, through the test's own socket folder. The statements
// go in on standard input, so that a password among them is in no process's argument list.
QString adminSql(const QString& sql, const QString& database = QStringLiteral("vumo")) {
    QProcess psql;
    psql.start(QStringLiteral("/usr/bin/psql"), {QStringLiteral("-d"), database, QStringLiteral("-v"),
                                                 QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-qAt")});
    psql.write(sql.toUtf8());
    psql.closeWriteChannel();
    const bool finished = psql.waitForFinished(30000);
    const QString output = QString::fromUtf8(psql.readAllStandardOutput()).trimmed();
    if (!finished || psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0) {
        ADD_FAILURE() << "psql failed on " << sql.toStdString() << ": "
                      << psql.readAllStandardError().toStdString();
    }
    return output;
}

// The keyring blocks; it is asked off the main thread, as the server asks it.
void storePassword(const QString& url, const QString& password) {
    platform::LibsecretSecretStore store;
    auto stored = std::async(std::launch::async, [&] {
        return store.storePassword(url, password, QStringLiteral("VumoNotch cloud database"));
    });
    ASSERT_TRUE(stored.get());
}

// The database `vumo` owned by the role `vumo`, whose password is in the keyring for both addresses.
void makeOwnerAccount() {
    adminSql(QStringLiteral("CREATE ROLE vumo LOGIN PASSWORD '%1';").arg(ownerPassword),
             QStringLiteral("postgres"));
    adminSql(QStringLiteral("CREATE DATABASE vumo OWNER vumo;"), QStringLiteral("postgres"));
    for (int instance : {0, 1}) {
        storePassword(urlFor(instance), ownerPassword);
    }
}

void restartServer(const char* half = nullptr) {
    QStringList arguments{qEnvironmentVariable("VUMO_SOURCE_DIR") +
                          QStringLiteral("/tests/harness/vumo-restart-postgres")};
    if (half != nullptr) {
        arguments << QString::fromLatin1(half);
    }
    test::runToolOrFail(QStringLiteral("/bin/bash"), arguments);
}

void deliverOnEventLoop(std::function<void()> action) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
}

// One running copy of the application's sync stack: its own data folder, defaults, notification
// centre, keyring client, diagnostics log and store, the backend the application builds, the
// coordinator and a repository over the coordinator's container. Timers run on the event loop, or
// on a manual scheduler that waiting moves on.
class Instance {
public:
    enum class Timers { real, manual };

    Instance(int instance, sync::DeviceIdentity device, Timers timers = Timers::real)
        : m_instance(instance), m_device(std::move(device)),
          m_scheduler(timers == Timers::manual ? std::unique_ptr<platform::Scheduler>(
                                                     std::make_unique<platform::ManualScheduler>(m_clock))
                                               : std::make_unique<platform::QtScheduler>()),
          m_log([] { return true; }, [this] { return std::optional(m_folder.path()); }),
          m_backend(urlFor(instance), container, applicationName(instance), m_secrets, *m_scheduler),
          m_coordinator(container, m_backend, {m_defaults, *m_scheduler, clock(), &m_log, m_folder.path()}) {}

    ~Instance() {
        m_repository.reset();
        m_coordinator.stop();
    }

    // Starts syncing and opens the repository once the account check is over.
    void start() {
        bool started = false;
        m_coordinator.start(true, [&] { started = true; });
        ASSERT_TRUE(waitUntil([&] { return started; }, reconnectMs)) << m_device.id.toStdString();
        ASSERT_NE(m_coordinator.container(), nullptr);
        m_repository =
            std::make_unique<RudaRepository>(std::make_shared<sync::ModelContext>(m_coordinator.container()),
                                             m_device, clock(), m_notifications, &m_log);
    }

    // Waits, moving the manual scheduler on while it does.
    bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000) {
        auto* manual = dynamic_cast<platform::ManualScheduler*>(m_scheduler.get());
        return test::waitUntil(
            [&] {
                if (manual != nullptr) {
                    manual->advance(0.25);
                }
                return condition();
            },
            timeoutMs);
    }

    bool isConnected() const {
        return m_coordinator.mirror() != nullptr && m_coordinator.mirror()->isConnected();
    }
    bool hears() const { return m_coordinator.push() == sync::PushRegistration::registered(); }

    // Cut off as a laptop leaving the network: no new connection gets through, and the server ends the
    // sessions it has.
    void goOffline() {
        ASSERT_TRUE(QDir().rename(socketFolder(m_instance), offlineFolder()));
        adminSql(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                "WHERE application_name = '%1';")
                     .arg(applicationName(m_instance)));
        ASSERT_TRUE(test::waitUntil([&] { return !isConnected(); })) << m_device.id.toStdString();
    }
    void comeOnline() { ASSERT_TRUE(QDir().rename(offlineFolder(), socketFolder(m_instance))); }

    RudaRepository& repository() { return *m_repository; }
    SyncCoordinator& coordinator() { return m_coordinator; }
    QString folder() const { return m_folder.path(); }
    const std::vector<TodoSnapshot>& todos() const { return m_repository->todos(); }

    std::optional<TodoSnapshot> todoTitled(const QString& title) const {
        const auto& all = todos();
        const auto found =
            std::find_if(all.begin(), all.end(), [&](const auto& t) { return t.title == title; });
        return found == all.end() ? std::nullopt : std::optional(*found);
    }

    // Rows of the scratch note's uuid in the store, read through a context of their own.
    int scratchNoteRows() {
        sync::ModelContext reader(m_coordinator.container());
        auto notes = reader.fetch<sync::SyncedNote>(RudaRepository::scratchNoteID);
        return std::holds_alternative<sync::StoreError>(notes) ? -1
                                                               : static_cast<int>(std::get<0>(notes).size());
    }

    // What the application does once after launch: one duplicate-removal pass, then a re-read.
    void removeDuplicates() {
        sync::ModelContext context(m_coordinator.container());
        const auto summary = sync::Deduplicator::run(context);
        ASSERT_FALSE(std::holds_alternative<sync::StoreError>(summary)) << m_device.id.toStdString();
        m_repository->refresh();
    }

private:
    const kit::ClockSource& clock() const {
        return dynamic_cast<platform::ManualScheduler*>(m_scheduler.get()) != nullptr
                   ? static_cast<const kit::ClockSource&>(m_clock)
                   : m_systemClock;
    }
    QString offlineFolder() const { return socketFolder(m_instance) + QStringLiteral(".off"); }

    int m_instance;
    sync::DeviceIdentity m_device;
    QTemporaryDir m_folder;
    kit::InMemoryPreferencesDomain m_defaults;
    kit::SystemClock m_systemClock;
    kit::ManualClock m_clock;
    kit::NotificationCenter m_notifications{deliverOnEventLoop};
    std::unique_ptr<platform::Scheduler> m_scheduler;
    platform::LibsecretSecretStore m_secrets;
    platform::DiagnosticsLog m_log;
    CloudSyncBackend m_backend;
    SyncCoordinator m_coordinator;
    std::unique_ptr<RudaRepository> m_repository;
};

// Both instances started and hearing each other.
struct Pair {
    Pair(sync::DeviceIdentity alphaDevice = QStringLiteral("Alpha"),
         sync::DeviceIdentity betaDevice = QStringLiteral("Beta"))
        : alpha(0, std::move(alphaDevice)), beta(1, std::move(betaDevice)) {
        makeOwnerAccount();
        alpha.start();
        beta.start();
        EXPECT_TRUE(test::waitUntil([&] { return alpha.hears() && beta.hears(); }, reconnectMs));
    }
    Instance alpha;
    Instance beta;

    bool agree() const { return alpha.todos() == beta.todos(); }
};

TEST(CloudSyncOnPostgres, ChangesReachTheOtherInstanceAsTheServerAnnouncesThem) {
    Pair pair;
    EXPECT_FALSE(pair.alpha.coordinator().isLocalOnly());
    EXPECT_EQ(pair.alpha.coordinator().accountError(), std::nullopt);
    EXPECT_EQ(adminSql(QStringLiteral("SELECT count(DISTINCT application_name) FROM pg_stat_activity "
                                      "WHERE application_name LIKE 'vumo-instance-%';")),
              QStringLiteral("2"));

    // Nothing polls: Beta's mirror runs a cycle only when the server tells it of Alpha's push.
    pair.alpha.repository().addTodo(QStringLiteral("Milk"));
    ASSERT_TRUE(test::waitUntil([&] { return pair.beta.todoTitled(QStringLiteral("Milk")).has_value(); }));
    EXPECT_TRUE(test::waitUntil([&] {
        return pair.beta.coordinator().status().isIdle() &&
               pair.beta.coordinator().lastSyncDate().has_value();
    })) << pair.beta.coordinator().summary().toStdString();

    const auto milk = *pair.beta.todoTitled(QStringLiteral("Milk"));
    pair.beta.repository().toggleTodo(milk.id);
    EXPECT_TRUE(test::waitUntil([&] { return pair.alpha.todoTitled(QStringLiteral("Milk"))->isDone; }));
    EXPECT_TRUE(pair.agree());
}

TEST(CloudSyncOnPostgres, EditsMadeWhileOneInstanceWasOfflineMeetAsTheUserExpects) {
    Pair pair;
    auto& alpha = pair.alpha.repository();
    auto& beta = pair.beta.repository();
    for (const char* title : {"Same field", "Different fields", "Deleted on Alpha", "Deleted on Beta"}) {
        alpha.addTodo(QString::fromLatin1(title));
    }
    ASSERT_TRUE(test::waitUntil([&] { return pair.beta.todos().size() == 4 && pair.agree(); }));
    auto id = [&](const char* title) { return pair.beta.todoTitled(QString::fromLatin1(title))->id; };
    const auto sameField = id("Same field");
    const auto differentFields = id("Different fields");
    const auto deletedOnAlpha = id("Deleted on Alpha");
    const auto deletedOnBeta = id("Deleted on Beta");
    ASSERT_EQ(pair.alpha.scratchNoteRows(), 0);

    pair.beta.goOffline();
    // Beta edits first but pushes only once it is back, after Alpha: the later push is Beta's.
    beta.renameTodo(sameField, QStringLiteral("Beta's title"));
    beta.favoriteTodo(differentFields);
    beta.renameTodo(deletedOnAlpha, QStringLiteral("Renamed on Beta"));
    beta.deleteTodo(deletedOnBeta);
    beta.saveNote(QStringLiteral("Shopping\nbread\n"));
    beta.saveNote(QStringLiteral("Shopping\nbread\njam\n"));
    alpha.renameTodo(sameField, QStringLiteral("Alpha's title"));
    alpha.toggleTodo(differentFields);
    alpha.deleteTodo(deletedOnAlpha);
    alpha.renameTodo(deletedOnBeta, QStringLiteral("Renamed on Alpha"));
    alpha.saveNote(QStringLiteral("Shopping\nmilk\n"));
    alpha.saveNote(QStringLiteral("Shopping\nmilk\neggs\n"));
    ASSERT_EQ(pair.beta.scratchNoteRows(), 1) << "each made the scratch note of its own";

    pair.beta.comeOnline();
    ASSERT_TRUE(test::waitUntil(
        [&] { return pair.alpha.scratchNoteRows() == 2 && pair.beta.scratchNoteRows() == 2 && pair.agree(); },
        reconnectMs));
    pair.alpha.removeDuplicates();
    pair.beta.removeDuplicates();

    // Lines added on both sides are all kept, with no separator: no line was changed on both. Lines
    // typed at one place on two computers stand in the order of the computers.
    const QString bothTexts = QStringLiteral("Shopping\nmilk\neggs\nbread\njam\n");
    EXPECT_TRUE(test::waitUntil([&] {
        return pair.alpha.scratchNoteRows() == 1 && pair.beta.scratchNoteRows() == 1 && pair.agree() &&
               alpha.noteText() == bothTexts && beta.noteText() == bothTexts;
    })) << "Alpha's note: "
        << alpha.noteText().toStdString() << "\nBeta's note: " << beta.noteText().toStdString();

    struct Row {
        const char* name;
        kit::Uuid id;
        std::optional<std::tuple<std::string, bool, bool>> expected; // title, done, favourite; none: deleted
    };
    const Row rows[] = {
        {"one field changed on both: the later edit wins", sameField,
         std::tuple("Alpha's title", false, false)},
        {"different fields changed: both are kept", differentFields,
         std::tuple("Different fields", true, true)},
        {"deleted on Alpha, edited on Beta: deleted", deletedOnAlpha, std::nullopt},
        {"deleted on Beta, edited on Alpha: deleted", deletedOnBeta, std::nullopt},
    };
    for (const auto* instance : {&pair.alpha, &pair.beta}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            const auto& todos = instance->todos();
            const auto found =
                std::find_if(todos.begin(), todos.end(), [&](const auto& t) { return t.id == row.id; });
            if (!row.expected) {
                EXPECT_EQ(found, todos.end());
                continue;
            }
            ASSERT_NE(found, todos.end());
            EXPECT_EQ(std::tuple(found->title.toStdString(), found->isDone, found->isFavorite),
                      *row.expected);
        }
    }
    EXPECT_EQ(pair.alpha.todos().size(), 2u);
}

TEST(CloudSyncOnPostgres, TheLaterEditOfATitleWinsOnBothComputersAndTheServer) {
    Pair pair;
    auto& desktop = pair.alpha.repository();
    auto& laptop = pair.beta.repository();
    desktop.addTodo(QStringLiteral("Renamed offline first"));
    desktop.addTodo(QStringLiteral("Renamed offline last"));
    ASSERT_TRUE(test::waitUntil([&] { return pair.beta.todos().size() == 2 && pair.agree(); }));
    const auto first = pair.beta.todoTitled(QStringLiteral("Renamed offline first"))->id;
    const auto last = pair.beta.todoTitled(QStringLiteral("Renamed offline last"))->id;
    const auto serverTitle = [](kit::Uuid id) {
        return adminSql(
            QStringLiteral("SELECT fields->>'title' FROM vumo_records WHERE fields->>'uuid' = '%1';")
                .arg(QString::fromStdString(id.toString())));
    };

    // The laptop leaves the network; each edit below is later than the one before it.
    pair.beta.goOffline();
    laptop.renameTodo(first, QStringLiteral("Laptop, offline"));
    desktop.renameTodo(first, QStringLiteral("Desktop, online"));
    desktop.renameTodo(last, QStringLiteral("Desktop, online"));
    ASSERT_TRUE(test::waitUntil([&] {
        return serverTitle(first) == QStringLiteral("Desktop, online") &&
               serverTitle(last) == QStringLiteral("Desktop, online");
    }));
    laptop.renameTodo(last, QStringLiteral("Laptop, offline"));
    pair.beta.comeOnline();

    const auto settled = [&] {
        for (const auto* computer : {&pair.alpha, &pair.beta}) {
            if (!computer->todoTitled(QStringLiteral("Desktop, online")) ||
                !computer->todoTitled(QStringLiteral("Laptop, offline"))) {
                return false;
            }
        }
        return pair.agree();
    };
    ASSERT_TRUE(test::waitUntil(settled, reconnectMs))
        << "desktop: " << pair.alpha.todos().at(0).title.toStdString() << ", "
        << pair.alpha.todos().at(1).title.toStdString()
        << "; laptop: " << pair.beta.todos().at(0).title.toStdString() << ", "
        << pair.beta.todos().at(1).title.toStdString();
    EXPECT_EQ(pair.alpha.todoTitled(QStringLiteral("Desktop, online"))->id, first);
    EXPECT_EQ(pair.alpha.todoTitled(QStringLiteral("Laptop, offline"))->id, last);
    EXPECT_EQ(serverTitle(first), QStringLiteral("Desktop, online"));
    EXPECT_EQ(serverTitle(last), QStringLiteral("Laptop, offline"));
}

// Alpha and Beta each add a line to the note while Beta is away: both lines stay on both.
void expectEachOnesOfflineLineKept(Pair& pair) {
    auto& alpha = pair.alpha.repository();
    auto& beta = pair.beta.repository();
    alpha.saveNote(QStringLiteral("Shopping\n"));
    ASSERT_TRUE(
        test::waitUntil([&] { return beta.noteText() == QStringLiteral("Shopping\n"); }, reconnectMs));

    pair.beta.goOffline();
    beta.saveNote(QStringLiteral("Shopping\nbread\n"));
    alpha.saveNote(QStringLiteral("Shopping\nmilk\n"));
    pair.beta.comeOnline();

    const auto keepsBoth = [](const QString& text) {
        return text.startsWith(QStringLiteral("Shopping\n")) && text.contains(QStringLiteral("milk\n")) &&
               text.contains(QStringLiteral("bread\n"));
    };
    EXPECT_TRUE(test::waitUntil([&] { return keepsBoth(alpha.noteText()) && keepsBoth(beta.noteText()); },
                                reconnectMs))
        << "Alpha's note: " << alpha.noteText().toStdString()
        << "\nBeta's note: " << beta.noteText().toStdString();
}

// Two computers left with the installer's host name are still two: the line each adds to the note
// while the other is away stays on both and on the server.
TEST(CloudSyncOnPostgres, ComputersOfTheSameNameKeepEachOnesNoteLines) {
    Pair pair(sync::DeviceIdentity(QStringLiteral("a3c1"), QStringLiteral("debian")),
              sync::DeviceIdentity(QStringLiteral("7be0"), QStringLiteral("debian")));
    expectEachOnesOfflineLineKept(pair);
}

// A disk image copied to a second computer, which was given a host name of its own: the same machine
// id and the same identity file, yet two devices.
TEST(CloudSyncOnPostgres, ClonedComputersKeepEachOnesNoteLines) {
    const QByteArray machineId = "4c4c4544003610518035b4c04f4e4a32";
    QTemporaryDir original;
    QTemporaryDir clone;
    const QString file = QStringLiteral("/Vumo.device");
    const QString alpha =
        platform::keptMachineIdentity(original.path() + file, machineId, QStringLiteral("debian"));
    ASSERT_TRUE(QFile::copy(original.path() + file, clone.path() + file));
    const QString beta =
        platform::keptMachineIdentity(clone.path() + file, machineId, QStringLiteral("debian-2"));
    Pair pair(sync::DeviceIdentity(alpha, QStringLiteral("debian")),
              sync::DeviceIdentity(beta, QStringLiteral("debian-2")));
    expectEachOnesOfflineLineKept(pair);
}

// Both computers add a line at the end of the note at the same moment: both lines stay, on both
// computers, in their store files and on the server, with no separator; a line changed on one
// computer alone then shows changed on the other, again with no separator.
TEST(CloudSyncOnPostgres, LinesTypedOnBothComputersAtOnceStayEverywhere) {
    Pair pair;
    auto& alpha = pair.alpha.repository();
    auto& beta = pair.beta.repository();
    alpha.saveNote(QStringLiteral("Shopping"));
    ASSERT_TRUE(test::waitUntil([&] { return beta.noteText() == QStringLiteral("Shopping"); }, reconnectMs));

    // Each hands its line over at its pause in typing, before the other's arrives.
    beta.saveNote(QStringLiteral("Shopping\nLine from two"), QStringLiteral("Shopping"));
    alpha.saveNote(QStringLiteral("Shopping\nLine from one"), QStringLiteral("Shopping"));
    const QString both = QStringLiteral("Shopping\nLine from one\nLine from two");
    EXPECT_TRUE(
        test::waitUntil([&] { return alpha.noteText() == both && beta.noteText() == both; }, reconnectMs))
        << "Alpha's note: " << alpha.noteText().toStdString()
        << "\nBeta's note: " << beta.noteText().toStdString();
    // Each computer's revision holds its line as typed, in its file and on the server.
    const auto storedTexts = [](const Instance& instance) {
        return test::runTool(QStringLiteral("/usr/bin/sqlite3"),
                             {instance.folder() + QStringLiteral("/Vumo/Vumo.store"),
                              QStringLiteral("SELECT text FROM SyncedNoteRevision ORDER BY text")})
            .output;
    };
    for (const auto* instance : {&pair.alpha, &pair.beta}) {
        EXPECT_TRUE(test::waitUntil([&] {
            const QString texts = storedTexts(*instance);
            return texts.contains(QStringLiteral("Line from one")) &&
                   texts.contains(QStringLiteral("Line from two"));
        })) << storedTexts(*instance).toStdString();
    }
    const QString server =
        adminSql(QStringLiteral("SELECT string_agg(fields->>'text', '|') FROM vumo_records "
                                "WHERE fields ? 'text';"));
    EXPECT_TRUE(server.contains(QStringLiteral("Line from one")) &&
                server.contains(QStringLiteral("Line from two")))
        << server.toStdString();

    alpha.saveNote(QStringLiteral("Shopping list\nLine from one\nLine from two"), both);
    EXPECT_TRUE(test::waitUntil(
        [&] { return beta.noteText() == QStringLiteral("Shopping list\nLine from one\nLine from two"); },
        reconnectMs))
        << beta.noteText().toStdString();
    EXPECT_FALSE(beta.noteHadConflict());
}

// The user types at the end of the note, as the widget hands an edit over.
void typeAtEnd(RudaRepository& repository, const QString& line) {
    const QString shown = repository.noteText();
    repository.saveNote(shown + u'\n' + line, shown);
}

std::string notesOf(Pair& pair) {
    return "Alpha's note: " + pair.alpha.repository().noteText().toStdString() +
           "\nBeta's note: " + pair.beta.repository().noteText().toStdString();
}

bool bothShow(Pair& pair, const QString& text) {
    return test::waitUntil(
        [&] {
            return pair.alpha.repository().noteText() == text && pair.beta.repository().noteText() == text;
        },
        reconnectMs);
}

// Each computer adds lines in turn and one finishes a line of its own after the other's next line
// arrived: both show every line once, and never a separator.
TEST(CloudSyncOnPostgres, LinesAddedInTurnShowOnceOnBothWithoutASeparator) {
    Pair pair;
    auto& alpha = pair.alpha.repository();
    auto& beta = pair.beta.repository();
    alpha.saveNote(QStringLiteral("Shopping"));
    ASSERT_TRUE(bothShow(pair, QStringLiteral("Shopping"))) << notesOf(pair);
    typeAtEnd(beta, QStringLiteral("Tea"));
    ASSERT_TRUE(bothShow(pair, QStringLiteral("Shopping\nTea"))) << notesOf(pair);
    typeAtEnd(alpha, QStringLiteral("Bread and"));
    ASSERT_TRUE(bothShow(pair, QStringLiteral("Shopping\nTea\nBread and"))) << notesOf(pair);
    typeAtEnd(beta, QStringLiteral("Jam"));
    ASSERT_TRUE(bothShow(pair, QStringLiteral("Shopping\nTea\nBread and\nJam"))) << notesOf(pair);

    alpha.saveNote(QStringLiteral("Shopping\nTea\nBread and butter\nJam"), alpha.noteText());
    ASSERT_TRUE(bothShow(pair, QStringLiteral("Shopping\nTea\nBread and butter\nJam"))) << notesOf(pair);
    typeAtEnd(beta, QStringLiteral("Eggs"));
    EXPECT_TRUE(bothShow(pair, QStringLiteral("Shopping\nTea\nBread and butter\nJam\nEggs")))
        << notesOf(pair);
    EXPECT_FALSE(alpha.noteHadConflict() || beta.noteHadConflict());
}

// One line edited on both computers while they were apart: both whole lines show once, with one
// separator, and lines typed at the end afterwards add none.
TEST(CloudSyncOnPostgres, ALineEditedOnBothWhileApartShowsBothWholeLinesOnce) {
    Pair pair;
    auto& alpha = pair.alpha.repository();
    auto& beta = pair.beta.repository();
    alpha.saveNote(QStringLiteral("Shopping\nMilk\nEggs"));
    ASSERT_TRUE(bothShow(pair, QStringLiteral("Shopping\nMilk\nEggs"))) << notesOf(pair);

    pair.alpha.goOffline();
    pair.beta.goOffline();
    alpha.saveNote(QStringLiteral("Shopping\nMilk and butter\nEggs"), alpha.noteText());
    beta.saveNote(QStringLiteral("Shopping\nMilk (2 l)\nEggs"), beta.noteText());
    pair.alpha.comeOnline();
    pair.beta.comeOnline();
    const QString conflict = "Shopping\nMilk and butter" + sync::NoteMerge::separator + "Milk (2 l)\nEggs";
    ASSERT_TRUE(bothShow(pair, conflict)) << notesOf(pair);
    EXPECT_TRUE(alpha.noteHadConflict() && beta.noteHadConflict());

    typeAtEnd(alpha, QStringLiteral("Tea"));
    typeAtEnd(beta, QStringLiteral("Jam"));
    EXPECT_TRUE(bothShow(pair, conflict + QStringLiteral("\nTea\nJam"))) << notesOf(pair);
}

TEST(CloudSyncOnPostgres, AServerRestartLosesNothing) {
    Pair pair;
    pair.alpha.repository().addTodo(QStringLiteral("Before the restart"));
    ASSERT_TRUE(test::waitUntil([&] { return pair.beta.todos().size() == 1; }));

    restartServer("stop");
    ASSERT_TRUE(test::waitUntil([&] { return !pair.alpha.isConnected() && !pair.beta.isConnected(); }));
    pair.alpha.repository().addTodo(QStringLiteral("Added on Alpha while the server was down"));
    pair.beta.repository().addTodo(QStringLiteral("Added on Beta while the server was down"));
    pair.beta.repository().toggleTodo(pair.beta.todoTitled(QStringLiteral("Before the restart"))->id);
    restartServer("start");

    ASSERT_TRUE(test::waitUntil([&] { return pair.alpha.todos().size() == 3 && pair.agree(); }, reconnectMs));
    EXPECT_TRUE(pair.alpha.todoTitled(QStringLiteral("Before the restart"))->isDone);

    // A new device with an empty store gets everything from the server alone.
    Instance gamma(0, QStringLiteral("Gamma"));
    gamma.start();
    EXPECT_TRUE(test::waitUntil([&] { return gamma.todos() == pair.beta.todos(); }, reconnectMs));
}

TEST(CloudSyncOnPostgres, TheSummarySaysWhyTheDatabaseCannotBeUsed) {
    makeOwnerAccount();
    storePassword(urlFor(0), QStringLiteral("not the password"));

    struct Row {
        const char* name;
        int instance;
        std::function<void()> before;
        QString summary;
        QString accountError; // part of it; empty: none
    };
    const Row rows[] = {
        {"a wrong password in the keyring",
         0,
         [] {},
         QStringLiteral("Not signed in to the cloud database"),
         {}},
        {"no server at the address", 1,
         [] { ASSERT_TRUE(QDir().rename(socketFolder(1), socketFolder(1) + QStringLiteral(".off"))); },
         QStringLiteral("Couldn't reach the cloud database"), QStringLiteral("No such file or directory")},
        {"the server stopped", 1,
         [] {
             ASSERT_TRUE(QDir().rename(socketFolder(1) + QStringLiteral(".off"), socketFolder(1)));
             restartServer("stop");
         },
         QStringLiteral("Couldn't reach the cloud database"), QStringLiteral("No such file or directory")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.before();
        Instance instance(row.instance, QStringLiteral("Alpha"), Instance::Timers::manual);
        instance.start();
        EXPECT_EQ(instance.coordinator().summary(), row.summary);
        const auto error = instance.coordinator().accountError();
        if (row.accountError.isEmpty()) {
            EXPECT_EQ(error, std::nullopt);
        } else {
            ASSERT_TRUE(error.has_value());
            EXPECT_TRUE(error->contains(row.accountError)) << "libpq's own message: " << error->toStdString();
        }
        EXPECT_NE(instance.coordinator().container(), nullptr) << "the store is still there to use";
    }
}

// Collects every message the process logs while it lives.
class LogCapture {
public:
    LogCapture() {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(&LogCapture::keep);
    }
    ~LogCapture() {
        qInstallMessageHandler(m_previous);
        const std::lock_guard lock(s_mutex);
        s_lines = nullptr;
    }
    QString text() const {
        const std::lock_guard lock(s_mutex);
        return m_lines.join(QLatin1Char('\n'));
    }

private:
    static void keep(QtMsgType, const QMessageLogContext&, const QString& message) {
        const std::lock_guard lock(s_mutex);
        if (s_lines != nullptr) {
            s_lines->append(message);
        }
    }
    // Worker threads log too.
    static inline std::mutex s_mutex;
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// Every file under `folder` (recursively) that holds `needle`.
QStringList filesHolding(const QString& folder, const QByteArray& needle) {
    QStringList holding;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle)) {
            holding << file.fileName();
        }
    }
    return holding;
}

TEST(CloudSyncOnPostgres, ThePasswordStaysInTheKeyring) {
    LogCapture log;
    {
        Pair pair;
        pair.alpha.repository().addTodo(QStringLiteral("Milk"));
        ASSERT_TRUE(test::waitUntil([&] { return pair.beta.todos().size() == 1; }));
        // A lost connection and a reconnection write warnings and diagnostics lines.
        pair.beta.goOffline();
        pair.beta.repository().addTodo(QStringLiteral("Bread"));
        pair.beta.comeOnline();
        ASSERT_TRUE(test::waitUntil([&] { return pair.alpha.todos().size() == 2; }, reconnectMs));
        // A refused write puts the server's message into the diagnostics log.
        adminSql(QStringLiteral("REVOKE INSERT ON vumo_records FROM vumo;"));
        pair.alpha.repository().addTodo(QStringLiteral("Eggs"));
        ASSERT_TRUE(test::waitUntil([&] {
            return !filesHolding(pair.alpha.folder(), QByteArrayLiteral("[sync] sync failed")).isEmpty();
        }));
        adminSql(QStringLiteral("GRANT INSERT ON vumo_records TO vumo;"));
        ASSERT_TRUE(test::waitUntil([&] { return pair.beta.todos().size() == 3; }, reconnectMs));

        const QByteArray secret = ownerPassword.toUtf8();
        QStringList proc;
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (pid.toInt() > 0 && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(secret)) {
                proc << pid;
            }
        }
        EXPECT_TRUE(proc.isEmpty()) << "in the arguments of " << proc.join(QLatin1Char(' ')).toStdString();
        for (const QString& folder :
             {pair.alpha.folder(), pair.beta.folder(), qEnvironmentVariable("VUMO_TEST_RUNTIME"),
              qEnvironmentVariable("VUMO_TEST_PG_DIR")}) {
            ASSERT_FALSE(folder.isEmpty());
            EXPECT_EQ(filesHolding(folder, secret), QStringList()) << "under " << folder.toStdString();
        }
    }
    EXPECT_FALSE(log.text().isEmpty());
    EXPECT_FALSE(log.text().contains(ownerPassword)) << log.text().toStdString();
}

TEST(CloudSyncOnPostgres, TheProbeReachesTheDatabaseAndLeavesNoRow) {
    makeOwnerAccount();
    platform::LibsecretSecretStore secrets;
    platform::PostgresRecordServer server(urlFor(0), container, applicationName(0), secrets);
    platform::PostgresCloudDatabase database(server);
    kit::SystemClock clock;
    services::CloudKitProbe probe(container.toStdString(), database, clock);

    std::optional<services::CloudKitProbe::Result> result;
    probe.run([&](services::CloudKitProbe::Result r) { result = std::move(r); });
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }, reconnectMs));
    EXPECT_EQ(result->summary(), "\u2705 PostgreSQL mirror reachable (account: available)") << result->detail;
    EXPECT_EQ(adminSql(QStringLiteral("SELECT count(*) FROM vumo_records;")), QStringLiteral("0"));
}

} // namespace
} // namespace vumo::app
