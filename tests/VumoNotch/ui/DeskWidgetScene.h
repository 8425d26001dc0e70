#pragma once

#include <QByteArray>

namespace vumo::app {

// The QML of a Desk widget's view filling a black scene, bound to the presenter the test sets as the
// context property `presenterName`.
inline QByteArray deskWidgetScene(const char* type, const char* presenterName) {
    return QByteArray(
               "import QtQuick\nimport VumoNotch\nimport VumoDesk\nRectangle {\n    color: \"black\"\n    ") +
           type + " { anchors.fill: parent; presenter: " + presenterName + " }\n}\n";
}

} // namespace vumo::app
