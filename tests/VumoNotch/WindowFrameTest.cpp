#include "VumoNotch/settings/WindowFrame.h"

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

using kit::PreferenceArray;
using kit::PreferenceValue;

TEST(WindowFrameTest, ASavedFrameOnAScreenComesBackAndAnythingElseIsCentredOnTheHomeScreen) {
    const std::vector<QRect> screens{QRect(0, 0, 1512, 982), QRect(1512, 0, 1920, 1080)};
    const QRect home(0, 25, 1512, 957);
    const QSize size(820, 560), minimum(720, 460);
    const QRect centred(346, 224, 820, 560);
    const struct {
        const char* what;
        std::optional<PreferenceValue> stored;
        QRect expected;
    } rows[] = {
        {"none", std::nullopt, centred},
        {"on the first screen", WindowFrame::stored(QRect(40, 60, 1000, 700)), QRect(40, 60, 1000, 700)},
        {"on the second screen", WindowFrame::stored(QRect(2000, 100, 800, 600)), QRect(2000, 100, 800, 600)},
        {"whole numbers",
         PreferenceArray{std::int64_t(10), std::int64_t(20), std::int64_t(900), std::int64_t(600)},
         QRect(10, 20, 900, 600)},
        {"on a screen no longer there", WindowFrame::stored(QRect(4000, 100, 800, 600)), centred},
        {"smaller than the window may be", WindowFrame::stored(QRect(40, 60, 300, 200)), centred},
        {"a text", PreferenceValue(std::string("40 60 1000 700")), centred},
        {"three numbers", PreferenceArray{40.0, 60.0, 1000.0}, centred},
        {"a text among numbers", PreferenceArray{40.0, std::string("60"), 1000.0, 700.0}, centred},
        {"absurdly far", PreferenceArray{1e300, 0.0, 800.0, 600.0}, centred},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(WindowFrame::restored(row.stored, screens, home, size, minimum), row.expected) << row.what;
    }
}

} // namespace
} // namespace vumo::app
