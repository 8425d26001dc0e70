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

void press(QWindow& window, Qt::Key key) {
    QTest::keyClick(&window, key, Qt::ControlModifier);
}

struct ApplicationKeysTest : ::testing::Test {
    void focus(QWindow& window) {
        window.show();
        window.requestActivate();
        ASSERT_TRUE(vumo::test::waitUntil([&] { return QGuiApplication::focusWindow() == &window; }));
    }

    int quits = 0;
    ApplicationKeys keys{[this] { ++quits; }};
    QWindow settings;
    QWindow onboarding;
    QWindow notch; // never added: the notch keeps its own keys
};

} // namespace

TEST_F(ApplicationKeysTest, CtrlQQuitsFromAnyAddedWindowAndCtrlHHidesThemAllButNotTheNotch) {
    keys.add(settings);
    keys.add(onboarding);
    keys.add(settings); // added twice, it still answers once
    onboarding.show();
    notch.show();
    focus(settings);

    press(settings, Qt::Key_Q);
    EXPECT_EQ(quits, 1);
    press(settings, Qt::Key_H);
    EXPECT_FALSE(settings.isVisible());
    EXPECT_FALSE(onboarding.isVisible());
    EXPECT_TRUE(notch.isVisible());

    focus(notch);
    press(notch, Qt::Key_Q);
    EXPECT_EQ(quits, 1);
}

TEST_F(ApplicationKeysTest, AClosedWindowIsForgotten) {
    auto window = std::make_unique<QWindow>();
    keys.add(*window);
    keys.add(settings);
    window.reset();
    settings.show();
    keys.hideWindows();
    EXPECT_FALSE(settings.isVisible());
}
