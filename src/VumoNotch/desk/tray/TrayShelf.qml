import QtQuick
import VumoUI
import VumoNotch
import VumoDesk

// The Tray tab's shelf: a dashed hint while the Tray is empty; otherwise a one-line header (the
// count and what a drag does, with Select, Paste and Clear, or while selecting the selection's
// buttons) over one scrolling row of the all-items chip, a chip per item and the drop placeholder.
Item {
    id: trayShelf

    // A TrayShelfPresenter.
    required property QtObject presenter

    Item {
        objectName: "trayEmpty"
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        visible: trayShelf.presenter.empty

        TrayDashedOutline {
            objectName: "trayEmptyOutline"
            anchors.fill: parent
            radius: 12
            color: Vumo.ink.x600
        }

        Column {
            anchors.centerIn: parent
            width: parent.width - 32
            spacing: 5

            Symbol {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "tray.and.arrow.down"
                size: 20
                color: Vumo.stone.x300
            }
            Text {
                objectName: "trayEmptyTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: trayShelf.presenter.emptyTitle
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Vumo.stone.x200
            }
            Text {
                objectName: "trayEmptyDetail"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: trayShelf.presenter.emptyDetail
                font.pixelSize: 10
                color: Vumo.stone.x400
            }
        }
    }

    Column {
        anchors.fill: parent
        spacing: 7
        visible: !trayShelf.presenter.empty

        Item {
            id: header

            objectName: "trayHeader"
            width: parent.width
            height: Math.max(summary.height, buttons.height)

            Row {
                id: summary

                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                Text {
                    objectName: "trayCount"
                    text: trayShelf.presenter.countText
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    color: trayShelf.presenter.countAccented ? Vumo.accent.x400 : Vumo.stone.x300
                }
                Text {
                    text: trayShelf.presenter.separator
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    color: Vumo.ink.x600
                }
                Text {
                    objectName: "trayHint"
                    text: trayShelf.presenter.hintText
                    font.pixelSize: 10
                    color: Vumo.stone.x400
                }
            }

            Row {
                id: buttons

                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                // Browsing.
                HeaderButton {
                    objectName: "selectButton"
                    visible: !trayShelf.presenter.selecting && trayShelf.presenter.offersSelect
                    title: trayShelf.presenter.selectTitle
                    help: trayShelf.presenter.selectHelp
                    onClicked: trayShelf.presenter.startSelecting()
                }
                HeaderButton {
                    objectName: "pasteButton"
                    visible: !trayShelf.presenter.selecting
                    title: trayShelf.presenter.pasteTitle
                    help: trayShelf.presenter.pasteHelp
                    onClicked: trayShelf.presenter.paste()
                }
                HeaderButton {
                    objectName: "clearButton"
                    visible: !trayShelf.presenter.selecting
                    title: trayShelf.presenter.clearTitle
                    onClicked: trayShelf.presenter.clear()
                }

                // Selecting.
                HeaderButton {
                    objectName: "toggleAllButton"
                    visible: trayShelf.presenter.selecting
                    title: trayShelf.presenter.toggleTitle
                    onClicked: trayShelf.presenter.toggleAll()
                }
                HeaderButton {
                    objectName: "quickLookButton"
                    visible: trayShelf.presenter.selecting
                    enabled: trayShelf.presenter.actionsEnabled
                    title: trayShelf.presenter.quickLookTitle
                    onClicked: trayShelf.presenter.quickLookSelection()
                }
                HeaderButton {
                    objectName: "copyButton"
                    visible: trayShelf.presenter.selecting
                    enabled: trayShelf.presenter.actionsEnabled
                    title: trayShelf.presenter.copyTitle
                    onClicked: trayShelf.presenter.copySelection()
                }
                HeaderButton {
                    objectName: "removeButton"
                    visible: trayShelf.presenter.selecting
                    enabled: trayShelf.presenter.actionsEnabled
                    tint: Vumo.semantic.oxblood
                    title: trayShelf.presenter.removeTitle
                    onClicked: trayShelf.presenter.removeSelection()
                }
                HeaderButton {
                    objectName: "doneButton"
                    visible: trayShelf.presenter.selecting
                    title: trayShelf.presenter.doneTitle
                    onClicked: trayShelf.presenter.endSelecting()
                }
            }
        }

        // Only the chips in view and a little beyond are made, so a full Tray opens without a stall and
        // a chip scrolled away lets go of its picture; it asks again when it comes back.
        ListView {
            id: row

            objectName: "trayRow"
            width: parent.width
            height: Math.max(0, parent.height - header.height - parent.spacing)
            orientation: ListView.Horizontal
            leftMargin: 4
            rightMargin: 4
            spacing: 12
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            model: trayShelf.presenter.chips

            // The list's spacing does not reach its header and footer, so they carry it. The header
            // takes its width from the presenter: the chip reads as hidden while the tab that makes
            // the shelf is still hidden, and a header that grows after the row placed itself leaves
            // the row scrolled past it.
            header: Item {
                width: trayShelf.presenter.showsAllChip ? allChip.width + 12 : 0
                height: allChip.height + 6

                TrayAllChip {
                    id: allChip

                    objectName: "allChip"
                    y: 6
                    visible: trayShelf.presenter.showsAllChip
                    shelf: trayShelf.presenter
                }
            }

            delegate: TrayChip {
                y: 6
                shelf: trayShelf.presenter
            }

            // A mouse wheel turns only up and down: its steps scroll the row sideways, down to the
            // right, each as far as a sideways step would (three lines of 24 points by default). The
            // row keeps them, as it keeps sideways steps, so none becomes the notch's swipe. A
            // touchpad's swipes, which come in pixels, and sideways steps reach the row as they are.
            MouseArea {
                parent: row
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                onWheel: wheel => {
                    if (wheel.angleDelta.y === 0 || wheel.pixelDelta.x !== 0 || wheel.pixelDelta.y !== 0) {
                        wheel.accepted = false
                        return
                    }
                    const step = wheel.angleDelta.y / 120 * Qt.styleHints.wheelScrollLines * 24
                    const from = wheelScroll.running ? wheelScroll.to : row.contentX
                    const start = row.originX - row.leftMargin
                    const end = Math.max(start, row.originX + row.contentWidth + row.rightMargin - row.width)
                    wheelScroll.run(Math.min(end, Math.max(start, from - step)))
                }
            }
            MotionAnimation {
                id: wheelScroll

                target: row
                property: "contentX"
                motion: Vumo.motion.hover
            }

            footer: Item {
                width: dropMore.width + 12
                height: dropMore.height + 6

                MoreDropZone {
                    id: dropMore

                    objectName: "dropMore"
                    x: 12
                    y: 6
                    title: trayShelf.presenter.dropMoreTitle
                    help: trayShelf.presenter.dropMoreHelp
                }
            }
        }
    }

    // A title in the header's small type: the tint while enabled, dim while not.
    component HeaderButton: Text {
        id: button

        property string title
        property string help
        property color tint: Vumo.stone.x400
        signal clicked()

        text: title
        font.pixelSize: 10
        font.weight: Font.Medium
        color: enabled ? tint : Vumo.ink.x600

        HoverHandler {
            id: buttonHover
        }
        ControlTap {
            onTapped: button.clicked()
        }
        HelpTip {
            text: button.help
            shown: buttonHover.hovered
        }
    }
}
