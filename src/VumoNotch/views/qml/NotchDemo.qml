import QtQuick
import VumoUI
import VumoNotch

// A self-running miniature of the notch on a dark screen top: it widens, shows a pill or a gesture
// cue, opens into a tiny Desk and closes again, looping while it is on screen. It reads nothing but
// its own inputs. As wide as its parent makes it; always 210 high.
Item {
    id: demo

    enum Script { Overview, Gestures, Media, Ruda }

    // Which scene plays; give each scene a fresh NotchDemo so that it starts at its first beat.
    property int script: NotchDemo.Overview
    // The closed notch in the picture.
    property real notchWidth: 92
    property real notchHeight: 17

    // Read once, when the demo is made.
    readonly property var motion: Vumo.respectingReduceMotion(player.spring)

    implicitHeight: 210
    height: 210

    DemoPlayer {
        id: player

        objectName: "demoPlayer"
        script: demo.script
        notchWidth: demo.notchWidth
        notchHeight: demo.notchHeight
        running: demo.visible && demo.Window.window !== null
    }

    // Shown content fades in and out along the same spring as the notch.
    component Swapped: Item {
        id: swapped

        property bool shown
        property var motion

        anchors.fill: parent
        opacity: shown ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation {
                duration: swapped.motion.duration
                easing: swapped.motion.easing
            }
        }
    }

    DemoBackdrop {
        anchors.fill: parent
        radius: 14
    }

    Item {
        id: notch

        objectName: "notch"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 18
        width: player.currentWidth
        height: player.currentHeight

        Behavior on width {
            NumberAnimation {
                duration: demo.motion.duration
                easing: demo.motion.easing
            }
        }
        Behavior on height {
            NumberAnimation {
                duration: demo.motion.duration
                easing: demo.motion.easing
            }
        }

        NotchShape {
            anchors.fill: parent
            topRadius: 3
            bottomRadius: player.isOpen ? 12 : 7
            fillColor: "black"
            strokeColor: Qt.rgba(1, 1, 1, 0.07)
            strokeWidth: 1

            Behavior on bottomRadius {
                NumberAnimation {
                duration: demo.motion.duration
                easing: demo.motion.easing
            }
            }
        }

        // A level pill: the symbol and the bar sit either side of the closed notch.
        Swapped {
            motion: demo.motion
            objectName: "volumePill"
            shown: demo.script === NotchDemo.Overview && player.beat === 1

            Symbol {
                anchors.left: parent.left
                anchors.leftMargin: 9
                anchors.verticalCenter: parent.verticalCenter
                name: "speaker.wave.2.fill"
                size: 7
                color: Vumo.stone.x100
            }
            Rectangle {
                anchors.right: parent.right
                anchors.rightMargin: 9
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 2.5
                radius: height / 2
                color: Qt.rgba(1, 1, 1, 0.16)

                Rectangle {
                    width: 0.62 * parent.width
                    height: parent.height
                    radius: height / 2
                    color: Vumo.accent.x500
                }
            }
        }

        Swapped {
            motion: demo.motion
            id: cue

            // The last cue shown, kept while it fades out.
            property string symbol
            property string label

            function follow() {
                if (player.gestureLabel !== "") {
                    cue.symbol = player.gestureSymbol
                    cue.label = player.gestureLabel
                }
            }

            objectName: "gestureCue"
            shown: demo.script === NotchDemo.Gestures && player.beat >= 1
            Component.onCompleted: follow()

            Connections {
                target: player
                function onBeatChanged() { cue.follow() }
            }

            Symbol {
                anchors.left: parent.left
                anchors.leftMargin: 9
                anchors.verticalCenter: parent.verticalCenter
                name: cue.symbol
                size: 8
                font.weight: Font.Medium
                color: Vumo.accent.x500
            }
            Text {
                anchors.right: parent.right
                anchors.rightMargin: 9
                anchors.verticalCenter: parent.verticalCenter
                text: cue.label
                font.pixelSize: 7
                font.weight: Font.DemiBold
                color: Vumo.stone.x200
            }
        }

        Swapped {
            motion: demo.motion
            objectName: "mediaPill"
            shown: demo.script === NotchDemo.Media

            DemoArtwork {
                anchors.left: parent.left
                anchors.leftMargin: 9
                anchors.verticalCenter: parent.verticalCenter
                width: 11
                height: 11
                radius: 2.5
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 9
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1.5

                Repeater {
                    model: 5

                    Rectangle {
                        required property int index

                        anchors.verticalCenter: parent.verticalCenter
                        width: 1.6
                        height: player.barHeights[index]
                        radius: width / 2
                        color: Vumo.accent.x500
                    }
                }
            }
        }

        // A tiny Desk at the top of the open notch: a now-playing card, a divider and a list.
        Swapped {
            motion: demo.motion
            objectName: "drawer"
            shown: player.isOpen

            Item {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                anchors.topMargin: 24

                Row {
                    anchors.left: parent.left
                    y: (40 - height) / 2
                    spacing: 8

                    DemoArtwork {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 30
                        height: 30
                        radius: 4
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 3

                        Rectangle {
                            width: 62
                            height: 3.5
                            radius: height / 2
                            color: Vumo.stone.x200
                            opacity: 0.8
                        }
                        Rectangle {
                            width: 42
                            height: 3
                            radius: height / 2
                            color: Vumo.stone.x400
                            opacity: 0.6
                        }
                        Row {
                            topPadding: 1
                            spacing: 4

                            Repeater {
                                model: 3

                                Rectangle {
                                    width: 4
                                    height: 4
                                    radius: 2
                                    color: Vumo.stone.x300
                                    opacity: 0.7
                                }
                            }
                        }
                    }
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8

                    Rectangle {
                        width: 1
                        height: 40
                        color: Vumo.ink.x700
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 3

                        Repeater {
                            model: 3

                            Rectangle {
                                width: 46
                                height: 8
                                radius: 2
                                color: Vumo.ink.x800
                            }
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        radius: 14
        border.width: 1
        border.color: Vumo.ink.x700
    }
}
