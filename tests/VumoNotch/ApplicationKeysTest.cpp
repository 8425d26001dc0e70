// The unit tests run a QGuiApplication: QTest's key helpers must not take it for a widgets one.
#undef QT_WIDGETS_LIB
#include "VumoNotch/shell/ApplicationKeys.h"

#include "support/WaitUntil.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using vumo::app::ApplicationKeys;

namespace {

struct ApplicationKeysTest : ::testing::Test {
    ApplicationKeysTest() {
        dialog.setFlags(Qt::Dialog);
        notch.setFlags(Qt::Tool | Qt::FramelessWindowHint);
    }

    void press(QWindow& window, Qt::Key key) {
        window.show();
        window.requestActivate();
        ASSERT_TRUE(vumo::test::waitUntil([&] { return QGuiApplication::focusWindow() == &window; }));
        QTest::keyClick(&window, key, Qt::ControlModifier);
    }

    int quits = 0;
    int settingsOpened = 0;
    ApplicationKeys keys{[this] { ++quits; }, [this] { ++settingsOpened; }};
    // No window signs up: the settings window, a message box and the notch showing its Desk alike.
    QWindow settings;
    QWindow dialog;
    QWindow notch;
};

} // namespace

TEST_F(ApplicationKeysTest, EveryWindowTakesTheKeysAndCtrlHHidesAllButTheNotch) {
    for (QWindow* window : {&settings, &dialog, &notch}) {
        press(*window, Qt::Key_Q);
        press(*window, Qt::Key_Comma);
    }
    EXPECT_EQ(quits, 3);
    EXPECT_EQ(settingsOpened, 3);

    press(dialog, Qt::Key_H);
    EXPECT_FALSE(settings.isVisible());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(notch.isVisible());

    // Other keys, and the same letters with more modifiers, pass on.
    QTest::keyClick(&notch, Qt::Key_W, Qt::ControlModifier);
    QTest::keyClick(&notch, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(quits, 3);
}
