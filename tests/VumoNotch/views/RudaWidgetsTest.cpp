/*
 * Checks that RudaWidgets makes a widget's presenter on demand and names the QML view that goes
 * with it. The fixture hands it a table with one kind, whose maker counts its calls and notes the
 * model and actions it was given, so a test can see both when it ran and with what.
 */
#include "VumoNotch/NotchSurfaceFixture.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaWidgets.h"

#include <QQmlEngine>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

struct RudaWidgetsTest : NotchSurfaceFixture {
    // The actions are built on the model, so the model is declared first: members are initialized
    // in the order they are declared.
    std::unique_ptr<NotchViewModel> model = makeModel();
    RudaActions actions{*model, rudaEnvironment()};
    int made = 0;
    NotchViewModel* seenModel = nullptr;
    RudaActions* seenActions = nullptr;

    RudaWidgetKinds kinds() {
        return {{QStringLiteral("media"),
                 {QStringLiteral("MediaWidget.qml"), [this](NotchViewModel& m, RudaActions& a) {
                      ++made;
                      seenModel = &m;
                      seenActions = &a;
                      return std::make_unique<QObject>();
                  }}}};
    }
};

TEST_F(RudaWidgetsTest, APresenterIsMadeOnceWhenItsCellFirstAsksAndStaysOurs) {
    RudaWidgets widgets(kinds(), *model, actions);
    EXPECT_EQ(made, 0);

    QObject* first = widgets.presenter(QStringLiteral("media"));
    ASSERT_NE(first, nullptr);
    // Asking again returns the stored object, so made stays at 1.
    EXPECT_EQ(widgets.presenter(QStringLiteral("media")), first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(seenModel, model.get());
    EXPECT_EQ(seenActions, &actions);
    // QML must never collect it.
    EXPECT_EQ(QQmlEngine::objectOwnership(first), QQmlEngine::CppOwnership);
    EXPECT_EQ(widgets.view(QStringLiteral("media")), QUrl(QStringLiteral("qrc:/VumoDesk/MediaWidget.qml")));
}

TEST_F(RudaWidgetsTest, AWidgetOfNoKnownKindLeavesItsCellEmpty) {
    RudaWidgets widgets(kinds(), *model, actions);
    EXPECT_EQ(widgets.presenter(QStringLiteral("weather")), nullptr);
    EXPECT_TRUE(widgets.view(QStringLiteral("weather")).isEmpty());
    // This kind is known but its maker is empty; the presenter is null, as for an unknown id.
    RudaWidgetKinds withoutMaker{{QStringLiteral("notes"), {QStringLiteral("NotesWidget.qml"), {}}}};
    RudaWidgets none(withoutMaker, *model, actions);
    EXPECT_EQ(none.presenter(QStringLiteral("notes")), nullptr);
    EXPECT_EQ(made, 0);
}

} // namespace
} // namespace vumo::app
