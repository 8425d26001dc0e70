#pragma once

#include "SettingsViewsOnEngine.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoNotch/settings/PaneFacts.h"
#include "VumoNotch/settings/SettingsBindings.h"
#include "VumoNotch/settings/fake/RecordingSettingsContext.h"
#include "support/QmlScene.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vumo::test {

// One settings pane on the window's ground, placed as the root view places it, over the recording
// context in one edition (the parameter: sandboxed or not), with the queries and gestures the pane
// tests share. Screenshots are named after the edition.
class PaneStage : public testing::TestWithParam<bool> {
protected:
    // Gone before the fixture's own members, which the pane may still read through its facts.
    void TearDown() override {
        scene.reset();
        facts.reset();
    }

    // `pane` ("BatteryPane", …) over facts read now, laid out and drawn once so that clicks find what
    // they aim at. The scene before goes first: its pane still reads the facts it was given.
    QQuickItem* show(const char* pane, QSize size) {
        scene.reset();
        facts = std::make_unique<app::PaneFacts>(context);
        scene = std::make_unique<QmlScene>();
        views.install(scene->engine());
        scene->engine().rootContext()->setContextProperty(QStringLiteral("bindings"), &bindings);
        scene->engine().rootContext()->setContextProperty(QStringLiteral("paneFacts"), facts.get());
        root = scene->load(QByteArray(R"(
import QtQuick
import VumoUI
import VumoSettingsViews
Rectangle {
    color: Vumo.ink.x950
    )") + pane + R"( {
        objectName: "pane"
        x: 28
        y: 24
        width: parent.width - 56
        settings: bindings
        facts: paneFacts
    }
})",
                           size);
        if (root != nullptr) {
            grab(QStringLiteral("pane-%1").arg(QString::fromLatin1(pane)));
        }
        return root;
    }

    QString shot(const QString& name) const { return name + (GetParam() ? "-sandboxed" : "-direct"); }
    // Drawn to the screenshot `name`, which also lays out what changed.
    void grab(const QString& name) { scene->grab(shot(name)); }

    QQuickItem* item(const char* name, QQuickItem* under = nullptr) const {
        QQuickItem* found = findItem(under != nullptr ? under : root, QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QList<QQuickItem*> items(const char* name) const {
        return findItems(root, QString::fromLatin1(name), true);
    }
    bool shows(const char* name) const {
        QQuickItem* found = findItem(root, QString::fromLatin1(name));
        return found != nullptr && found->isVisible();
    }
    QString text(const char* name, QQuickItem* under = nullptr) const {
        return item(name, under)->property("text").toString();
    }
    QStringList texts(const char* name) const {
        QStringList list;
        for (QQuickItem* found : items(name)) {
            list.append(found->property("text").toString());
        }
        return list;
    }

    static QRectF rectOf(const QQuickItem* target) {
        return target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
    }
    // Lays out what changed, as drawing does: a positioner places new children only then, and a user
    // clicks what is drawn.
    void layOut() { root->window()->grabWindow(); }
    void click(const QQuickItem* target) {
        layOut();
        QTest::mouseClick(root->window(), Qt::LeftButton, {}, rectOf(target).center().toPoint());
    }
    // A click on the slider's track, `fraction` along it.
    void clickTrack(QQuickItem* slider, double fraction) {
        layOut();
        const QRectF track = rectOf(findItem(slider, QStringLiteral("slider")));
        QTest::mouseClick(root->window(), Qt::LeftButton, {},
                          QPoint(static_cast<int>(track.left() + 8 + fraction * (track.width() - 16)),
                                 static_cast<int>(track.center().y())));
    }
    // Typed into the item with the focus, key by key.
    void type(const QString& typed) {
        for (const QChar c : typed) {
            QTest::keyClick(root->window(), c.toLatin1());
        }
    }

    SettingsViewsOnEngine views;
    kit::InMemoryPreferencesDomain domain;
    kit::SettingsStore store{domain};
    app::SettingsBindings bindings{store};
    app::RecordingSettingsContext context{store, services::BuildProfile(GetParam())};
    std::unique_ptr<app::PaneFacts> facts;
    std::unique_ptr<QmlScene> scene;
    QQuickItem* root = nullptr;
};

} // namespace vumo::test
