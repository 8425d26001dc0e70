/*
 * Checks an in-memory record server in which several MemoryRecordServer objects, one for each
 * device, share a Cloud that holds the records. A push merges its changes into the cloud, gives
 * the changed records rising tokens and reports the newest one later, on the event loop; other
 * started devices that are online then hear the zone's name. A fetch returns what came after a
 * given token. The helpers build changes and run a call until its completion has been delivered,
 * so the tests read as plain steps.
 */
#include "VumoPlatform/cloud/fake/MemoryRecordServer.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace vumo::platform;

namespace {

const QString zone = QStringLiteral("Notes");

// A change carries just the fields it sets. Merging relies on that: pushing {y: "b"} onto {x: 1}
// keeps x.
CloudServerRecord upsert(const char* name, QJsonObject fields) {
    return {QStringLiteral("Note"), QString::fromLatin1(name), std::move(fields), false, std::nullopt, 0};
}

// With keptInstead this is the deletion of a duplicate, which applies only while the named record
// lives. Without it the deletion applies even to an unknown record and leaves a tombstone.
CloudServerRecord deletion(const char* name, std::optional<QString> keptInstead = std::nullopt) {
    return {QStringLiteral("Note"), QString::fromLatin1(name), {}, true, std::move(keptInstead), 0};
}

// Runs a call and the event loop until its completion has run.
template <typename T, typename Call>
CloudServerResult<T> await(Call call) {
    // The completion writes into this local by reference, so the event loop has to run before
    // await returns.
    std::optional<CloudServerResult<T>> result;
    call([&](CloudServerResult<T> r) { result = std::move(r); });
    EXPECT_FALSE(result) << "completions run later, on the event loop";
    QCoreApplication::processEvents();
    EXPECT_TRUE(result);
    // A completion that never came is turned into an error, so callers still get a result they can
    // inspect.
    return result ? *result : CloudServerResult<T>{CloudServerError{}};
}

std::int64_t pushed(MemoryRecordServer& server, std::vector<CloudServerRecord> changes) {
    auto result = await<std::int64_t>([&](auto done) { server.push(zone, std::move(changes), done); });
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(result));
    // A failed push gives -1, which stays apart from 0, the answer of a push whose changes were
    // all dropped.
    return std::holds_alternative<std::int64_t>(result) ? std::get<std::int64_t>(result) : -1;
}

// The token is exclusive: a fetch with the token of "c" no longer returns "c".
CloudServerChanges fetched(MemoryRecordServer& server, std::int64_t after, const QString& z = zone) {
    auto result = await<CloudServerChanges>([&](auto done) { server.fetchChanges(z, after, done); });
    EXPECT_TRUE(std::holds_alternative<CloudServerChanges>(result));
    return std::holds_alternative<CloudServerChanges>(result) ? std::get<CloudServerChanges>(result)
                                                              : CloudServerChanges{};
}

// One case of the merge rules: before is pushed by one device, change by another, and the other
// members say what must come of it for record "a".
struct MergeCase {
    const char* name;
    // Pushed as one list and applied in this order, so an upsert of "a" followed by its deletion
    // leaves a tombstone.
    std::vector<CloudServerRecord> before;
    CloudServerRecord change;
    // What the server then holds for record "a": none, or its fields and whether it is a tombstone.
    std::optional<QJsonObject> fields;
    bool tombstone;
    // False when the change is dropped. A record that is issued again does draw a token although
    // its fields stay the same.
    bool drawsToken;
};

const QJsonObject x1{{"x", 1}};

