import QtQuick
import VumoUI

// A small filled capsule on the accent, for an action inside a card or a row. It neither scales nor
// animates when pressed; only its fill darkens. Space or Return presses it when it has the focus.
Item {
    id: button

    property string text
    readonly property bool down: tap.pressed
    signal clicked

    implicitWidth: label.implicitWidth + 2 * 12
    implicitHeight: Math.max(16, label.implicitHeight + 2 * 5)
    activeFocusOnTab: true
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: clicked()
    Keys.onSpacePressed: clicked()
    Keys.onReturnPressed: clicked()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: button.down ? Vumo.accent.x600 : Vumo.accent.x500
        border.width: button.activeFocus ? 1 : 0
        border.color: Vumo.stone.x100
    }

    Text {
        id: label

        objectName: "buttonLabel"
        anchors.centerIn: parent
        text: button.text
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: Vumo.accent.on
    }

    TapHandler {
        id: tap

        onTapped: button.clicked()
    }
}
