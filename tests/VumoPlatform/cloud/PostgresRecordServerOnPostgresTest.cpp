// The cloud record server against a real PostgreSQL 15, private to this test process, reached through
// the socket folders s1 and s2 as two devices would, with the roles' passwords in a private keyring.
#include "VumoPlatform/cloud/linux/PostgresCloudDatabase.h"
#include "VumoPlatform/cloud/linux/PostgresRecordServer.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "VumoPlatform/secrets/linux/LibsecretSecretStore.h"

#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace vumo::platform {
namespace {

using Kind = CloudServerError::Kind;
using Status = CloudRecordServer::AccountStatus;

const QString container = QStringLiteral("iCloud.app.tolvane.notch");
const QString zone = QStringLiteral("Notes");

// Splits VUMO_TEST_PG_SOCKETS at the colons and takes the entry at `instance`. An unset variable
// or an index past the end gives an empty string, because QStringList::value does not assert.
QString socketFolder(int instance) {
    return qEnvironmentVariable("VUMO_TEST_PG_SOCKETS").split(QLatin1Char(':')).value(instance);
}

QString urlFor(const QString& role, int instance = 0) {
    return QStringLiteral("postgresql:///vumo?host=%1&port=5432&user=%2").arg(socketFolder(instance), role);
}

// As the administrator, who needs no password, through the test's own socket folder.
QString adminSql(const QString& sql, const QString& database = QStringLiteral("vumo")) {
    // The -qAt flags print bare values without headers, and the trim drops the final newline, so a
    // count compares directly with "0". ON_ERROR_STOP makes failed SQL end psql with an error
    // code.
    return test::runToolOrFail(QStringLiteral("/usr/bin/psql"),
                               {QStringLiteral("-d"), database, QStringLiteral("-v"),
                                QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-qAtc"), sql})
        .trimmed();
}

// The keyring blocks; it is asked off the main thread, as the server asks it.
void storePassword(const QString& url, const QString& password) {
    LibsecretSecretStore store;
    auto stored = std::async(std::launch::async, [&] {
        return store.storePassword(url, password, QStringLiteral("VumoNotch cloud database"));
    });
    // get() blocks until the task is done, so the references the lambda holds to the store and the
    // two strings stay valid. A failed assertion here leaves this helper but not the test that
    // called it.
    ASSERT_TRUE(stored.get());
}

// A database `vumo` owned by the role `vumo`, whose password is in the keyring for both instances' addresses.
void makeOwnerAccount() {
    // Neither CREATE accepts a name that exists already, so this works once per fresh server and
    // comes first in a test. The two statements run in separate psql calls because CREATE DATABASE
    // is not allowed inside a transaction, which several statements in one -c would form. They
    // connect to `postgres`, as `vumo` is not there yet. The password has a space and characters
    // outside ASCII, so it also tests the encoding on its way through SQL, keyring and login.
    adminSql(QStringLiteral("CREATE ROLE vumo LOGIN PASSWORD 'kölsch ✓ 42'"), QStringLiteral("postgres"));
    adminSql(QStringLiteral("CREATE DATABASE vumo OWNER vumo"), QStringLiteral("postgres"));
    for (int instance : {0, 1}) {
        storePassword(urlFor(QStringLiteral("vumo"), instance), QStringLiteral("kölsch ✓ 42"));
    }
}

// Turns a callback call into a plain return value: `call` gets a `done` callback that fills
// `result`, and waitUntil holds the test until that has happened. T has to be given by the caller,
// since it cannot be deduced from the lambda.
template <typename T, typename Call>
CloudServerResult<T> await(Call call) {
    // Shared with the callback, so an answer that comes after the time limit writes to live memory
    // and not to a stack frame that has gone.
    auto result = std::make_shared<std::optional<CloudServerResult<T>>>();
    call([result](CloudServerResult<T> r) { *result = std::move(r); });
    if (!test::waitUntil([&] { return result->has_value(); }, 40000)) {
        // ASSERT_* needs a function returning void, so the failure is recorded here and a default
        // error is returned; the test goes on but is marked as failed.
        ADD_FAILURE() << "no answer";
        return CloudServerError{};
    }
    return **result;
}

// Unwraps a success. An error is recorded as a test failure with its message, and the caller goes
// on with an empty T, such as token 0 or a change list without records.
template <typename T>
T valueOf(const CloudServerResult<T>& result) {
    if (const auto* error = std::get_if<CloudServerError>(&result)) {
        ADD_FAILURE() << "failed: " << error->message.toStdString();
        return T{};
    }
    return std::get<T>(result);
}

// The reverse of valueOf: here a success is the failure, and the caller gets a default error to go
// on with.
template <typename T>
CloudServerError errorOf(const CloudServerResult<T>& result) {
    if (!std::holds_alternative<CloudServerError>(result)) {
        ADD_FAILURE() << "succeeded where it should fail";
        return {};
    }
    return std::get<CloudServerError>(result);
}

// One device: a server through one socket folder, with what its handlers heard.
struct Device {
    // Both handlers capture `this`, so a Device must stay where it was made and not be copied or
    // moved. The name is also what the connections show as their application_name, which
    // sessionsOf and the SQL in the tests look for.
    Device(const QString& url, const QString& name) : server(url, container, name, secrets, &scheduler) {
        server.setOnRemoteChange([this](const QString& z) { heard << z; });
        server.setOnConnectionChange([this](bool c) { connections.push_back(c); });
    }
    std::int64_t push(std::vector<CloudServerRecord> changes) {
        // Moving `changes` out inside the lambda works because await calls it exactly once.
        return valueOf(await<std::int64_t>([&](auto done) { server.push(zone, std::move(changes), done); }));
    }
    // `after` is exclusive: records with a token above it come back, so 0 reads the zone from the
    // start.
    CloudServerChanges fetch(std::int64_t after) {
        return valueOf(await<CloudServerChanges>([&](auto done) { server.fetchChanges(zone, after, done); }));
    }

    // Secrets and scheduler stand before the server because its constructor is handed both.
    // Members are destroyed in reverse order, so the two also outlive it.
    LibsecretSecretStore secrets;
    QtScheduler scheduler;
    PostgresRecordServer server;
    QStringList heard;
    std::vector<bool> connections;
};

// The change goes out with token 0; a fetched record carries the token that its push returned.
CloudServerRecord upsert(const char* name, QJsonObject fields) {
    return {QStringLiteral("Note"), QString::fromLatin1(name), std::move(fields), false, std::nullopt, 0};
}

// With `keptInstead` the deletion says that this record duplicates the named one. It then takes
// effect if that record is still alive; otherwise the record is issued again, as the last two rows
// of the merge test show.
CloudServerRecord deletion(const char* name, std::optional<QString> keptInstead = std::nullopt) {
    return {QStringLiteral("Note"), QString::fromLatin1(name), {}, true, std::move(keptInstead), 0};
}

int sessionsOf(const QString& applicationName) {
    return adminSql(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE application_name = '%1'")
                        .arg(applicationName))
        .toInt();
}

TEST(PostgresRecordServerOnPostgres, TwoDevicesStartingTogetherShareOneSchemaAndHearEachOthersPushes) {
    makeOwnerAccount();
    Device first(urlFor(QStringLiteral("vumo"), 0), QStringLiteral("vumo-test-first"));
    Device second(urlFor(QStringLiteral("vumo"), 1), QStringLiteral("vumo-test-second"));
    first.server.start();
    second.server.start();
    // Both devices were started without waiting in between, so they meet an empty database at
    // about the same time and both may try to create the schema.
    ASSERT_TRUE(
        test::waitUntil([&] { return !first.connections.empty() && !second.connections.empty(); }, 40000));
    // Exactly one entry: a start that failed, dropped and reconnected would leave more than a
    // single true.
    EXPECT_EQ(first.connections, std::vector<bool>{true});
    EXPECT_EQ(second.connections, std::vector<bool>{true});
    // An empty zone name stands for a change in no particular zone. The expected list holds one
    // empty string and is not an empty list.
    EXPECT_EQ(first.heard, QStringList{QString()}) << "after connecting anything may have changed";
    // string_agg joins the version of every row, so a second row written by the other device would
    // show as "1,1".
    EXPECT_EQ(adminSql(QStringLiteral("SELECT string_agg(version::text, ',') FROM vumo_mirror_meta")),
              QStringLiteral("1"));
    // Drops the notices from connecting, so that what is heard next can come from the push alone.
    first.heard.clear();
    second.heard.clear();

    const auto token = first.push({upsert("a", {{"title", "Milk"}})});
    EXPECT_GT(token, 0);
    ASSERT_TRUE(test::waitUntil([&] { return !second.heard.isEmpty(); }));
    EXPECT_EQ(second.heard, QStringList{zone});
    const auto changes = second.fetch(0);
    ASSERT_EQ(changes.records.size(), 1u);
    EXPECT_EQ(changes.records[0].fields, (QJsonObject{{"title", "Milk"}}));
    EXPECT_EQ(changes.newestToken, token);
    EXPECT_TRUE(first.heard.isEmpty()) << "a device's own push is no news to it";

    first.server.stop();
    second.server.stop();
    // Read without a wait: the loss of the connection has been reported by the time the stop calls
    // return.
    EXPECT_EQ(first.connections, (std::vector<bool>{true, false}));
    // This does need a wait, as PostgreSQL removes a session from pg_stat_activity a moment after
    // the client has closed it.
    EXPECT_TRUE(test::waitUntil([] {
        return sessionsOf(QStringLiteral("vumo-test-first")) +
                   sessionsOf(QStringLiteral("vumo-test-second")) ==
               0;
    })) << "stopping closes every connection";
}

TEST(PostgresRecordServerOnPostgres, PushesMergeFieldsKeepTombstonesAndCommitTokensInOrder) {
    makeOwnerAccount();
    Device device(urlFor(QStringLiteral("vumo")), QStringLiteral("vumo-test-rules"));
    const QJsonObject x1{{"x", 1}};
    // The four records go in as one push with one returned token. Fetching after `start` leaves
    // them out, so each row below sees just the change it made itself.
    const auto start = device.push({upsert("a", x1), upsert("b", x1), upsert("d", x1), upsert("k", x1)});

    struct Row {
        const char* name;
        CloudServerRecord change;
        const char* record;
        std::optional<QJsonObject> fields; // none: no new change of `record` to fetch
        bool tombstone;
    };
    // The rows build on each other and must keep their order. Record a goes from {x:1} to {x:1,
    // y:b} and then to {x:2, y:b}. The fourth row needs the tombstone of b from the third.
    // Deleting d in favour of k works because k is alive; deleting k in favour of d then finds d
    // gone, so k survives with its fields and gets a new token.
    const Row rows[] = {
        {"different fields are both kept", upsert("a", {{"y", "b"}}), "a", QJsonObject{{"x", 1}, {"y", "b"}},
         false},
        {"the later value of a field wins", upsert("a", {{"x", 2}}), "a", QJsonObject{{"x", 2}, {"y", "b"}},
         false},
        {"a deletion clears the fields", deletion("b"), "b", QJsonObject{}, true},
        {"a change after the deletion is dropped", upsert("b", x1), "b", std::nullopt, false},
        {"a duplicate deletion applies while the kept record lives", deletion("d", QStringLiteral("k")), "d",
         QJsonObject{}, true},
        {"a duplicate deletion whose kept record is gone issues the record again",
         deletion("k", QStringLiteral("d")), "k", x1, false},
    };
    std::int64_t after = start;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto token = device.push({row.change});
        const auto changes = device.fetch(after);
        if (!row.fields) {
            // A push that changes nothing returns 0 and uses no visible token. The fetch hands
            // back the `after` it was given, so a device can store newestToken without a special
            // case.
            EXPECT_EQ(token, 0);
            EXPECT_TRUE(changes.records.empty());
            EXPECT_EQ(changes.newestToken, after);
            continue;
        }
        EXPECT_GT(token, after) << "tokens rise";
        ASSERT_EQ(changes.records.size(), 1u);
        const auto& record = changes.records[0];
        EXPECT_EQ(record.recordName, QString::fromLatin1(row.record));
        EXPECT_EQ(record.fields, *row.fields);
        EXPECT_EQ(record.tombstone, row.tombstone);
        EXPECT_EQ(record.changeToken, token);
        EXPECT_EQ(changes.newestToken, token);
        // The next row fetches from here and so does not see this change again.
        after = token;
    }
    // One below `start`, because the bound is exclusive. The four are a, b, d and k: a was written
    // three times but comes back once, and the tombstones of b and d count as records.
    EXPECT_EQ(device.fetch(start - 1).records.size(), 4u) << "one row per record, in token order";

    // A device that meets a database made by a newer version of the application leaves it alone.
    adminSql(QStringLiteral("UPDATE vumo_mirror_meta SET version = 2"));
    // This device is not started; its push is what connects and finds version 2 where this code
    // writes 1. A new device is used because the first one has already been at work on the
    // database.
    Device older(urlFor(QStringLiteral("vumo"), 1), QStringLiteral("vumo-test-older"));
    const auto refused =
        errorOf(await<std::int64_t>([&](auto done) { older.server.push(zone, {upsert("z", x1)}, done); }));
    EXPECT_EQ(refused.kind, Kind::failed);
    EXPECT_EQ(refused.message, QStringLiteral("The cloud database was made by a newer VumoNotch"));
    // Asked as the administrator, so the check does not depend on the device that refused.
    EXPECT_EQ(adminSql(QStringLiteral("SELECT count(*) FROM vumo_records WHERE record_name = 'z'")),
              QStringLiteral("0"));
}

TEST(PostgresRecordServerOnPostgres, AccountStatusTellsTheAccountsApart) {
    makeOwnerAccount();
    // Three ways to fail: `wrong` gets a different password in the keyring, `nokey` gets no entry
    // at all, and `reader` logs in correctly but owns nothing.
    adminSql(QStringLiteral("CREATE ROLE wrong LOGIN PASSWORD 'right'; CREATE ROLE nokey LOGIN PASSWORD 'x'; "
                            "CREATE ROLE reader LOGIN PASSWORD 'reader'"),
             QStringLiteral("postgres"));
    storePassword(urlFor(QStringLiteral("wrong")), QStringLiteral("not right"));
    storePassword(urlFor(QStringLiteral("reader")), QStringLiteral("reader"));
    const QString offline = socketFolder(1) + QStringLiteral(".off");

    struct Row {
        const char* name;
        QString url;
        // Runs just before the row's device is made, so a row can change the server without
        // disturbing the rows above it.
        std::function<void()> before;
        CloudServerResult<Status> expected;
    };
    // The order matters. The owner's row comes first because its status call creates the tables
    // that the GRANT in the reader's row names. The last row takes a socket folder away, and it is
    // the one for instance 1, which no other row uses.
    const Row rows[] = {
        {"the owner may use it", urlFor(QStringLiteral("vumo")), [] {}, Status::available},
        {"a wrong password", urlFor(QStringLiteral("wrong")), [] {}, Status::noAccount},
        {"no password in the keyring", urlFor(QStringLiteral("nokey")), [] {}, Status::noAccount},
        {"a role that may only read the tables", urlFor(QStringLiteral("reader")),
         [] { adminSql(QStringLiteral("GRANT SELECT ON vumo_records, vumo_mirror_meta TO reader")); },
         Status::restricted},
        {"no server at the address", urlFor(QStringLiteral("vumo"), 1),
         [&] { ASSERT_TRUE(QDir().rename(socketFolder(1), offline)); },
         CloudServerError{Kind::unreachable, {}, {}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.before();
        Device device(row.url, QStringLiteral("vumo-test-account"));
        const auto answer = await<Status>([&](auto done) { device.server.accountStatus(done); });
        if (const auto* error = std::get_if<CloudServerError>(&answer)) {
            ASSERT_TRUE(std::holds_alternative<CloudServerError>(row.expected))
                << error->message.toStdString();
            // Just the kind is compared with the table, since the message is libpq's own; the
            // parts of it that matter are checked below.
            EXPECT_EQ(error->kind, std::get<CloudServerError>(row.expected).kind);
            EXPECT_TRUE(error->message.contains(QStringLiteral("No such file or directory")))
                << "libpq's own message: " << error->message.toStdString();
            // libpq's hint line joins it, so that the log and the report keep one line for it.
            EXPECT_TRUE(error->message.contains(QStringLiteral("Is the server running")))
                << error->message.toStdString();
            EXPECT_FALSE(error->message.contains(QLatin1Char('\n'))) << error->message.toStdString();
        } else {
            // Compares the whole results, so a status that arrives where an error was expected
            // fails too.
            EXPECT_EQ(answer, row.expected);
        }
    }
    // Puts the folder back under the name that VUMO_TEST_PG_SOCKETS gives it.
    QDir().rename(offline, socketFolder(1));
}

// Collects every message the process logs while it lives.
class LogCapture {
public:
    LogCapture() {
        // Set before the handler is installed, so that the first message already finds its list.
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(&LogCapture::keep);
    }
    ~LogCapture() {
        // The old handler comes back first and the pointer is cleared afterwards, the reverse of
        // the constructor.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    QString text() const { return m_lines.join(QLatin1Char('\n')); }

private:
    static void keep(QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (s_lines != nullptr) {
            // The category can be null and is then kept as an empty text, so a line reads
            // "category message".
            s_lines->append(QString::fromUtf8(context.category ? context.category : "") + QLatin1Char(' ') +
                            message);
        }
    }
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

TEST(PostgresRecordServerOnPostgres, AnAddressHoldingAPasswordIsRefusedAndNeverLogged) {
    makeOwnerAccount();
    const QString secret = QStringLiteral("Geheim9731");
    // The two places where a PostgreSQL URL can hold a password: before the @ and as a parameter.
    // In the second text %2 stands before %1, but arg() goes by number, so the secret still lands
    // in the password field.
    const QString urls[] = {
        QStringLiteral("postgresql://vumo:%1@/vumo?host=%2&port=5432").arg(secret, socketFolder(0)),
        QStringLiteral("postgresql:///vumo?host=%2&port=5432&user=vumo&password=%1")
            .arg(secret, socketFolder(0)),
    };
    // Made before the devices, so what their constructors and start() log is kept as well.
    LogCapture log;
    for (const QString& url : urls) {
        Device device(url, QStringLiteral("vumo-test-refused"));
        device.server.start();
        const auto pushed = errorOf(
            await<std::int64_t>([&](auto done) { device.server.push(zone, {upsert("a", {})}, done); }));
        const auto status = errorOf(await<Status>([&](auto done) { device.server.accountStatus(done); }));
        for (const auto& error : {pushed, status}) {
            EXPECT_EQ(error.kind, Kind::invalidConfiguration);
            EXPECT_EQ(error.message,
                      QStringLiteral(
                          "The cloud database address must not contain a password; keep it in the keyring"));
        }
        // Not even a false arrives: an address that is refused leads to no attempt whose failure
        // could be reported.
        EXPECT_TRUE(device.connections.empty());
    }
    // Confirms the same from the server's side, by the application name the devices would have
    // used.
    EXPECT_EQ(sessionsOf(QStringLiteral("vumo-test-refused")), 0);
    EXPECT_FALSE(log.text().contains(secret)) << log.text().toStdString();
}

TEST(PostgresRecordServerOnPostgres, TheProbesRoundTripLeavesNoRow) {
    makeOwnerAccount();
    Device device(urlFor(QStringLiteral("vumo")), QStringLiteral("vumo-test-probe"));
    // The database works through the device's server, which is not started here; the requests
    // connect by themselves.
    PostgresCloudDatabase database(device.server);
    ASSERT_TRUE(database.isEntitled());
    const std::string probeContainer = "iCloud.app.tolvane.notch";

    auto awaitError = [](auto call) {
        // The outer optional tells whether an answer came, the inner one whether that answer is an
        // error. A success is therefore a set outer value that holds nullopt.
        auto error = std::make_shared<std::optional<std::optional<CloudError>>>();
        call([error](std::optional<CloudError> e) { *error = std::move(e); });
        EXPECT_TRUE(test::waitUntil([&] { return error->has_value(); }, 40000));
        // Without an answer this gives an error, so a comparison with nullopt fails and a time-out
        // cannot pass for success.
        return error->value_or(CloudError{std::nullopt, "no answer"});
    };
    auto status = std::make_shared<std::optional<std::variant<std::int64_t, CloudError>>>();
    database.accountStatus(probeContainer, [status](auto answer) { *status = answer; });
    ASSERT_TRUE(test::waitUntil([&] { return status->has_value(); }, 40000));
    EXPECT_EQ(**status, (std::variant<std::int64_t, CloudError>{std::int64_t{CloudDatabase::available}}));

    // A quarter has an exact binary form, so the number can be compared as text after its way
    // through JSON without rounding.
    const auto stamp = kit::Date::fromSecondsSinceReferenceDate(819216000.25);
    const CloudRecord record{"VumoProbe", "vumo-probe-1", {{"stamp", stamp}}};
    EXPECT_EQ(awaitError([&](auto done) { database.saveRecord(probeContainer, record, done); }),
              std::nullopt);
    // Reads the row behind the database's back: the record names no zone and lands in
    // _defaultZone, and the date is stored as seconds since the reference date.
    EXPECT_EQ(adminSql(QStringLiteral("SELECT zone || ' ' || record_type || ' ' || (fields->>'stamp') "
                                      "FROM vumo_records WHERE record_name = 'vumo-probe-1'")),
              QStringLiteral("_defaultZone VumoProbe 819216000.25"));
    EXPECT_EQ(awaitError([&](auto done) { database.fetchRecord(probeContainer, "vumo-probe-1", done); }),
              std::nullopt);
    EXPECT_EQ(awaitError([&](auto done) { database.deleteRecord(probeContainer, "vumo-probe-1", done); }),
              std::nullopt);
    // The row itself is gone. A deletion sent with push() would have left a tombstone and a count
    // of 1.
    EXPECT_EQ(adminSql(QStringLiteral("SELECT count(*) FROM vumo_records")), QStringLiteral("0"));
    EXPECT_NE(awaitError([&](auto done) { database.fetchRecord(probeContainer, "vumo-probe-1", done); }),
              std::nullopt)
        << "a missing record is a failed fetch";
}

TEST(PostgresRecordServerOnPostgres, ReconnectsAndCatchesUpAfterTheServerWasOutOfReach) {
    makeOwnerAccount();
    // The two devices use different socket folders, so the first can be cut off while the second
    // still reaches the same database.
    Device device(urlFor(QStringLiteral("vumo"), 0), QStringLiteral("vumo-test-roaming"));
    Device other(urlFor(QStringLiteral("vumo"), 1), QStringLiteral("vumo-test-other"));
    device.server.start();
    ASSERT_TRUE(test::waitUntil([&] { return !device.connections.empty(); }, 40000));
    ASSERT_EQ(device.connections, std::vector<bool>{true});

    const QString folder = socketFolder(0);
    const QString offline = folder + QStringLiteral(".off");
    // The folder goes before the session is ended, or the device could reconnect at once. Renaming
    // alone is not enough, because a connection that is already open does not need the path any
    // more.
    ASSERT_TRUE(QDir().rename(folder, offline));
    adminSql(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                            "WHERE application_name = 'vumo-test-roaming'"));
    // The second entry is the loss. As long as the folder is away no third one can follow.
    ASSERT_TRUE(test::waitUntil([&] { return device.connections.size() == 2; }));
    EXPECT_EQ(device.connections.back(), false);
    device.heard.clear();
    // Pushed while the device has no connection, so no notice of this change can reach it.
    other.push({upsert("missed", {{"x", 1}})});

    ASSERT_TRUE(QDir().rename(offline, folder));
    ASSERT_TRUE(test::waitUntil([&] { return device.connections.size() == 3; }));
    EXPECT_EQ(device.connections.back(), true);
    // A single empty zone name, as after the first connection: the device is told to look
    // everywhere because it cannot know what it missed.
    EXPECT_EQ(device.heard, QStringList{QString()}) << "it fetches what it missed";
    EXPECT_EQ(device.fetch(0).records.size(), 1u) << "its statements work on a new connection";

    // Cleared again to show that the new connection also brings live notices, this time with the
    // zone's name.
    device.heard.clear();
    other.push({upsert("heard", {{"x", 1}})});
    EXPECT_TRUE(test::waitUntil([&] { return device.heard == QStringList{zone}; }));
}

} // namespace
} // namespace vumo::platform
