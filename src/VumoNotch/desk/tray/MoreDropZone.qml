import QtQuick
import VumoUI
import VumoNotch
import VumoDesk

// The dashed tile at the end of the Tray's row that tells how to add more; it only reacts to the
// pointer (drops and Ctrl+V are the drawer's).
Item {
    id: zone

    property string title
    property string help
    readonly property bool hovering: hover.hovered
    readonly property var motion: Vumo.respectingReduceMotion(Vumo.motion.hover)

    implicitWidth: 86
    implicitHeight: content.implicitHeight

    Column {
        id: content

        width: parent.width
        spacing: 5

        Item {
            objectName: "dropMoreTile"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 68
            height: 68

            TrayDashedOutline {
                anchors.fill: parent
                radius: 8
                color: zone.hovering ? Qt.rgba(Vumo.accent.x500.r, Vumo.accent.x500.g, Vumo.accent.x500.b, 0.6)
                                     : Vumo.ink.x600
                Behavior on color { ColorAnimation { duration: zone.motion.duration; easing: zone.motion.easing } }
            }
            Symbol {
                anchors.centerIn: parent
                name: "plus"
                size: 20
                font.weight: Font.Light
                color: zone.hovering ? Vumo.stone.x200 : Vumo.stone.x400
                Behavior on color { ColorAnimation { duration: zone.motion.duration; easing: zone.motion.easing } }
            }
        }

        Text {
            width: 86
            horizontalAlignment: Text.AlignHCenter
            text: zone.title
            font.pixelSize: 10
            color: Vumo.stone.x400
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    HoverHandler {
        id: hover
    }
    HelpTip {
        text: zone.help
        shown: hover.hovered
    }
}
