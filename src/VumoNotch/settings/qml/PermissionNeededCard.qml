import QtQuick
import VumoUI
import VumoSettingsViews

// Says that one privacy permission is missing and what is lost without it, with a button that asks
// for it. The button stays as it is after a press; the pane decides when the card goes.
Item {
    id: card

    // The permission's raw value ("bluetooth", "accessibility", …).
    property string permission
    readonly property var look: SettingControls.permissionCard(permission)
    // Once per press of "Continue".
    signal request

    width: parent ? parent.width : implicitWidth
    implicitWidth: 2 * 13 + tile.width + 12 + texts.implicitWidth + 8 + button.implicitWidth
    implicitHeight: 2 * 13 + Math.max(tile.height, texts.implicitHeight, button.implicitHeight)

    Rectangle {
        anchors.fill: parent
        radius: Vumo.radius.settingsCard
        color: Vumo.ink.x850
        border.width: 1
        border.color: Qt.rgba(Vumo.semantic.amber.r, Vumo.semantic.amber.g, Vumo.semantic.amber.b, 0.35)
    }

    Rectangle {
        id: tile

        objectName: "permissionTile"
        x: 13
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30
        radius: 8
        color: Vumo.ink.x800

        Symbol {
            objectName: "permissionSymbol"
            anchors.centerIn: parent
            name: card.look.symbol ?? ""
            size: 13
            color: Vumo.stone.x400
        }
    }

    Column {
        id: texts

        x: tile.x + tile.width + 12
        anchors.verticalCenter: parent.verticalCenter
        width: button.x - 8 - x
        spacing: 2

        Text {
            objectName: "permissionTitle"
            width: parent.width
            text: card.look.title ?? ""
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Vumo.stone.x100
            elide: Text.ElideRight
        }

        Text {
            objectName: "permissionLimitation"
            width: parent.width
            text: card.look.limitation ?? ""
            textFormat: Text.PlainText
            font: Vumo.type.settingsFootnote
            color: Vumo.stone.x400
            wrapMode: Text.Wrap
        }
    }

    SmallAccentButton {
        id: button

        objectName: "continueButton"
        x: card.width - 13 - width
        anchors.verticalCenter: parent.verticalCenter
        text: "Continue"
        onClicked: card.request()
    }
}
