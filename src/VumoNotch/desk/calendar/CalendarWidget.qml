import QtQuick
import VumoUI
import VumoNotch
import VumoDesk

// The agenda: each day's upper-case header, then a row per event with its calendar's colour bar,
// title, time label, location and, for a meeting, a camera mark. A running event's row is lit, an
// ended one's dimmed; a click opens the event. While the events may not be read (or there are none)
// the state that says so shows instead, with its button.
WidgetFrame {
    id: widget

    // A CalendarWidgetPresenter.
    required property QtObject presenter

    title: qsTr("Calendar")
    alignment: Qt.AlignTop

    // The Desk's loader may hide it before its presenter is set; onCompleted tells the presenter then.
    onVisibleChanged: if (presenter) presenter.setShown(visible)
    Component.onCompleted: presenter.setShown(visible)
    Component.onDestruction: presenter.setShown(false)

    Item {
        implicitHeight: 0

        WidgetEmptyState {
            objectName: "calendarState"
            anchors.fill: parent
            visible: !widget.presenter.showsAgenda
            symbol: widget.presenter.stateSymbol
            message: widget.presenter.stateMessage
            detail: widget.presenter.stateDetail
            actionTitle: widget.presenter.stateActionTitle
            onAction: widget.presenter.act()
        }

        ListView {
            id: agenda
            objectName: "agenda"
            anchors.fill: parent
            visible: widget.presenter.showsAgenda
            clip: true
            spacing: 8
            boundsBehavior: Flickable.StopAtBounds
            model: widget.presenter.lines

            delegate: Item {
                id: line

                required property string key
                required property bool isHeader
                required property string text
                required property string timeText
                required property string location
                required property var barColor
                required property bool hasMeetingLink
                required property bool running
                required property bool ended

                width: agenda.width
                height: isHeader ? header.implicitHeight : row.height

                Text {
                    id: header
                    objectName: "dayHeader"
                    visible: line.isHeader
                    width: parent.width
                    text: line.isHeader ? line.text : ""
                    elide: Text.ElideRight
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.5
                    color: Vumo.stone.x400
                }

                Rectangle {
                    id: row
                    objectName: "eventRow"
                    visible: !line.isHeader
                    width: parent.width
                    height: Math.max(lines.implicitHeight, mark.implicitHeight) + 8
                    radius: 7
                    color: line.running ? Vumo.ink.x850 : "transparent"
                    opacity: line.ended ? 0.55 : 1

                    Accessible.role: Accessible.Button
                    Accessible.name: line.text

                    Rectangle {
                        objectName: "colorBar"
                        x: 6
                        y: 4
                        width: 3
                        height: parent.height - 8
                        radius: 1.5
                        color: line.barColor !== undefined ? line.barColor : Vumo.stone.x400
                    }

                    Column {
                        id: lines
                        x: 6 + 3 + 8
                        y: 4
                        width: parent.width - x - 6 - (line.hasMeetingLink ? mark.width + 8 : 0)
                        spacing: 2

                        Text {
                            objectName: "eventTitle"
                            width: parent.width
                            text: line.isHeader ? "" : line.text
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: 12
                            font.weight: line.running ? Font.DemiBold : Font.Medium
                            color: line.ended ? Vumo.stone.x400 : Vumo.stone.x100
                        }

                        Row {
                            width: parent.width
                            spacing: 5

                            Text {
                                id: time
                                objectName: "timeLabel"
                                anchors.verticalCenter: parent.verticalCenter
                                text: line.timeText
                                font.family: Vumo.type.numeric.family
                                font.pixelSize: 10
                                color: line.running ? Vumo.accent.x500 : Vumo.stone.x400
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: line.location !== ""
                                text: "·"
                                font: time.font
                                color: Vumo.stone.x400
                            }
                            Text {
                                objectName: "location"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: line.location !== ""
                                width: Math.max(0, parent.width - x)
                                text: line.location
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: 10
                                color: Vumo.stone.x400
                            }
                        }
                    }

                    Symbol {
                        id: mark
                        objectName: "meetingMark"
                        visible: line.hasMeetingLink
                        anchors.right: parent.right
                        anchors.rightMargin: 6
                        y: 4
                        name: "video.fill"
                        size: 10
                        color: line.ended ? Vumo.ink.x600 : Vumo.stone.x300
                    }

                    ControlTap {
                        enabled: !line.isHeader
                        onTapped: widget.presenter.open(line.key)
                    }
                }
            }
        }
    }
}
