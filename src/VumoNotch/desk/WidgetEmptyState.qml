import QtQuick
import VumoUI

// What a widget shows when it has nothing to list: a symbol, a message, an optional second line and
// an optional button, centred. Long texts wrap and the state grows taller.
Item {
    id: empty

    property string symbol
    property string message
    // Empty: no second line.
    property string detail
    // Empty: no button, and no room kept for one.
    property string actionTitle
    // False: the button shows dimmed and takes no clicks.
    property bool actionEnabled: true
    signal action()

    implicitHeight: stack.implicitHeight

    Column {
        id: stack

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Symbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: empty.symbol
            size: 20
            color: Vumo.stone.x400
        }

        Column {
            width: parent.width
            spacing: 1

            Text {
                width: parent.width
                text: empty.message
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 12
                color: Vumo.stone.x300
            }
            Text {
                width: parent.width
                visible: empty.detail !== ""
                text: empty.detail
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Vumo.stone.x100
            }
        }

        Rectangle {
            objectName: "emptyStateAction"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: empty.actionTitle !== ""
            width: actionLabel.implicitWidth + 28
            height: actionLabel.implicitHeight + 12
            radius: height / 2
            color: Vumo.accent.x500
            opacity: empty.actionEnabled ? 1 : 0.4
            Accessible.role: Accessible.Button
            Accessible.name: empty.actionTitle

            Text {
                id: actionLabel
                anchors.centerIn: parent
                text: empty.actionTitle
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Vumo.accent.on
            }

            ControlTap {
                enabled: empty.actionEnabled
                onTapped: empty.action()
            }
        }
    }
}
