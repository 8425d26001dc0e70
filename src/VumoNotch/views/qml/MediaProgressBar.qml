import QtQuick
import VumoUI

// A progress bar that seeks by dragging: a groove, a fill up to `fraction`, and the whole strip
// taking the pointer. The presenter decides whether a drag is taken; presses never reach the notch
// below, so seeking does not also click it.
Item {
    id: bar

    // A MediaPresenter.
    required property QtObject presenter
    property real fraction
    property real lineHeight: 4
    property color fillLeading
    property color fillTrailing
    property bool gradient: false

    implicitHeight: 14

    Rectangle {
        objectName: "groove"
        anchors.verticalCenter: parent.verticalCenter
        width: bar.width
        height: bar.lineHeight
        radius: height / 2
        color: Vumo.ink.x700
    }

    Rectangle {
        objectName: "fill"
        anchors.verticalCenter: parent.verticalCenter
        visible: !bar.gradient
        width: bar.width * bar.fraction
        height: bar.lineHeight
        radius: height / 2
        color: bar.fillLeading
    }

    Rectangle {
        objectName: "gradientFill"
        anchors.verticalCenter: parent.verticalCenter
        visible: bar.gradient
        width: bar.width * bar.fraction
        height: bar.lineHeight
        radius: height / 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: bar.fillLeading }
            GradientStop { position: 1; color: bar.fillTrailing }
        }
    }

    MouseArea {
        anchors.fill: parent
        preventStealing: true
        onPressed: mouse => bar.presenter.scrub(mouse.x, bar.width)
        onPositionChanged: mouse => bar.presenter.scrub(mouse.x, bar.width)
        onReleased: bar.presenter.endScrub()
        onCanceled: bar.presenter.endScrub()
    }
}
