import QtQuick
import QtQuick.Layouts
import VumoUI
import VumoNotch
import VumoDesk

// The pomodoro clock: a ring with the phase's symbol, the time and a caption, the marks of the
// current set and the buttons that steer the clock. Everything shown follows the presenter; a tap
// only asks it, and the widget redraws once the clock itself has changed.
WidgetFrame {
    id: widget

    // A PomodoroWidgetPresenter.
    required property QtObject presenter
    readonly property pomodoroContent pomodoro: presenter.content

    objectName: "pomodoroWidget"
    title: "Pomodoro"

    // The clock runs only while the widget is on screen.
    // The Desk's loader may hide it before its presenter is set; onCompleted tells the presenter then.
    onVisibleChanged: if (presenter) presenter.setShown(visible)
    Component.onCompleted: presenter.setShown(visible)
    Component.onDestruction: presenter.setShown(false)

    // A plain button whose label is the whole look: its content on a capsule as wide as its slot.
    component Capsule: Rectangle {
        id: capsule

        property bool filled: false
        signal clicked()

        Layout.fillWidth: true
        implicitHeight: 5 + 5 + 13
        radius: height / 2
        color: filled ? Vumo.accent.x500 : Vumo.ink.x800
        Accessible.role: Accessible.Button
        Accessible.onPressAction: capsule.clicked()

        ControlTap {
            onTapped: capsule.clicked()
        }
    }

    // One of the three buttons of a running clock: a symbol on a capsule.
    component IconButton: Capsule {
        id: button

        property string symbol

        Layout.preferredWidth: 1

        Symbol {
            anchors.centerIn: parent
            name: button.symbol
            size: 10
            font.weight: Font.DemiBold
            color: button.filled ? Vumo.accent.on : Vumo.stone.x200
        }
    }

    Item {
        implicitHeight: 0

        ColumnLayout {
            objectName: "pomodoroLayout"
            anchors.fill: parent
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                spacing: 10

                Item {
                    objectName: "pomodoroRing"
                    Layout.preferredWidth: 34
                    Layout.preferredHeight: 34

                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: "transparent"
                        border.width: 3
                        border.color: Vumo.ink.x700
                    }
                    ProgressRing {
                        anchors.fill: parent
                        fraction: widget.pomodoro.fraction
                        color: Vumo.accent.x500
                        lineWidth: 3
                    }
                    Symbol {
                        objectName: "pomodoroSymbol"
                        anchors.centerIn: parent
                        name: widget.pomodoro.symbol
                        size: 11
                        color: widget.pomodoro.running ? Vumo.accent.x500 : Vumo.stone.x400
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 1

                    Text {
                        objectName: "pomodoroTime"
                        text: widget.pomodoro.timeText
                        font.pixelSize: 21
                        font.weight: Font.Medium
                        color: widget.pomodoro.running ? Vumo.stone.x100 : Vumo.stone.x400
                    }
                    Text {
                        objectName: "pomodoroCaption"
                        Layout.fillWidth: true
                        text: widget.pomodoro.caption
                        font.pixelSize: 10
                        color: Vumo.stone.x400
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }
                }
            }

            RowLayout {
                objectName: "pomodoroMarks"
                Layout.fillWidth: true
                spacing: 5

                Repeater {
                    model: widget.pomodoro.marks

                    Rectangle {
                        required property bool modelData

                        objectName: "pomodoroMark"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: 3
                        radius: height / 2
                        color: modelData ? Vumo.accent.x500 : Vumo.ink.x700
                    }
                }
            }

            Item {
                Layout.fillHeight: true
            }

            Capsule {
                objectName: "startFocusButton"
                visible: !widget.pomodoro.running
                filled: true
                Accessible.name: startFocus.text
                onClicked: widget.presenter.start()

                Text {
                    id: startFocus

                    anchors.centerIn: parent
                    text: "Start focus"
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Vumo.accent.on
                }
            }

            RowLayout {
                objectName: "pomodoroControls"
                Layout.fillWidth: true
                visible: widget.pomodoro.running
                spacing: 6

                IconButton {
                    objectName: "pomodoroPauseButton"
                    symbol: widget.pomodoro.paused ? "play.fill" : "pause.fill"
                    filled: true
                    Accessible.name: widget.pomodoro.paused ? "Resume" : "Pause"
                    onClicked: widget.presenter.togglePause()
                }
                IconButton {
                    objectName: "pomodoroSkipButton"
                    symbol: "forward.end.fill"
                    Accessible.name: "Skip"
                    onClicked: widget.presenter.skip()
                }
                IconButton {
                    objectName: "pomodoroStopButton"
                    symbol: "stop.fill"
                    Accessible.name: "Stop"
                    onClicked: widget.presenter.stop()
                }
            }
        }
    }
}
