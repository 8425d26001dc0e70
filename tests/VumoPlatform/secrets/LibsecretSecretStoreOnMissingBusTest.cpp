/*
 * Runs the libsecret store in a process whose session bus address leads nowhere, and checks that
 * reading, storing and removing all report failure within twenty seconds instead of hanging.
 */
#include "VumoPlatform/secrets/linux/LibsecretSecretStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace vumo::platform {
namespace {

// No session bus at all, set before anything connects: there is no keyring to reach.
const bool busGone = [] {
    // Clients look at this variable when they connect, so it is set while the file's globals are
    // initialised, ahead of the test body.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vumo-no-session-bus");
    return true;
}();

TEST(LibsecretSecretStoreOnMissingBus, AnswersNoneAndStoresNothing) {
    ASSERT_TRUE(busGone);
    const QString url = QStringLiteral("postgresql:///vumo?host=/tmp/none&user=vumo");
    auto answers = std::async(std::launch::async, [&] {
        LibsecretSecretStore store;
        // C++ leaves the evaluation order of these three arguments open; the expected answers are
        // the same in any order.
        return std::tuple(store.password(url),
                          store.storePassword(url, QStringLiteral("pw"), QStringLiteral("x")),
                          store.removePassword(url));
    });
    ASSERT_EQ(answers.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the store waited";
    const auto [password, stored, removed] = answers.get();
    EXPECT_EQ(password, std::nullopt);
    EXPECT_FALSE(stored);
    // Unlike a reachable keyring with nothing to remove, which answers true, an unreachable one
    // answers false.
    EXPECT_FALSE(removed);
}

} // namespace
} // namespace vumo::platform
