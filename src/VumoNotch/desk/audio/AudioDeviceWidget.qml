import QtQuick
import VumoUI
import VumoNotch
import VumoDesk

// The sound outputs, one row each; a click on a row makes its device the output. The check mark
// follows the list the presenter reads back, never the click itself.
WidgetFrame {
    id: widget

    // An AudioDeviceWidgetPresenter.
    required property QtObject presenter

    title: qsTr("Sound Output")
    alignment: Qt.AlignTop

    Item {
        implicitHeight: 0

        WidgetEmptyState {
            anchors.fill: parent
            visible: widget.presenter.rows.length === 0
            symbol: "speaker.slash"
            message: qsTr("No outputs found")
            detail: qsTr("Nothing to switch to.")
        }

        Flickable {
            objectName: "deviceList"
            anchors.fill: parent
            visible: widget.presenter.rows.length > 0
            clip: true
            contentHeight: list.height
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: list

                width: parent.width
                spacing: 2

                Repeater {
                    model: widget.presenter.rows

                    Item {
                        id: row

                        required property var modelData

                        objectName: "deviceRow"
                        width: list.width
                        height: Math.max(name.implicitHeight, transport.implicitHeight) + 10

                        Rectangle {
                            objectName: "rowBackground"
                            anchors.fill: parent
                            radius: 6
                            color: hover.hovered && !row.modelData.current ? Vumo.ink.x850 : "transparent"
                        }

                        Symbol {
                            id: transport
                            anchors.left: parent.left
                            anchors.leftMargin: 7
                            anchors.verticalCenter: parent.verticalCenter
                            width: 15
                            name: row.modelData.symbol
                            size: 11
                            color: row.modelData.current ? Vumo.accent.x500 : Vumo.stone.x400
                        }

                        Text {
                            id: name
                            anchors.left: transport.right
                            anchors.leftMargin: 8
                            anchors.right: check.visible ? check.left : parent.right
                            anchors.rightMargin: check.visible ? 4 : 11
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData.name
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: 11
                            font.weight: row.modelData.current ? Font.Medium : Font.Normal
                            color: row.modelData.current ? Vumo.stone.x100 : Vumo.stone.x200
                        }

                        Symbol {
                            id: check
                            objectName: "currentCheck"
                            anchors.right: parent.right
                            anchors.rightMargin: 7
                            anchors.verticalCenter: parent.verticalCenter
                            visible: row.modelData.current
                            name: "checkmark"
                            size: 9
                            font.weight: Font.DemiBold
                            color: Vumo.accent.x500
                        }

                        HoverHandler {
                            id: hover
                        }
                        ControlTap {
                            onTapped: widget.presenter.select(row.modelData.id)
                        }
                        HelpTip {
                            text: row.modelData.help
                            shown: hover.hovered
                        }
                    }
                }
            }
        }
    }
}
