import QtQuick
import VumoUI
import VumoNotch
import VumoDesk

// The clipboard history, newest first: a row per clip that puts it back on the clipboard when
// clicked, and "Clear" in the corner, which empties the history at once. Every change comes back
// from the presenter as the new history.
WidgetFrame {
    id: widget

    // A ClipboardWidgetPresenter.
    required property QtObject presenter

    title: qsTr("Clipboard")
    trailing: presenter.hasClips ? clearButton : null

    // The rows begin below "Clear", so it never covers the newest one.
    readonly property real clearHeight: 18

    readonly property Component clearButton: Component {
        Item {
            objectName: "clearButton"
            width: clearText.implicitWidth + 12
            height: widget.clearHeight

            Accessible.role: Accessible.Button
            Accessible.name: clearText.text
            Accessible.onPressAction: widget.presenter.clear()

            Text {
                id: clearText
                anchors.centerIn: parent
                text: qsTr("Clear")
                font.pixelSize: 9
                font.weight: Font.Medium
                color: Vumo.stone.x400
            }
            ControlTap {
                onTapped: widget.presenter.clear()
            }
        }
    }

    Item {
        implicitHeight: 0

        WidgetEmptyState {
            objectName: "emptyState"
            anchors.fill: parent
            visible: !widget.presenter.hasClips
            symbol: "doc.on.clipboard"
            message: qsTr("Nothing copied yet")
            detail: qsTr("Copy something and it lands here.")
        }

        ListView {
            id: list
            objectName: "clipList"
            anchors.fill: parent
            anchors.topMargin: widget.clearHeight
            visible: widget.presenter.hasClips
            clip: true
            spacing: 2
            boundsBehavior: Flickable.StopAtBounds
            model: widget.presenter.rows

            delegate: ClipRowView {
                width: list.width
                presenter: widget.presenter
            }
        }
    }
}
