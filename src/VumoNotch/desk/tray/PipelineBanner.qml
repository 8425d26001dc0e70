import QtQuick
import VumoUI
import VumoNotch
import VumoDesk

// The strip at the top of the Tray that reports the latest pipeline run: its progress while it runs,
// a summary with Undo when it wrote files, the error when it failed; at rest it takes no room.
// While `holdsSpace` is set (the pointer rests in the drawer) it never gets shorter: a banner that
// clears by itself would otherwise pull the shelf, and its Clear, up under a pointer aimed at Undo.
// The room it kept goes once the pointer leaves.
Item {
    id: banner

    property pipelineBannerContent content
    property bool holdsSpace: false
    signal undo()

    readonly property string kind: content.kind
    readonly property real rowHeight: kind === "running" ? running.implicitHeight
                                    : kind === "finished" ? finished.implicitHeight
                                    : kind === "failed" ? failed.implicitHeight : 0
    readonly property real shownHeight: kind !== "idle" ? rowHeight + 12 : 0
    // The tallest the banner was since the pointer came in.
    property real heldHeight: 0

    onShownHeightChanged: heldHeight = holdsSpace ? Math.max(heldHeight, shownHeight) : shownHeight
    onHoldsSpaceChanged: heldHeight = shownHeight

    visible: implicitHeight > 0
    implicitHeight: holdsSpace ? Math.max(shownHeight, heldHeight) : shownHeight

    Rectangle {
        anchors.fill: parent
        visible: banner.kind !== "idle"
        radius: 8
        color: Vumo.ink.x850
    }

    Item {
        id: row

        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 6
        anchors.bottomMargin: 6

        Item {
            id: running

            anchors.fill: parent
            visible: banner.kind === "running"
            implicitHeight: Math.max(track.height, lines.implicitHeight)

            Rectangle {
                id: track
                objectName: "bannerProgress"
                anchors.verticalCenter: parent.verticalCenter
                width: 90
                height: 4
                radius: 2
                color: Vumo.ink.x700

                Rectangle {
                    width: parent.width * banner.content.fraction
                    height: parent.height
                    radius: 2
                    color: Vumo.accent.x500
                }
            }

            Column {
                id: lines
                anchors.left: track.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter

                Text {
                    width: parent.width
                    text: banner.content.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    color: Vumo.stone.x100
                }
                Text {
                    width: parent.width
                    visible: banner.content.detail !== ""
                    text: banner.content.detail
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 9
                    color: Vumo.stone.x400
                }
            }
        }

        Item {
            id: finished

            anchors.fill: parent
            visible: banner.kind === "finished"
            implicitHeight: Math.max(check.implicitHeight, summary.implicitHeight, undoButton.implicitHeight)

            Symbol {
                id: check
                anchors.verticalCenter: parent.verticalCenter
                name: "checkmark.circle.fill"
                size: 11
                color: Vumo.semantic.sage
            }
            Text {
                id: summary
                anchors.left: check.right
                anchors.leftMargin: 8
                anchors.right: undoButton.visible ? undoButton.left : parent.right
                anchors.rightMargin: undoButton.visible ? 8 : 0
                anchors.verticalCenter: parent.verticalCenter
                text: banner.content.summary
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 10
                font.weight: Font.Medium
                color: Vumo.stone.x100
            }
            Text {
                id: undoButton
                objectName: "bannerUndo"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: banner.content.hasUndo
                text: "Undo"
                font.pixelSize: 10
                font.weight: Font.DemiBold
                color: Vumo.accent.x500

                ControlTap {
                    onTapped: banner.undo()
                }
            }
        }

        Item {
            id: failed

            anchors.fill: parent
            visible: banner.kind === "failed"
            implicitHeight: Math.max(warning.implicitHeight, message.implicitHeight)

            Symbol {
                id: warning
                anchors.verticalCenter: parent.verticalCenter
                name: "exclamationmark.triangle.fill"
                size: 11
                color: Vumo.semantic.amber
            }
            Text {
                id: message
                anchors.left: warning.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: banner.content.message
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                font.pixelSize: 10
                color: Vumo.stone.x200
            }
        }
    }
}