TEST(MemoryRecordServer, MergesChangesAndKeepsTombstonesFinal) {
    const MergeCase cases[] = {
        {"a new record is stored", {}, upsert("a", x1), x1, false, true},
        {"the later value of a field wins",
         {upsert("a", x1)},
         upsert("a", {{"x", 2}}),
         QJsonObject{{"x", 2}},
         false,
         true},
        {"different fields are both kept",
         {upsert("a", x1)},
         upsert("a", {{"y", "b"}}),
         QJsonObject{{"x", 1}, {"y", "b"}},
         false,
         true},
        {"a deletion clears the fields", {upsert("a", x1)}, deletion("a"), QJsonObject{}, true, true},
        {"a deletion of an unknown record leaves a tombstone", {}, deletion("a"), QJsonObject{}, true, true},
        {"a change after the deletion is dropped",
         {upsert("a", x1), deletion("a")},
         upsert("a", {{"x", 2}}),
         QJsonObject{},
         true,
         false},
        {"a duplicate deletion after the deletion is dropped",
         {upsert("b", x1), deletion("a")},
         deletion("a", QStringLiteral("b")),
         QJsonObject{},
         true,
         false},
        {"a duplicate deletion applies while the kept record lives",
         {upsert("a", x1), upsert("b", x1)},
         deletion("a", QStringLiteral("b")),
         QJsonObject{},
         true,
         true},
        {"a duplicate deletion whose kept record is missing issues the record again",
         {upsert("a", x1)},
         deletion("a", QStringLiteral("b")),
         x1,
         false,
         true},
        {"a duplicate deletion whose kept record was deleted issues the record again",
         {upsert("a", x1), upsert("b", x1), deletion("b")},
         deletion("a", QStringLiteral("b")),
         x1,
         false,
         true},
        {"a duplicate deletion of an unknown record whose kept record is missing is dropped",
         {upsert("c", x1)},
         deletion("a", QStringLiteral("b")),
         std::nullopt,
         false,
         false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A new cloud for the row, so no tokens or tombstones carry over from the one before.
        auto cloud = std::make_shared<MemoryRecordServer::Cloud>();
        MemoryRecordServer first(cloud);
        // Two devices on one cloud show that the merge happens in the shared cloud and not in the
        // state of one device.
        MemoryRecordServer second(cloud);
        // Token 0 lies before every change, so without a setup the fetch below starts from the
        // beginning.
        const std::int64_t before = row.before.empty() ? 0 : pushed(first, row.before);
        const std::int64_t token = pushed(second, {row.change});

        const auto record = cloud->record(zone, QStringLiteral("a"));
        // Stops the test on a mismatch, because the checks below dereference the record and the
        // expected fields relying on this agreement.
        ASSERT_EQ(record.has_value(), row.fields.has_value());
        const auto changes = fetched(second, before);
        if (row.drawsToken) {
            EXPECT_GT(token, before);
            // Just "a" may come back, since the setup's other records are covered by the token
            // before. When the kept record "b" is missing, "a" keeps {x: 1} but gets a new token,
            // so the device that asked for the deletion fetches it again.
            ASSERT_EQ(changes.records.size(), 1u);
            EXPECT_EQ(changes.records[0], *record);
            EXPECT_EQ(changes.newestToken, token);
        } else {
            EXPECT_EQ(token, 0) << "nothing was given a token";
            EXPECT_TRUE(changes.records.empty());
        }
        if (record) {
            EXPECT_EQ(record->fields, *row.fields);
            EXPECT_EQ(record->tombstone, row.tombstone);
            EXPECT_EQ(record->recordType, QStringLiteral("Note"));
        }
    }
}

TEST(MemoryRecordServer, TokensRiseAcrossZonesAndFetchesReturnWhatCameAfter) {
    auto cloud = std::make_shared<MemoryRecordServer::Cloud>();
    MemoryRecordServer server(cloud);
    // One token answers for both records: the fetch after ab further down returns neither "b" nor
    // the first version of "a".
    const auto ab = pushed(server, {upsert("a", x1), upsert("b", x1)});
    // Calls push directly because pushed() is tied to the one zone. Its token must fall between ab
    // and c, which shows that zones draw from one sequence.
    const auto other = await<std::int64_t>(
        [&](auto done) { server.push(QStringLiteral("Other"), {upsert("o", x1)}, done); });
    const auto c = pushed(server, {upsert("c", x1)});
    const auto a = pushed(server, {upsert("a", {{"y", 1}})});
    ASSERT_TRUE(std::holds_alternative<std::int64_t>(other));
    EXPECT_LT(ab, std::get<std::int64_t>(other));
    EXPECT_LT(std::get<std::int64_t>(other), c);
    EXPECT_LT(c, a);

    auto names = [](const CloudServerChanges& changes) {
        QStringList list;
        // Keeps the order of the answer, so the rows below check the order by token as well as the
        // names.
        for (const auto& r : changes.records) {
            list << r.recordName;
        }
        return list.join(QLatin1Char(','));
    };
    const struct {
        std::int64_t after;
        QString names;
        std::int64_t newest;
    } rows[] = {
        {0, QStringLiteral("b,c,a"), a}, // "a" moved behind "c" with its later change
        {ab, QStringLiteral("c,a"), a},
        {c, QStringLiteral("a"), a},
        {a, QString(), a},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.after);
        const auto changes = fetched(server, row.after);
        EXPECT_EQ(names(changes), row.names);
        EXPECT_EQ(changes.newestToken, row.newest);
    }
    const auto empty = fetched(server, 5, QStringLiteral("Unknown"));
    EXPECT_TRUE(empty.records.empty());
    // With nothing to return, the token asked for comes back, so a caller that stores it does not
    // fall back to 0.
    EXPECT_EQ(empty.newestToken, 5);
}

