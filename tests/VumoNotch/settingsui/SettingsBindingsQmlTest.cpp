#include "SettingsViewsOnEngine.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoNotch/settings/SettingsBindings.h"
#include "support/QmlScene.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

// A switch bound both ways, as the panes bind theirs.
constexpr const char* soundSwitch = R"(
import QtQuick
import QtQuick.Controls.Basic
import VumoSettingsViews
Rectangle {
    color: "#0B0A09"
    Switch {
        objectName: "sound"
        x: 10; y: 10
        checked: settings.soundEnabled
        onToggled: settings.soundEnabled = checked
    }
})";

// The grey of the switch's track near its right end, clear of the handle: light when off, dark when on.
int trackGrey(const QImage& shot, QQuickItem* toggle) {
    const QRect track = test::sceneRect(toggle->property("indicator").value<QQuickItem*>());
    return qGray(shot.pixel(track.right() - 6, track.center().y()));
}

class SettingsBindingsQml : public testing::Test {
protected:
    SettingsBindingsQml() {
        views.install(scene.engine());
        scene.engine().rootContext()->setContextProperty(QStringLiteral("settings"), &bindings);
    }

    test::SettingsViewsOnEngine views;
    kit::InMemoryPreferencesDomain domain;
    kit::SettingsStore store{domain};
    SettingsBindings bindings{store};
    test::QmlScene scene;
};

TEST_F(SettingsBindingsQml, ASwitchShowsTheStoredValueAndWritesItBack) {
    store.setSoundEnabled(false);
    QQuickItem* root = scene.load(soundSwitch, QSize(120, 60));
    ASSERT_NE(root, nullptr);
    QQuickItem* toggle = test::findItem(root, QStringLiteral("sound"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->property("checked").toBool());
    EXPECT_GT(trackGrey(scene.grab(QStringLiteral("settings-bindings-switch-off")), toggle), 180);

    QTest::mouseClick(root->window(), Qt::LeftButton, {}, test::sceneRect(toggle).center());
    EXPECT_TRUE(store.soundEnabled());
    EXPECT_TRUE(toggle->property("checked").toBool());

    // The binding outlives the click: a change made elsewhere still reaches the switch.
    store.setSoundEnabled(false);
    EXPECT_FALSE(toggle->property("checked").toBool());
    store.setSoundEnabled(true);
    EXPECT_TRUE(toggle->property("checked").toBool());
    EXPECT_LT(trackGrey(scene.grab(QStringLiteral("settings-bindings-switch-on")), toggle), 120);
}

} // namespace
} // namespace vumo::app
