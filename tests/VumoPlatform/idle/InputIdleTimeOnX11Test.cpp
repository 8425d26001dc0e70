// The X server's idle count, moved by xdotool as a user's hand would.
#include "VumoPlatform/idle/linux/XScreenSaverInputIdleTime.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

using vumo::platform::XScreenSaverInputIdleTime;
using vumo::test::waitUntil;

TEST(InputIdleTimeOnX11, CountsUpWhileNobodyTouchesAnythingAndRestartsOnInput) {
    XScreenSaverInputIdleTime idle;
    vumo::test::runToolOrFail("/usr/bin/xdotool", {"mousemove", "40", "40"});
    const auto afterMove = idle.secondsSinceLastInput();
    ASSERT_TRUE(afterMove.has_value());
    EXPECT_GE(*afterMove, 0.0);
    EXPECT_LT(*afterMove, 2.0);

    double later = *afterMove;
    ASSERT_TRUE(waitUntil([&] {
        later = idle.secondsSinceLastInput().value_or(-1);
        return later >= *afterMove + 0.3;
    })) << later;

    // Asked without waiting, the count shows the move at the latest one question later.
    vumo::test::runToolOrFail("/usr/bin/xdotool", {"mousemove", "80", "80"});
    double afterSecondMove = later;
    EXPECT_TRUE(waitUntil([&] {
        afterSecondMove = idle.secondsSinceLastInput().value_or(-1);
        return afterSecondMove >= 0 && afterSecondMove < later;
    })) << afterSecondMove;
}

TEST(InputIdleTimeOnX11, WithoutAnXServerItCannotTell) {
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":4711");
    XScreenSaverInputIdleTime idle;
    qputenv("DISPLAY", display);
    EXPECT_EQ(idle.secondsSinceLastInput(), std::nullopt);
}
