import QtQuick
import VumoUI
import VumoNotch
import VumoDesk

// What the media widget shows while nothing plays: two lines of text and up to three players to
// start, as icon tiles. The players are looked up once each time the prompt is built.
Item {
    id: prompt

    // A MediaLaunchPromptModel.
    required property QtObject model

    implicitHeight: stack.implicitHeight

    Component.onCompleted: prompt.model.scan()

    Column {
        id: stack

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 9

        Column {
            width: parent.width
            spacing: 1

            Text {
                width: parent.width
                text: qsTr("No app seems to be running")
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 12
                color: Vumo.stone.x300
            }
            Text {
                width: parent.width
                text: qsTr("Wanna open one?")
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Vumo.stone.x100
            }
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: prompt.model.apps.length > 0
            spacing: 10

            Repeater {
                model: prompt.model.apps

                Item {
                    id: tile

                    required property var modelData

                    objectName: "launchTile"
                    width: 34
                    height: 34

                    PictureItem {
                        anchors.fill: parent
                        image: tile.modelData.icon
                    }

                    HoverHandler {
                        id: hover
                        onHoveredChanged: scaleAnimation.run(hovered ? 1.12 : 1)
                    }
                    ControlTap {
                        onTapped: prompt.model.open(tile.modelData.id)
                    }
                    MotionAnimation {
                        id: scaleAnimation
                        target: tile
                        property: "scale"
                        motion: Vumo.motion.hover
                    }
                }
            }
        }
    }
}
