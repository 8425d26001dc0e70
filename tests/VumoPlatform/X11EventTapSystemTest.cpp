/*
 * Checks that without a reachable X server the event tap system reports no access and makes no
 * tap.
 */
#include "VumoPlatform/eventtap/linux/X11EventTapSystem.h"

#include <QtGlobal>

#include <gtest/gtest.h>

using namespace vumo::platform;

TEST(X11EventTapSystem, WithoutADisplayNothingIsGrantedAndNoTapIsMade) {
    // Names a display that should not exist, and does so before the system is made.
    qputenv("DISPLAY", ":9999");
    X11EventTapSystem system;
    EXPECT_EQ(system.inputMonitoringAccess(), InputMonitoringAccess::denied);
    EXPECT_FALSE(system.requestInputMonitoringAccess());
    EXPECT_FALSE(system.isAccessibilityTrusted());
    EXPECT_EQ(system.createTap(true, [](auto, const auto&) { return false; }), nullptr);
}
