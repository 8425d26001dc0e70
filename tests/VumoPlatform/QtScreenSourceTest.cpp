/*
 * Checks that at least one screen is reported, the first with a display number other than zero and
 * its frame at the origin.
 */
#include "VumoPlatform/screens/linux/QtScreenSource.h"

#include <gtest/gtest.h>

namespace vumo::platform {
namespace {

TEST(QtScreenSourceTest, ReportsTheApplicationsScreensWithADisplayNumber) {
    QtScreenSource source(QDBusConnection::systemBus());
    const auto screens = source.screens();
    ASSERT_FALSE(screens.empty());
    EXPECT_NE(screens.front().displayID, 0u);
    EXPECT_EQ(screens.front().frame.origin, (kit::Point{0, 0}));
}

} // namespace
} // namespace vumo::platform
