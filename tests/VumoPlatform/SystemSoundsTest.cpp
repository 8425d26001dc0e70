#include "VumoPlatform/sound/SystemSounds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace vumo::platform;

// The freedesktop theme is what the Linux backend plays from; every name must land on a sound it has.
TEST(SystemSoundsTest, EverySoundNameMapsToAnEventOfTheFreedesktopTheme) {
    const std::filesystem::path theme = "/usr/share/sounds/freedesktop/stereo";
    for (const auto* name : {"Tink", "Pop"}) {
        const auto eventId = soundThemeEventId(name);
        ASSERT_TRUE(eventId) << name;
        EXPECT_TRUE(std::filesystem::exists(theme / (std::string(*eventId) + ".oga")))
            << name << " -> " << *eventId;
    }
    EXPECT_FALSE(soundThemeEventId("Sosumi"));
    EXPECT_FALSE(soundThemeEventId("tink")) << "names are matched exactly";
}
