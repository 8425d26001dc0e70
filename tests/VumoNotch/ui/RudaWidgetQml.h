#pragma once

#include "VumoNotch/NotchSurfaceFixture.h"

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "support/QmlScene.h"

#include <QByteArray>
#include <QQmlContext>
#include <QQuickItem>

#include <memory>

namespace vumo::app {

// The QML of a Desk widget's view filling a black scene, bound to the presenter the test sets as the
// context property `presenterName`.
inline QByteArray rudaWidgetScene(const char* type, const char* presenterName) {
    return QByteArray(
               "import QtQuick\nimport VumoNotch\nimport VumoDesk\nRectangle {\n    color: \"black\"\n    ") +
           type + " { anchors.fill: parent; presenter: " + presenterName + " }\n}\n";
}

// What every Desk widget's view test stands on: a notch's model and Desk actions over the hub's
// doubles, motion reduced, and the Desk's views installed in the test's scene. The test declares its
// scene last, so that the views go before the presenter they are bound to.
class RudaWidgetQml : public NotchSurfaceFixture {
protected:
    // Installs the Desk's views in `scene`, binds `presenter` as the context property `name` and
    // loads `qml` at `size`.
    QQuickItem* show(test::QmlScene& scene, const char* name, QObject* presenter, const QByteArray& qml,
                     QSize size) {
        installRudaViews(scene.engine(), clock, reduceMotion, artworkCache);
        scene.engine().rootContext()->setContextProperty(name, presenter);
        root = scene.load(qml, size);
        return root;
    }

    kit::FixedReduceMotion reduceMotion{true};
    platform::ThreadSerialQueue artworkQueue{"artwork"};
    ArtworkCache artworkCache{artworkQueue};
    std::unique_ptr<NotchViewModel> model = makeModel();
    RudaActions actions{*model, rudaEnvironment()};
    QQuickItem* root = nullptr;
};

} // namespace vumo::app
