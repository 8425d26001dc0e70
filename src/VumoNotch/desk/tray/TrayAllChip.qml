import QtQuick
import VumoUI
import VumoNotch
import VumoDesk

// The stacked-cards chip at the head of the Tray's row: dragging it carries every item out, a click
// (whatever the modifiers) previews them all.
Item {
    id: chip

    // A TrayShelfPresenter.
    required property QtObject shelf
    readonly property bool hovering: hover.hovered
    readonly property var motion: Vumo.respectingReduceMotion(Vumo.motion.hover)

    implicitWidth: 86
    implicitHeight: content.implicitHeight

    Column {
        id: content

        width: parent.width
        spacing: 5

        Item {
            id: stack

            objectName: "allChipStack"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72
            height: 70
            scale: chip.hovering ? 1.05 : 1
            Behavior on scale { NumberAnimation { duration: chip.motion.duration; easing: chip.motion.easing } }

            Repeater {
                model: Math.min(chip.shelf.itemCount, 3)

                delegate: Rectangle {
                    required property int index

                    objectName: "allChipCard" + index
                    anchors.centerIn: parent
                    anchors.horizontalCenterOffset: (index - 1) * 2
                    width: 62
                    height: 62
                    radius: 8
                    rotation: (index - 1) * 6
                    antialiasing: true
                    color: Vumo.ink.x800
                    border.width: 1
                    border.color: Vumo.ink.x600
                }
            }

            Symbol {
                anchors.centerIn: parent
                name: "square.stack.3d.up.fill"
                size: 17
                color: Vumo.accent.x500
            }

            TrayDragHandle {
                objectName: "allChipHandle"
                anchors.fill: parent
                paths: chip.shelf.allPaths
                copyByDefault: chip.shelf.copyByDefault
                support: chip.shelf.dragSupport
                onClicked: chip.shelf.allChipClicked()
            }
        }

        Text {
            objectName: "allChipLabel"
            width: 86
            horizontalAlignment: Text.AlignHCenter
            text: chip.shelf.allLabel
            font.pixelSize: 10
            font.weight: Font.Medium
            color: Vumo.stone.x200
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    HoverHandler {
        id: hover
    }
    HelpTip {
        text: chip.shelf.allHelp
        shown: hover.hovered
    }
}
