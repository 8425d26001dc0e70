import QtQuick
import VumoUI
import VumoSettingsViews

// One sidebar row: the pane's tile and title, highlighted while its pane is shown.
Item {
    id: row

    property string paneName
    property string label
    property bool selected
    signal clicked

    implicitHeight: 26 + 2 * 2 + 8
    Accessible.role: Accessible.ListItem
    Accessible.name: label

    Rectangle {
        objectName: "highlight"
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        radius: 7
        color: row.selected ? Vumo.ink.x700 : (tap.hovered ? Vumo.ink.x800 : "transparent")
    }

    PaneIconTile {
        id: tile

        pane: row.paneName
        tileSize: 26
        symbolSize: 12.5
        radius: 7
        x: 16 - margin
        anchors.verticalCenter: parent.verticalCenter
    }

    Text {
        anchors.left: parent.left
        anchors.leftMargin: 16 + 26 + 8
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        color: Vumo.stone.x100
        font.pixelSize: 13
        font.weight: Font.Medium
        elide: Text.ElideRight
    }

    HoverHandler {
        id: tap
    }

    TapHandler {
        onTapped: row.clicked()
    }
}
