// The record server's reconnection schedule, with no database server at its address.
#include "VumoPlatform/cloud/linux/PostgresRecordServer.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoPlatform/secrets/SecretStore.h"

#include "support/WaitUntil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using namespace vumo::platform;

namespace {

// Every connection attempt asks the keyring once.
class CountingSecretStore final : public SecretStore {
public:
    // The lookup count stands in for the number of connection attempts. It is atomic so that the
    // test can poll it while an attempt runs on another thread.
    std::optional<QString> password(const QString&) override {
        ++lookups;
        return QStringLiteral("unused");
    }
    bool storePassword(const QString&, const QString&, const QString&) override { return false; }
    bool removePassword(const QString&) override { return false; }
    std::atomic<int> lookups = 0;
};

TEST(PostgresRecordServer, TriesAgainEverySecondForAMinuteThenAfterTwoFourSecondsUpToAMinute) {
    // A host that is a directory path makes libpq look there for a Unix socket. The new directory
    // is empty, so an attempt fails on this machine without touching the network.
    QTemporaryDir nowhere;
    vumo::kit::ManualClock clock;
    ManualScheduler scheduler(clock);
    CountingSecretStore secrets;
    PostgresRecordServer server(QStringLiteral("postgresql:///vumo?host=%1&user=vumo").arg(nowhere.path()),
                                QStringLiteral("iCloud.app.tolvane.notch"), QStringLiteral("vumo-test"),
                                secrets, &scheduler);
    std::vector<bool> connections;
    server.setOnConnectionChange([&](bool c) { connections.push_back(c); });
    server.start();

    // A server restarting is found within a second of its return; one away for long is asked rarely.
    std::vector<double> delays(PostgresRecordServer::quickRetries, 1.0);
    // The quick retries are followed by waits that double from 2 to 32 s. The next is 60 rather
    // than 64, and the second 60 shows that the wait then stays there.
    delays.insert(delays.end(), {2.0, 4.0, 8.0, 16.0, 32.0, 60.0, 60.0});
    int attempts = 1;
    for (double delay : delays) {
        SCOPED_TRACE(testing::Message() << "attempt " << attempts << ", then " << delay << " s");
        // The retry timer must be set before the clock moves. Advancing earlier would make the
        // timer count from a later time, and the checks below would miss its due moment.
        ASSERT_TRUE(vumo::test::waitUntil([&] { return scheduler.activeCount() == 1; }));
        EXPECT_EQ(secrets.lookups, attempts);
        // For a wait of 4 s the clock goes 3.99 s, where the timer must still be pending, then the
        // last 0.01 s, which must start the next attempt.
        scheduler.advance(delay - 0.01);
        EXPECT_EQ(scheduler.activeCount(), 1u) << "not yet";
        scheduler.advance(0.01);
        ++attempts;
        ASSERT_TRUE(vumo::test::waitUntil([&] { return secrets.lookups == attempts; }));
    }
    EXPECT_TRUE(connections.empty()) << "it never was connected";

    server.stop();
    EXPECT_EQ(scheduler.activeCount(), 0u);
}

TEST(PostgresRecordServer, AnAddressHoldingAPasswordIsNeverTriedAgain) {
    vumo::kit::ManualClock clock;
    ManualScheduler scheduler(clock);
    CountingSecretStore secrets;
    // The password sits in the user part of the address, which must be refused as a configuration
    // error instead of being retried like an unreachable server.
    PostgresRecordServer server(QStringLiteral("postgresql://vumo:secret@/vumo?host=/nonexistent"),
                                QStringLiteral("iCloud.app.tolvane.notch"), QStringLiteral("vumo-test"),
                                secrets, &scheduler);
    std::optional<CloudServerResult<std::int64_t>> pushed;
    server.start();
    server.push(QStringLiteral("Notes"), {}, [&](auto result) { pushed = result; });
    // The push has to be answered with the error. Without the wait, the zero counts below could
    // merely mean that nothing had happened yet.
    ASSERT_TRUE(vumo::test::waitUntil([&] { return pushed.has_value(); }));
    ASSERT_TRUE(std::holds_alternative<CloudServerError>(*pushed));
    EXPECT_EQ(std::get<CloudServerError>(*pushed).kind, CloudServerError::Kind::invalidConfiguration);
    EXPECT_EQ(scheduler.activeCount(), 0u);
    EXPECT_EQ(secrets.lookups, 0) << "the keyring is not even asked";
}

} // namespace
