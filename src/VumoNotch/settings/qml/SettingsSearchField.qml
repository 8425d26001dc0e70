import QtQuick
import VumoUI

// The sidebar's search: one line of text over its prompt, reporting each edit; Escape empties it.
Rectangle {
    id: field

    property alias text: input.text
    property string placeholder
    signal edited(string text)

    implicitHeight: input.implicitHeight + 2 * 6
    radius: 7
    color: Vumo.ink.x850
    border.width: 1
    border.color: input.activeFocus ? Vumo.accent.x500 : Vumo.ink.x700
    Accessible.role: Accessible.EditableText
    Accessible.name: placeholder

    TextInput {
        id: input

        objectName: "searchInput"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        clip: true
        color: Vumo.stone.x100
        selectionColor: Vumo.accent.x500
        selectedTextColor: Vumo.accent.on
        selectByMouse: true
        font.pixelSize: 13
        activeFocusOnTab: true
        onTextEdited: field.edited(text)
        // Escape empties the search; on an empty field it goes on to the window.
        Keys.onEscapePressed: event => {
            if (text.length === 0) {
                event.accepted = false;
                return;
            }
            clear();
            field.edited(text);
        }
    }

    Text {
        anchors.fill: input
        visible: input.text.length === 0
        text: field.placeholder
        textFormat: Text.PlainText
        color: Vumo.stone.x400
        font: input.font
        verticalAlignment: Text.AlignVCenter
    }

    TapHandler {
        onTapped: input.forceActiveFocus()
    }
}
