import QtQuick
import QtQuick.Controls.Basic
import VumoUI
import VumoNotch

// The page's primary button: a capsule on the accent that gives a little under the pointer.
Button {
    id: button

    // The spring the press moves along.
    property var motion

    leftPadding: 18
    rightPadding: 18
    topPadding: 8
    bottomPadding: 8
    font: T.button
    scale: down ? 0.97 : 1

    Behavior on scale {
        NumberAnimation {
            duration: button.motion.duration
            easing: button.motion.easing
        }
    }

    contentItem: Text {
        text: button.text
        font: button.font
        color: Vumo.accent.on
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: height / 2
        color: button.down ? Vumo.accent.x600 : Vumo.accent.x500
    }
}
