import QtQuick
import VumoUI
import VumoNotch
import VumoDesk

// One Tray item on the shelf: its picture on a rounded tile, its name and size below. A click
// previews it (or selects it, while selecting or with Ctrl), a drag carries it (or the selection it
// is part of) out, a right click opens its menu.
Item {
    id: chip

    // A TrayShelfPresenter.
    required property QtObject shelf
    // The chip model's roles.
    required property string itemId
    required property string name
    required property string subtitle
    required property bool isDirectory
    required property bool fromOtherDevice
    required property bool selected
    required property var dragPaths
    required property string help
    required property var thumbnail

    readonly property bool selecting: shelf.selecting
    readonly property bool hovering: hover.hovered
    readonly property var motion: Vumo.respectingReduceMotion(Vumo.motion.hover)
    readonly property color accentSoft: Qt.rgba(Vumo.accent.x500.r, Vumo.accent.x500.g, Vumo.accent.x500.b, 0.6)

    objectName: "trayChip-" + name
    implicitWidth: 86
    implicitHeight: content.implicitHeight

    Column {
        id: content

        width: parent.width
        spacing: 5

        Item {
            objectName: "chipTileArea"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 68
            height: 68

            Item {
                id: tile

                objectName: "chipTile"
                anchors.fill: parent
                scale: chip.hovering ? 1.05 : 1
                Behavior on scale { NumberAnimation { duration: chip.motion.duration; easing: chip.motion.easing } }

                // Black at 0.4 spread some 6 pt around the tile, 2 pt down.
                Item {
                    anchors.fill: parent
                    anchors.topMargin: 2
                    anchors.bottomMargin: -2
                    opacity: chip.hovering ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: chip.motion.duration; easing: chip.motion.easing } }

                    Repeater {
                        model: 3

                        delegate: Rectangle {
                            required property int index

                            anchors.fill: parent
                            anchors.margins: -2 * (index + 1)
                            radius: 8 + 2 * (index + 1)
                            color: Qt.rgba(0, 0, 0, 0.4 / 3)
                        }
                    }
                }

                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    antialiasing: true
                    color: Vumo.ink.x800
                }

                FittedPicture {
                    id: picture

                    objectName: "chipPicture"
                    anchors.fill: parent
                    anchors.margins: 3
                    image: chip.thumbnail
                    visible: hasImage
                }

                Symbol {
                    objectName: "chipPlaceholder"
                    anchors.centerIn: parent
                    visible: !picture.hasImage
                    name: chip.isDirectory ? "folder.fill" : "doc.fill"
                    size: 24
                    color: Vumo.stone.x400
                }

                TrayDragHandle {
                    objectName: "chipHandle"
                    anchors.fill: parent
                    paths: chip.dragPaths
                    copyByDefault: chip.shelf.copyByDefault
                    support: chip.shelf.dragSupport
                    onClicked: modifiers => chip.shelf.chipClicked(chip.itemId, modifiers)
                }

                Rectangle {
                    objectName: "chipBorder"
                    anchors.fill: parent
                    radius: 8
                    antialiasing: true
                    color: "transparent"
                    border.width: chip.selected ? 2 : 1
                    border.color: chip.selected ? Vumo.accent.x500 : chip.hovering ? chip.accentSoft : Vumo.ink.x600
                    Behavior on border.color { ColorAnimation { duration: chip.motion.duration; easing: chip.motion.easing } }
                }
            }

            // The corner marks sit on the unscaled tile.
            Item {
                objectName: "selectionBadge"
                x: 3
                y: 3
                width: 15
                height: 15
                opacity: chip.selecting ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: chip.motion.duration; easing: chip.motion.easing } }

                // Chosen: an accent disc with a black check.
                Rectangle {
                    anchors.centerIn: parent
                    width: 11
                    height: 11
                    radius: 5.5
                    visible: chip.selected
                    color: Vumo.ink.x1000
                }
                Symbol {
                    objectName: "selectedMark"
                    anchors.centerIn: parent
                    visible: chip.selected
                    name: "checkmark.circle.fill"
                    size: 15
                    color: Vumo.accent.x500
                }
                // Not chosen: an empty ring.
                Rectangle {
                    objectName: "unselectedMark"
                    anchors.fill: parent
                    visible: !chip.selected
                    radius: 7.5
                    antialiasing: true
                    color: Qt.rgba(Vumo.ink.x1000.r, Vumo.ink.x1000.g, Vumo.ink.x1000.b, 0.5)
                    border.width: 1.4
                    border.color: Vumo.stone.x100
                }
            }

            Rectangle {
                objectName: "removeButton"
                x: parent.width - width - 3
                y: 3
                width: 14
                height: 14
                radius: 7
                antialiasing: true
                color: Qt.rgba(Vumo.ink.x1000.r, Vumo.ink.x1000.g, Vumo.ink.x1000.b, 0.85)
                opacity: chip.hovering && !chip.selecting ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: chip.motion.duration; easing: chip.motion.easing } }

                Symbol {
                    anchors.centerIn: parent
                    name: "xmark"
                    size: 10
                    color: Vumo.stone.x100
                }
                // Takes its press whole, so the drag handle under it never sees a click here.
                MouseArea {
                    anchors.fill: parent
                    onClicked: chip.shelf.removeChip(chip.itemId)
                }
            }

            Rectangle {
                objectName: "otherDeviceBadge"
                x: 3
                y: parent.height - height - 3
                width: 17
                height: 17
                radius: 8.5
                antialiasing: true
                visible: chip.fromOtherDevice
                color: Qt.rgba(Vumo.ink.x1000.r, Vumo.ink.x1000.g, Vumo.ink.x1000.b, 0.85)
                border.width: 0.5
                border.color: Vumo.ink.x600

                Symbol {
                    anchors.centerIn: parent
                    name: "iphone"
                    size: 9
                    font.weight: Font.DemiBold
                    color: Vumo.stone.x100
                }
                HoverHandler {
                    id: badgeHover
                }
                HelpTip {
                    text: chip.shelf.otherDeviceHelp
                    shown: badgeHover.hovered
                }
            }
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 86
            spacing: 1

            Text {
                objectName: "chipName"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: chip.name
                font.pixelSize: 10
                color: chip.hovering ? Vumo.stone.x100 : Vumo.stone.x300
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
            Text {
                objectName: "chipSubtitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: chip.subtitle
                font.family: Vumo.type.numeric.family
                font.pixelSize: 8
                color: Vumo.stone.x400
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }

    HoverHandler {
        id: hover
    }
    HelpTip {
        text: chip.help
        shown: hover.hovered && !badgeHover.hovered
    }
    // The chip's menu; the left button goes on to the drag handle.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onPressed: mouse => {
            const at = mapToGlobal(mouse.x, mouse.y)
            chip.shelf.showChipMenu(chip.itemId, Qt.point(at.x, at.y))
        }
    }

    Component.onCompleted: shelf.chipAppeared(itemId)
    Component.onDestruction: shelf.chipDisappeared(itemId)
}
