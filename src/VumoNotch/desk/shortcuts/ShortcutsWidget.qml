import QtQuick
import VumoUI
import VumoNotch
import VumoDesk

// The chosen shortcuts, one compact row each in the repository's order; a click anywhere on a row
// runs its shortcut, and a run that failed says so at the foot. With none chosen, a way to the
// settings page where they are chosen.
WidgetFrame {
    id: widget

    // A ShortcutsWidgetPresenter.
    required property QtObject presenter

    title: qsTr("Shortcuts")

    Item {
        implicitHeight: 0

        WidgetEmptyState {
            objectName: "shortcutsEmptyState"
            anchors.fill: parent
            visible: widget.presenter.empty
            symbol: "sparkles"
            message: qsTr("Choose your shortcuts")
            detail: qsTr("in settings.")
            actionTitle: qsTr("Choose Shortcuts")
            onAction: widget.presenter.configure()
        }

        Flickable {
            objectName: "shortcutList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: failureLine.visible ? failureLine.top : parent.bottom
            visible: !widget.presenter.empty
            clip: true
            contentHeight: list.height
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: list

                width: parent.width
                spacing: 3

                Repeater {
                    model: widget.presenter.rows

                    Rectangle {
                        id: row

                        required property string shortcutId
                        required property string symbol
                        required property string name

                        objectName: "shortcutRow"
                        width: list.width
                        height: Math.max(label.implicitHeight, glyph.implicitHeight) + 8
                        radius: 5
                        color: Vumo.ink.x900

                        Accessible.role: Accessible.Button
                        Accessible.name: row.name

                        // A fixed width lines the names up whatever each symbol's width.
                        Symbol {
                            id: glyph
                            anchors.left: parent.left
                            anchors.leftMargin: 7
                            anchors.verticalCenter: parent.verticalCenter
                            width: 12
                            name: row.symbol
                            size: 9
                            color: Vumo.accent.x500
                        }

                        Text {
                            id: label
                            objectName: "shortcutName"
                            anchors.left: glyph.right
                            anchors.leftMargin: 6
                            anchors.right: parent.right
                            anchors.rightMargin: 7
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.name
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: 11
                            color: Vumo.stone.x100
                        }

                        ControlTap {
                            onTapped: widget.presenter.run(row.shortcutId)
                        }
                    }
                }
            }
        }

        // The last run's failure, until the next run.
        Text {
            id: failureLine

            objectName: "shortcutFailure"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            visible: text !== ""
            topPadding: 3
            text: widget.presenter.failure
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 10
            color: Vumo.semantic.amber
        }
    }
}
