// GIO first: its headers use names that Qt defines as macros.
#include <gio/gio.h>

#include "VumoPlatform/motion/linux/DesktopReduceMotion.h"

#include <gtest/gtest.h>

namespace vumo::platform {
namespace {

TEST(DesktopReduceMotion, MissingSchemaOrKeyKeepsMotionOn) {
    EXPECT_FALSE(DesktopReduceMotion("org.example.no.such.schema", "enable-animations").reduceMotion());
    EXPECT_FALSE(DesktopReduceMotion("org.gnome.desktop.interface", "no-such-key").reduceMotion());
    // A key of another type is not taken for the switch.
    EXPECT_FALSE(DesktopReduceMotion("org.gnome.desktop.interface", "font-name").reduceMotion());
}

TEST(DesktopReduceMotion, FollowsTheAnimationSettingAtEveryCall) {
    const DesktopReduceMotion reduceMotion;
    EXPECT_FALSE(reduceMotion.reduceMotion());

    GSettings* settings = g_settings_new("org.gnome.desktop.interface");
    g_settings_set_boolean(settings, "enable-animations", FALSE);
    EXPECT_TRUE(reduceMotion.reduceMotion());
    g_settings_set_boolean(settings, "enable-animations", TRUE);
    EXPECT_FALSE(reduceMotion.reduceMotion());
    g_object_unref(settings);
}

} // namespace
} // namespace vumo::platform
