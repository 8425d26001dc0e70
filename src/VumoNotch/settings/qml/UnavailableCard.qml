import QtQuick
import VumoUI

// Says that a feature is unavailable or limited here, and why. The pane that holds it decides when it
// shows; the explanation wraps onto as many lines as it needs.
Item {
    id: card

    property string title
    property string detail

    width: parent ? parent.width : implicitWidth
    implicitWidth: 2 * 13 + 13 + 11 + Math.max(titleText.implicitWidth, detailText.implicitWidth)
    implicitHeight: 2 * 13 + Math.max(icon.implicitHeight, texts.implicitHeight)

    Rectangle {
        anchors.fill: parent
        radius: Vumo.radius.settingsCard
        color: Vumo.ink.x850
        border.width: 1
        border.color: Vumo.ink.x700
    }

    Symbol {
        id: icon

        objectName: "unavailableSymbol"
        x: 13
        y: 13
        name: "info.circle"
        size: 13
        color: Vumo.stone.x400
    }

    Column {
        id: texts

        x: icon.x + icon.width + 11
        y: 13
        width: card.width - x - 13
        spacing: 3

        Text {
            id: titleText

            objectName: "unavailableTitle"
            width: parent.width
            text: card.title
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Vumo.stone.x200
            elide: Text.ElideRight
        }

        Text {
            id: detailText

            objectName: "unavailableDetail"
            width: parent.width
            text: card.detail
            textFormat: Text.PlainText
            font: Vumo.type.settingsFootnote
            color: Vumo.stone.x400
            wrapMode: Text.Wrap
        }
    }
}
