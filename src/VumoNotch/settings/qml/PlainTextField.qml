import QtQuick
import VumoUI

// A text field without a border that shows `value` and reports each edit. The caret stays where the
// user put it: only a value that differs from what the field holds replaces its text.
Item {
    id: field

    property string value
    property string placeholder
    property alias font: input.font
    property alias color: input.color
    property alias horizontalAlignment: input.horizontalAlignment
    readonly property alias editing: input.activeFocus
    signal edited(string text)

    implicitWidth: 120
    implicitHeight: input.implicitHeight
    Accessible.role: Accessible.EditableText
    Accessible.name: placeholder

    TextInput {
        id: input

        objectName: "textInput"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: field.value
        clip: true
        color: Vumo.stone.x100
        selectionColor: Vumo.accent.x500
        selectedTextColor: Vumo.accent.on
        selectByMouse: true
        activeFocusOnTab: true
        onTextEdited: field.edited(text)
    }

    Text {
        anchors.fill: input
        visible: input.text.length === 0 && field.placeholder.length > 0
        text: field.placeholder
        textFormat: Text.PlainText
        color: Vumo.stone.x400
        font: input.font
        horizontalAlignment: input.horizontalAlignment
        verticalAlignment: Text.AlignVCenter
    }

    TapHandler {
        onTapped: input.forceActiveFocus()
    }
}
