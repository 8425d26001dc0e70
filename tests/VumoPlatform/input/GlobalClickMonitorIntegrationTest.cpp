// Clicks on a real X server, made by xdotool as a user would.
#include "VumoPlatform/input/linux/X11GlobalClickMonitor.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

using vumo::platform::X11GlobalClickMonitor;
using vumo::test::waitUntil;

namespace {

void xdotool(const QStringList& arguments) {
    vumo::test::runToolOrFail("/usr/bin/xdotool", arguments);
}

// One of the application's own windows, counting the presses Qt hands it.
class OwnWindow : public QWindow {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

TEST(GlobalClickMonitorIntegration, SeesLeftAndRightClicksElsewhereButNotOnItsOwnWindows) {
    X11GlobalClickMonitor monitor;
    int clicks = 0;
    ASSERT_TRUE(monitor.start([&] { ++clicks; }));

    xdotool({"mousemove", "100", "100", "click", "1"});
    ASSERT_TRUE(waitUntil([&] { return clicks == 1; }));

    // The wheel is no click; the right button is.
    xdotool({"click", "4", "click", "3"});
    ASSERT_TRUE(waitUntil([&] { return clicks >= 2; }));
    EXPECT_EQ(clicks, 2);

    // A click on the application's own window is its own business. The pointer stays there until
    // the application has seen the press, and the next click outside comes after it in the stream.
    OwnWindow own;
    own.setGeometry(600, 400, 200, 200);
    own.show();
    ASSERT_TRUE(waitUntil([&] { return own.isExposed(); }));
    xdotool({"mousemove", "700", "500", "click", "1"});
    ASSERT_TRUE(waitUntil([&] { return own.presses == 1; }));
    xdotool({"mousemove", "100", "100", "click", "1"});
    ASSERT_TRUE(waitUntil([&] { return clicks >= 3; }));
    EXPECT_EQ(clicks, 3);

    // A window that lets clicks through takes nothing.
    QWindow glass;
    glass.setFlags(Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    glass.setGeometry(100, 600, 200, 200);
    glass.show();
    ASSERT_TRUE(waitUntil([&] { return glass.isExposed(); }));
    xdotool({"mousemove", "200", "700", "click", "1"});
    ASSERT_TRUE(waitUntil([&] { return clicks >= 4; }));
}
