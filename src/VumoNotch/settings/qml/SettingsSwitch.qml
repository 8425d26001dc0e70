import QtQuick
import QtQuick.Controls.Basic
import VumoUI

// An on/off switch without a label of its own, tinted with the accent; its row gives the label.
Switch {
    id: control

    padding: 0
    spacing: 0
    contentItem: null
    implicitWidth: indicator.implicitWidth
    implicitHeight: indicator.implicitHeight

    indicator: Rectangle {
        objectName: "switchTrack"
        implicitWidth: 34
        implicitHeight: 20
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? Vumo.accent.x500 : Vumo.ink.x600

        Rectangle {
            objectName: "switchKnob"
            x: control.checked ? parent.width - width - 2 : 2
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            radius: 8
            color: control.checked ? Vumo.ink.x950 : Vumo.stone.x200
        }
    }
}
