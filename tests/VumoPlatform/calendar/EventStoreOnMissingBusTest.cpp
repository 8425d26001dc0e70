/*
 * Runs the calendar store in a process whose session bus address leads nowhere and checks that its
 * callers still get answers: restricted access, and empty snapshots for a plain and for a hard
 * query. The answers come through callbacks, so the test waits for them before it reads what they
 * stored. Last, it destroys the store while a fetch is outstanding and checks that the callback
 * stays silent.
 */
#include "VumoPlatform/calendar/linux/EdsEventStore.h"

#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace vumo::platform {
namespace {

// No session bus at all, set before anything connects: the store cannot reach the calendar registry.
const bool busGone = [] {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vumo-no-session-bus");
    return true;
}();

TEST(EventStoreOnMissingBus, ReadsAsAnEmptyStoreAndRefusesAccess) {
    ASSERT_TRUE(busGone);
    auto store = std::make_unique<EdsEventStore>();
    EXPECT_EQ(store->authorizationStatus(), EventStore::Authorization::restricted);
    // Unset until the callback runs; then the grant flag and an error, where nullopt is a refusal
    // without an error.
    std::optional<std::pair<bool, std::optional<QString>>> access;
    store->requestFullAccess([&](bool granted, std::optional<QString> error) { access = {granted, error}; });
    ASSERT_TRUE(test::waitUntil([&] { return access.has_value(); }));
    EXPECT_FALSE(access->first);
    EXPECT_EQ(access->second, std::nullopt);

    int notices = 0;
    store->setChangeHandler([&] { ++notices; });
    const EventStore::Query queries[] = {
        {.hard = false, .calendarIds = {}, .window = std::nullopt},
        {.hard = true,
         .calendarIds = {"system-calendar"},
         .window = std::pair{kit::Date::fromSecondsSince1970(0), kit::Date::fromSecondsSince1970(1e10)}},
    };
    int answers = 0;
    for (const auto& query : queries) {
        store->fetch(query, [&](EventStore::Snapshot snapshot) {
            ++answers;
            EXPECT_TRUE(snapshot.calendars.empty());
            EXPECT_TRUE(snapshot.events.empty());
        });
    }
    EXPECT_TRUE(test::waitUntil([&] { return answers == int(std::size(queries)); }));

    // A fetch still under way when the store goes never answers.
    store->fetch({}, [&](EventStore::Snapshot) { ++answers; });
    store.reset();
    // Waits the full 200 ms, so that a late callback would still raise the count above 2.
    test::waitUntil([] { return false; }, 200);
    EXPECT_EQ(answers, int(std::size(queries)));
    EXPECT_EQ(notices, 0);
}

} // namespace
} // namespace vumo::platform
