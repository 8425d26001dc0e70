/*
 * Runs CloudKitProbe against a fake database and checks both the verdict it reports and the exact
 * requests it sends. Each test sets an answer or an error on the fake, makes one pass through
 * runOnce, then compares the collected results and the fake's request log. The cases follow the
 * probe's own order: entitlement, account state, then save, fetch and delete. A stop at one stage
 * is proved by the later requests being absent from the log.
 */
#include "VumoServices/cloudprobe/CloudKitProbe.h"

#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/support/Uuid.h"
#include "VumoPlatform/cloud/fake/FakeCloudDatabase.h"
#include "VumoPlatform/cloud/linux/UnconfiguredCloudDatabase.h"

#include <gtest/gtest.h>

#include <optional>

using vumo::kit::ManualClock;
using vumo::platform::CloudError;
using vumo::platform::FakeCloudDatabase;
using vumo::services::CloudKitProbe;
using Result = CloudKitProbe::Result;

namespace {

const std::string container = "iCloud.app.tolvane.notch";

// The callback writes into a local vector, and the probe is a temporary that dies at the end of
// its statement, so results must arrive before run returns. Keeping every result, not just the
// last, lets the tests prove that exactly one was reported.
std::vector<Result> runOnce(vumo::platform::CloudDatabase& database, const ManualClock& clock) {
    std::vector<Result> results;
    CloudKitProbe(container, database, clock).run([&](Result r) { results.push_back(std::move(r)); });
    return results;
}

} // namespace

TEST(CloudKitProbe, UnentitledCopyStopsBeforeAnyRequest) {
    ManualClock clock;
    FakeCloudDatabase database;
    database.entitled = false;
    const auto results = runOnce(database, clock);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (Result{"unentitled", false, "no cloud database is configured"}));
    EXPECT_EQ(results[0].summary(), "❌ PostgreSQL mirror unreachable — no cloud database is configured");
    EXPECT_TRUE(database.requests.empty());

    // The unconfigured database must give the very same result as the fake with entitled turned
    // off.
    vumo::platform::UnconfiguredCloudDatabase unconfigured;
    EXPECT_EQ(runOnce(unconfigured, clock), results) << "no database is configured on this system";
}

TEST(CloudKitProbe, AccountStatesOtherThanAvailableEndTheRun) {
    ManualClock clock;
    // An answer is either a status number or an error. For example, 3 gives the state "no account"
    // and the detail "cloud database account is no account", while 17 has no state of its own and
    // falls back to "unknown".
    const std::vector<std::pair<std::variant<std::int64_t, CloudError>, Result>> rows{
        {CloudError{std::nullopt, "network down"}, {"error", false, "accountStatus failed: network down"}},
        {std::int64_t{0}, {"could not determine", false, "cloud database account is could not determine"}},
        {std::int64_t{2}, {"restricted", false, "cloud database account is restricted"}},
        {std::int64_t{3}, {"no account", false, "cloud database account is no account"}},
        {std::int64_t{4},
         {"temporarily unavailable", false, "cloud database account is temporarily unavailable"}},
        {std::int64_t{17}, {"unknown", false, "cloud database account is unknown"}},
    };
    for (const auto& [answer, expected] : rows) {
        // The fake is new for each row because its logs grow with every run, and the checks below
        // expect exactly one entry.
        FakeCloudDatabase database;
        database.accountAnswer = answer;
        EXPECT_EQ(runOnce(database, clock), std::vector<Result>{expected}) << expected.accountStatus;
        EXPECT_EQ(database.requests, std::vector<std::string>{"accountStatus"});
        EXPECT_EQ(database.containers, std::vector<std::string>{container});
    }
}

TEST(CloudKitProbe, FullRoundTripWritesReadsAndDeletesOneStampedRecord) {
    ManualClock clock;
    FakeCloudDatabase database;
    const auto results = runOnce(database, clock);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (Result{"available", true, "write + read + delete succeeded"}));
    EXPECT_EQ(results[0].summary(), "✅ PostgreSQL mirror reachable (account: available)");
    EXPECT_EQ(database.requests, (std::vector<std::string>{"accountStatus", "save", "fetch", "delete"}));

    ASSERT_EQ(database.saved.size(), 1u);
    // This is a copy, so it still describes the first run after the second one adds to saved.
    const auto record = database.saved[0];
    EXPECT_EQ(record.recordType, "VumoProbe");
    // A match at position 0 means the name starts with the prefix. The prefix is 11 characters
    // long, so the assertion also keeps the substr(11) below within range.
    ASSERT_EQ(record.recordName.rfind("vumo-probe-", 0), 0u);
    const auto uuid = record.recordName.substr(11);
    EXPECT_TRUE(vumo::kit::Uuid::fromString(uuid).has_value());
    EXPECT_EQ(uuid, vumo::kit::Uuid::fromString(uuid)->toString()) << "upper-case form";
    // Nothing in this test moves the manual clock, so the time read here equals the stamp written
    // during the run.
    EXPECT_EQ(record.dateFields, (std::map<std::string, vumo::kit::Date>{{"stamp", clock.now()}}));
    EXPECT_EQ(database.fetchedNames, std::vector<std::string>{record.recordName});
    EXPECT_EQ(database.deletedNames, std::vector<std::string>{record.recordName});

    const auto again = runOnce(database, clock);
    EXPECT_NE(database.saved[1].recordName, record.recordName) << "a fresh record name per run";
}

TEST(CloudKitProbe, RoundTripFailuresNameTheFailingRequest) {
    ManualClock clock;
    // An error with a code reads "database error 9: not authenticated", while one without a code
    // shows its message alone.
    const CloudError rejected{9, "not authenticated"};
    const CloudError plain{std::nullopt, "the connection was lost"};
    {
        FakeCloudDatabase database;
        database.saveError = rejected;
        EXPECT_EQ(runOnce(database, clock),
                  (std::vector<Result>{{"available", false, "database error 9: not authenticated"}}));
        EXPECT_EQ(database.requests, (std::vector<std::string>{"accountStatus", "save"}));
    }
    {
        FakeCloudDatabase database;
        database.fetchError = plain;
        EXPECT_EQ(runOnce(database, clock),
                  (std::vector<Result>{{"available", false, "the connection was lost"}}));
        EXPECT_EQ(database.requests, (std::vector<std::string>{"accountStatus", "save", "fetch"}));
    }
    {
        FakeCloudDatabase database;
        database.deleteError = rejected;
        EXPECT_EQ(runOnce(database, clock),
                  (std::vector<Result>{{"available", true, "write + read + delete succeeded"}}));
    }
}
