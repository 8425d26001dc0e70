import QtQuick
import VumoUI
import VumoNotch
import VumoDesk

// Countdowns: while there is none, the duration picker with the preset chips and "Start"; then a
// row per countdown, with its ring, the time left and its pause or play button, and "Add Timer",
// which starts one more of the length last chosen. A right click on a row offers "Remove".
WidgetFrame {
    id: widget

    // A TimerWidgetPresenter.
    required property QtObject presenter

    title: qsTr("Timer")

    // The Desk's loader may hide it before its presenter is set; onCompleted tells the presenter then.
    onVisibleChanged: if (presenter) presenter.setShown(visible)
    Component.onCompleted: presenter.setShown(visible)
    Component.onDestruction: presenter.setShown(false)

    Item {
        implicitHeight: 0

        Loader {
            anchors.fill: parent
            sourceComponent: widget.presenter.hasTimers ? timerList : pickerPane
        }

        Component {
            id: pickerPane

            Column {
                objectName: "pickerPane"
                spacing: 8

                DurationPicker {
                    objectName: "durationPicker"
                    width: parent.width
                    presenter: widget.presenter
                    rowHeight: 26
                    visibleRows: 3
                }

                Item {
                    width: parent.width
                    height: Math.max(chips.height, start.height)

                    Row {
                        id: chips
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6

                        Repeater {
                            model: widget.presenter.presetTexts

                            Rectangle {
                                id: chip

                                required property int index
                                required property string modelData
                                readonly property bool selected: widget.presenter.selectedPreset === index

                                objectName: "presetChip"
                                width: chipText.implicitWidth + 18
                                height: chipText.implicitHeight + 6
                                radius: height / 2
                                color: chip.selected ? Vumo.accent.x500 : Vumo.ink.x800

                                Text {
                                    id: chipText
                                    anchors.centerIn: parent
                                    text: chip.modelData
                                    font.pixelSize: 10
                                    font.weight: Font.Medium
                                    color: chip.selected ? Vumo.accent.on : Vumo.stone.x300
                                }
                                ControlTap {
                                    onTapped: widget.presenter.choosePreset(chip.index)
                                }
                            }
                        }
                    }

                    Rectangle {
                        id: start
                        objectName: "startButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: startText.implicitWidth + 26
                        height: startText.implicitHeight + 8
                        radius: height / 2
                        color: Vumo.accent.x500
                        opacity: widget.presenter.canStart ? 1 : 0.4

                        Text {
                            id: startText
                            anchors.centerIn: parent
                            text: qsTr("Start")
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                            color: Vumo.accent.on
                        }
                        ControlTap {
                            enabled: widget.presenter.canStart
                            onTapped: widget.presenter.start()
                        }
                    }
                }
            }
        }

        Component {
            id: timerList

            Item {
                objectName: "timerList"

                ListView {
                    id: rows
                    objectName: "timerRows"
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: addTimer.top
                    anchors.bottomMargin: 8
                    clip: true
                    spacing: 4
                    boundsBehavior: Flickable.StopAtBounds
                    model: widget.presenter.rows

                    delegate: Rectangle {
                        id: row

                        required property string timerId
                        required property string timeText
                        required property real progress
                        required property bool running

                        objectName: "timerRow"
                        width: rows.width
                        height: Math.max(ring.height, time.implicitHeight) + 10
                        radius: 6
                        color: Vumo.ink.x900

                        Item {
                            id: ring
                            objectName: "ring"
                            anchors.left: parent.left
                            anchors.leftMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            width: 18
                            height: 18

                            // The track; butt caps do not show on a whole circle.
                            Rectangle {
                                anchors.fill: parent
                                radius: width / 2
                                color: "transparent"
                                border.width: 2
                                border.color: Vumo.ink.x700
                            }
                            ProgressRing {
                                anchors.fill: parent
                                fraction: row.progress
                                color: Vumo.accent.x500
                                lineWidth: 2
                            }
                        }

                        Text {
                            id: time
                            objectName: "timeText"
                            anchors.left: ring.right
                            anchors.leftMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.timeText
                            font.family: Vumo.type.numeric.family
                            font.pixelSize: 12
                            font.weight: Font.Medium
                            color: Vumo.stone.x100
                        }

                        // The whole row takes the right click for its menu.
                        MouseArea {
                            anchors.fill: parent
                            acceptedButtons: Qt.RightButton
                            onPressed: mouse => {
                                const at = mapToGlobal(mouse.x, mouse.y)
                                widget.presenter.showMenu(row.timerId, Qt.point(at.x, at.y))
                            }
                        }

                        Item {
                            objectName: "toggleButton"
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.bottom: parent.bottom
                            width: toggleSymbol.width + 16

                            Symbol {
                                id: toggleSymbol
                                anchors.right: parent.right
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                name: row.running ? "pause.fill" : "play.fill"
                                size: 9
                                color: Vumo.stone.x300
                            }
                            ControlTap {
                                onTapped: widget.presenter.toggle(row.timerId)
                            }
                        }
                    }
                }

                Row {
                    id: addTimer
                    objectName: "addTimerButton"
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    spacing: 4

                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "plus"
                        size: 11
                        color: Vumo.stone.x200
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Add Timer")
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: Vumo.stone.x200
                    }
                    ControlTap {
                        onTapped: widget.presenter.addTimer()
                    }
                }
            }
        }
    }
}
