import QtQuick
import VumoUI

// A transport symbol in a frame whose whole rectangle takes the click.
Item {
    id: button

    property string symbol
    property real size: 13
    signal clicked()

    implicitWidth: Math.max(size + 9, 22)
    implicitHeight: Math.max(size + 7, 22)

    Symbol {
        anchors.centerIn: parent
        name: button.symbol
        size: button.size
        font.weight: Font.Medium
        color: Vumo.stone.x100
    }

    MouseArea {
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
