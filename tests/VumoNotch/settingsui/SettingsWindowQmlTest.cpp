#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoKit/support/NotificationCenter.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/settings/SettingsWindow.h"
#include "VumoNotch/settings/fake/RecordingSettingsContext.h"

#include "SettingsViewsOnEngine.h"
#include "support/HeapInUse.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickView>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

class SettingsWindowQml : public testing::Test {
protected:
    SettingsWindowQml() { views.install(engine); }

    std::unique_ptr<SettingsWindow> make(SettingsPane first) {
        return std::make_unique<SettingsWindow>(
            SettingsWindow::Environment{engine, domain, notifications, context, {}, false}, first);
    }

    // What a closed window leaves to the event loop.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    test::SettingsViewsOnEngine views;
    QQmlEngine engine;
    kit::InMemoryPreferencesDomain domain;
    kit::SettingsStore store{domain};
    kit::NotificationCenter notifications;
    RecordingSettingsContext context{store};
};

TEST_F(SettingsWindowQml, OneWindowOpensAndClosingLetsItsSceneGoButKeepsThePaneAndFrame) {
    auto window = make(SettingsPane::calendar);
    EXPECT_FALSE(window->isOpen()) << "nothing is built before the first opening";

    window->open();
    ASSERT_TRUE(window->isOpen());
    QQuickView* view = window->view();
    EXPECT_EQ(view->title(), "VumoNotch Settings");
    EXPECT_EQ(view->minimumSize(), QSize(720, 460));
    EXPECT_EQ(view->size(), QSize(820, 560));
    EXPECT_EQ(view->status(), QQuickView::Ready);
    window->open();
    EXPECT_EQ(window->view(), view) << "opening again brings the same window";

    // Within the offscreen platform's 800 x 800 screen: a larger frame opens fitted to it.
    const QRect moved(30, 50, 760, 600);
    view->setGeometry(moved);
    window->navigation().setSearch(QStringLiteral("cal"));
    window->close();
    settle();
    EXPECT_FALSE(window->isOpen());

    window->open();
    EXPECT_EQ(window->view()->geometry(), moved);
    EXPECT_EQ(window->navigation().pane(), SettingsPane::calendar);
    EXPECT_EQ(window->navigation().search(), "cal");
    window->close();
    settle();

    // A later launch opens at the saved frame too.
    auto relaunched = make(SettingsPane::general);
    relaunched->open();
    EXPECT_EQ(relaunched->view()->geometry(), moved);
}

// The window's compiled types and its JavaScript objects leave the engine with its scene. What the
// engine keeps for life once a view has loaded (the views module's registrations, the property caches
// of the C++ types, interned names) stays: some three fifths of what the open window took; with the
// types kept in the cache it was three quarters.
TEST_F(SettingsWindowQml, ClosingGivesBackWhatTheOpenWindowTook) {
    auto window = make(SettingsPane::general);
    const std::size_t before = test::heapInUse();
    window->open();
    const std::size_t open = test::heapInUse();
    window->close();
    settle();
    QCoreApplication::processEvents();
    const std::size_t after = test::heapInUse();
    ASSERT_GT(open, before);
    EXPECT_LT(double(after) - double(before), 0.68 * double(open - before));
}

TEST_F(SettingsWindowQml, TheDesksNoticesPickTheirPaneOpenOrClosed) {
    auto window = make(SettingsPane::battery);
    notifications.post(RudaNotifications::openQuickApps);
    EXPECT_EQ(window->navigation().pane(), SettingsPane::quickApps);
    window->open();
    notifications.post(RudaNotifications::openShortcuts);
    EXPECT_EQ(window->navigation().pane(), SettingsPane::shortcuts);
    // The window's own notice opens nothing by itself: the application answers it.
    notifications.post(RudaNotifications::openSettings);
    EXPECT_EQ(window->navigation().pane(), SettingsPane::shortcuts);
}

TEST_F(SettingsWindowQml, TheSystemsFactsAreReadAgainWhenAPaneIsShown) {
    context.accessibility = false;
    auto window = make(SettingsPane::sound);
    EXPECT_FALSE(window->facts().canSuppress());
    context.accessibility = true;
    EXPECT_FALSE(window->facts().canSuppress()) << "read when asked, not watched";
    window->navigation().select(SettingsPane::display);
    EXPECT_TRUE(window->facts().canSuppress());

    window->facts().setReplacesSystemHUDs(true);
    window->facts().requestAccessibility();
    EXPECT_EQ(context.calls, (std::vector<std::string>{"replace system HUDs", "request accessibility"}));
}

} // namespace
} // namespace vumo::app