TEST(MemoryRecordServer, PushesReachTheOtherStartedOnlineDevicesLater) {
    auto cloud = std::make_shared<MemoryRecordServer::Cloud>();
    struct Device {
        explicit Device(std::shared_ptr<MemoryRecordServer::Cloud> cloud) : server(std::move(cloud)) {
            // The callbacks hold this, so a Device has to stay where it was built. They are set
            // before start(), which lets them see the first connection.
            server.setOnRemoteChange([this](const QString& z) { heard << z; });
            server.setOnConnectionChange([this](bool c) { connected.push_back(c); });
        }
        MemoryRecordServer server;
        QStringList heard;
        std::vector<bool> connected;
    };
    // The last device is never started, so it must hear nothing although it shares the cloud.
    Device pusher(cloud), listener(cloud), offline(cloud), stopped(cloud);
    for (Device* d : {&pusher, &listener, &offline}) {
        d->server.start();
    }
    // Going offline before the event loop has run does not swallow the first notice: true and then
    // false are both delivered, in that order.
    offline.server.setOffline(true);
    QCoreApplication::processEvents();
    // This is a list holding one null name, not an empty list. A notice without a zone name means
    // that changes may be waiting in any zone.
    EXPECT_EQ(listener.heard, QStringList{QString()}) << "a connection may have missed anything";
    EXPECT_EQ(listener.connected, std::vector<bool>{true});
    EXPECT_EQ(offline.connected, (std::vector<bool>{true, false}));
    // Drops the notices of the first connection, so what is heard from here on comes from the
    // pushes and the later reconnect.
    listener.heard.clear();
    pusher.heard.clear();
    offline.heard.clear();

    pusher.server.push(zone, {upsert("a", x1)}, [](auto) {});
    EXPECT_TRUE(listener.heard.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(listener.heard, QStringList{zone});
    EXPECT_TRUE(pusher.heard.isEmpty()) << "a device hears only the others";
    EXPECT_TRUE(offline.heard.isEmpty());
    EXPECT_TRUE(stopped.heard.isEmpty());

    listener.heard.clear();
    // The deletion is applied first, so the upsert behind it meets a tombstone and is dropped. The
    // push still changed the zone and is heard once; the push after it changes nothing and is not
    // heard.
    pushed(pusher.server, {deletion("a"), upsert("a", x1)});
    pushed(pusher.server, {upsert("a", x1)});
    QCoreApplication::processEvents();
    EXPECT_EQ(listener.heard, QStringList{zone}) << "a push that changed nothing tells no one";

    offline.server.setOffline(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(offline.connected, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(offline.heard, QStringList{QString()}) << "back online it fetches what it missed";
}

TEST(MemoryRecordServer, AnOfflineDeviceOrAFullDiskFailsAndChangesNothing) {
    auto cloud = std::make_shared<MemoryRecordServer::Cloud>();
    MemoryRecordServer device(cloud);
    // Neither device is started; calls to the server work without it.
    MemoryRecordServer other(cloud);
    device.setOffline(true);
    // A success is reported as failed, a kind that none of the checks below expects, so it shows
    // up as a mismatch.
    auto kindOf = [](const auto& result) {
        return std::holds_alternative<CloudServerError>(result) ? std::get<CloudServerError>(result).kind
                                                                : CloudServerError::Kind::failed;
    };
    using Kind = CloudServerError::Kind;
    EXPECT_EQ(kindOf(await<std::int64_t>([&](auto d) { device.push(zone, {upsert("a", x1)}, d); })),
              Kind::unreachable);
    EXPECT_EQ(kindOf(await<CloudServerChanges>([&](auto d) { device.fetchChanges(zone, 0, d); })),
              Kind::unreachable);
    EXPECT_EQ(kindOf(await<CloudRecordServer::AccountStatus>([&](auto d) { device.accountStatus(d); })),
              Kind::unreachable);
    // Being offline belongs to the one device: the other still reaches the same cloud.
    EXPECT_EQ(std::get<CloudRecordServer::AccountStatus>(
                  await<CloudRecordServer::AccountStatus>([&](auto d) { other.accountStatus(d); })),
              CloudRecordServer::AccountStatus::available);

    // The quota belongs to the shared cloud. The record is then looked up in the cloud directly as
    // well as by a fetch, to show that the refused push stored nothing.
    cloud->setQuotaExceeded(true);
    const auto full = await<std::int64_t>([&](auto d) { other.push(zone, {upsert("a", x1)}, d); });
    EXPECT_EQ(kindOf(full), Kind::quotaExceeded);
    EXPECT_EQ(cloud->record(zone, QStringLiteral("a")), std::nullopt);
    EXPECT_TRUE(fetched(other, 0).records.empty());
}

TEST(MemoryRecordServer, NoCompletionRunsAfterTheServerIsGone) {
    auto cloud = std::make_shared<MemoryRecordServer::Cloud>();
    bool called = false;
    {
        MemoryRecordServer server(cloud);
        // The cloud takes the change at once while the completion waits for the event loop.
        // Leaving the block destroys the server in between, which must cancel the completion but
        // not undo the stored record.
        server.push(zone, {upsert("a", x1)}, [&](auto) { called = true; });
    }
    // Gives a completion that is still queued the chance to run; without this the check below
    // could not fail.
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
    EXPECT_TRUE(cloud->record(zone, QStringLiteral("a")));
}

} // namespace
