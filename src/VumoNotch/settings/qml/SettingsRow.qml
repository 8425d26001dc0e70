import QtQuick
import QtQuick.Layouts
import VumoUI
import VumoSettingsViews

// One labelled line of a card with its control at the trailing end and an optional footnote beneath.
// The control is the row's child.
Item {
    id: row

    property string label
    // Shown under the line when not empty.
    property string footnote
    default property alias control: line.data

    width: parent ? parent.width : implicitWidth
    implicitWidth: Math.max(line.implicitWidth, note.implicitWidth) + 2 * 12
    implicitHeight: stack.implicitHeight + 2 * 9

    Column {
        id: stack

        x: 12
        y: 9
        width: row.width - 2 * 12
        spacing: 2

        RowLayout {
            id: line

            objectName: "rowLine"
            width: parent.width
            spacing: 8

            Text {
                objectName: "rowLabel"
                Layout.fillWidth: true
                text: row.label
                textFormat: Text.PlainText
                font: Vumo.type.settingsRow
                color: Vumo.stone.x100
                elide: Text.ElideRight
            }
        }

        Text {
            id: note

            objectName: "rowFootnote"
            visible: row.footnote.length > 0
            width: parent.width
            text: row.footnote
            textFormat: Text.PlainText
            font: Vumo.type.settingsFootnote
            color: Vumo.stone.x400
            wrapMode: Text.Wrap
        }
    }

    SettingsHairline {
        objectName: "hairline"
    }
}
