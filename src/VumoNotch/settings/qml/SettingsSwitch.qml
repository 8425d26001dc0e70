import QtQuick
import VumoUI

// An on/off switch without a label of its own, tinted with the accent; its row gives the label. It
// shows `checked` and never sets it: a click or Space asks for the other state through `toggled`, and
// the owner's setting, once written, flips it.
Item {
    id: control

    property bool checked
    signal toggled(bool on)

    implicitWidth: 34
    implicitHeight: 20
    activeFocusOnTab: true
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onPressAction: flip()
    Keys.onSpacePressed: flip()

    function flip() {
        if (enabled) {
            toggled(!checked);
        }
    }

    Rectangle {
        objectName: "switchTrack"
        anchors.fill: parent
        radius: height / 2
        color: control.checked ? Vumo.accent.x500 : Vumo.ink.x600
        border.width: control.activeFocus ? 1 : 0
        border.color: Vumo.stone.x200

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

    TapHandler {
        onTapped: control.flip()
    }
}
