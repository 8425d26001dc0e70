import QtQuick
import VumoUI

// Hours, minutes and seconds on three snapping wheels side by side; the row at the centre of each
// is its value. A wheel reports every row that reaches its centre to the presenter, which ticks and
// writes the new total; a total set from outside turns the wheels without animation.
Item {
    id: picker

    // A TimerWidgetPresenter.
    required property QtObject presenter
    property real rowHeight: 26
    property int visibleRows: 3
    // The colour behind the picker, which its edges fade into.
    property color background: Vumo.ink.x1000

    implicitHeight: rowHeight * visibleRows
    clip: true

    // The selection band behind the centre row of all three wheels.
    Rectangle {
        objectName: "selectionBand"
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: picker.rowHeight
        radius: 7
        color: Vumo.ink.x800
        border.width: 1
        border.color: Qt.rgba(Vumo.accent.x500.r, Vumo.accent.x500.g, Vumo.accent.x500.b, 0.18)
    }

    Row {
        anchors.fill: parent

        Repeater {
            model: [{ rows: 24, unit: "h" }, { rows: 60, unit: "m" }, { rows: 60, unit: "s" }]

            ListView {
                id: wheel

                required property int index
                required property var modelData
                readonly property int value: [picker.presenter.hours, picker.presenter.minutes,
                                              picker.presenter.seconds][index]
                property bool ready: false

                objectName: ["hoursWheel", "minutesWheel", "secondsWheel"][index]
                width: picker.width / 3
                height: picker.height
                model: modelData.rows
                boundsBehavior: Flickable.StopAtBounds
                snapMode: ListView.SnapToItem
                highlightRangeMode: ListView.StrictlyEnforceRange
                preferredHighlightBegin: picker.rowHeight * (picker.visibleRows - 1) / 2
                preferredHighlightEnd: preferredHighlightBegin + picker.rowHeight
                // A value from outside shows at once.
                highlightMoveDuration: 0

                delegate: Item {
                    id: row

                    required property int index
                    readonly property bool centred: ListView.isCurrentItem

                    width: wheel.width
                    height: picker.rowHeight
                    opacity: row.centred ? 1 : 0.55

                    Row {
                        anchors.centerIn: parent
                        spacing: 1

                        Text {
                            id: number
                            text: row.index
                            font.family: Vumo.type.numeric.family
                            font.pixelSize: 17
                            font.weight: Font.Medium
                            color: row.centred ? Vumo.stone.x100 : Vumo.stone.x400
                        }
                        Text {
                            anchors.baseline: number.baseline
                            anchors.baselineOffset: 1
                            text: wheel.modelData.unit
                            font.pixelSize: 9
                            font.weight: Font.Medium
                            color: row.centred ? Vumo.stone.x100 : Vumo.stone.x400
                        }
                    }
                }

                onValueChanged: {
                    if (ready && currentIndex !== value)
                        currentIndex = value
                }
                onCurrentIndexChanged: {
                    if (ready)
                        picker.presenter.wheelMoved(index, currentIndex)
                }
                Component.onCompleted: {
                    currentIndex = value
                    positionViewAtIndex(value, ListView.Center)
                    ready = true
                    picker.presenter.wheelAppeared(index, currentIndex)
                }
            }
        }
    }

    // The rows fade out towards the top and bottom edges.
    EdgeFade {
        objectName: "fade"
        anchors.fill: parent
        color: picker.background
        topFade: 0.3
        bottomFade: 0.3
    }
}
