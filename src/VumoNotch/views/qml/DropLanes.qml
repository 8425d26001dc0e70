import QtQuick
import QtQuick.Shapes
import VumoUI
import VumoNotch

// The notch during a drag with a choice of destinations: equal lanes side by side, the one under the
// pointer lit and a little larger, and how many files are dragged along the bottom.
Item {
    id: lanesView

    // DropLaneCell values, left to right.
    property var lanes: []
    property bool roomy: true
    property string caption

    readonly property var motion: Vumo.respectingReduceMotion(Vumo.motion.hover)

    Row {
        anchors.fill: parent

        Repeater {
            model: lanesView.lanes

            delegate: Item {
                id: cell

                required property var modelData
                required property int index
                readonly property bool lit: modelData.lit
                readonly property real padding: lanesView.roomy ? 10 : 5
                property color foreground: lit ? Vumo.accent.on
                                                        : lanesView.roomy ? Vumo.stone.x100 : Vumo.stone.x300

                objectName: "lane" + index
                width: lanesView.width / Math.max(1, lanesView.lanes.length)
                height: lanesView.height
                scale: lit ? 1.06 : 1

                Behavior on scale { NumberAnimation { duration: lanesView.motion.duration; easing: lanesView.motion.easing } }
                Behavior on foreground { ColorAnimation { duration: lanesView.motion.duration; easing: lanesView.motion.easing } }

                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 3
                    radius: 11
                    color: cell.lit ? Vumo.accent.x500 : cell.modelData.kind === "airDrop" ? Vumo.ink.x800 : "transparent"

                    Behavior on color { ColorAnimation { duration: lanesView.motion.duration; easing: lanesView.motion.easing } }
                }

                // The shelf's dashed outline, drawn inside the rounded tile.
                Shape {
                    id: outline

                    anchors.fill: parent
                    anchors.margins: 3
                    visible: !cell.lit && cell.modelData.kind === "shelf"
                    antialiasing: true

                    // The line runs half its width inside the tile's edge, so that all of it is inside.
                    readonly property real lineWidth: 1.5
                    readonly property real near: lineWidth / 2
                    readonly property real r: 11 - near
                    readonly property real farX: width - near
                    readonly property real farY: height - near

                    ShapePath {
                        strokeColor: Qt.rgba(Vumo.stone.x400.r, Vumo.stone.x400.g, Vumo.stone.x400.b, 0.5)
                        strokeWidth: outline.lineWidth
                        fillColor: "transparent"
                        strokeStyle: ShapePath.DashLine
                        // In units of the line width: 6 pt on, 4 pt off.
                        dashPattern: [6 / outline.lineWidth, 4 / outline.lineWidth]
                        dashOffset: 0
                        capStyle: ShapePath.FlatCap
                        joinStyle: ShapePath.MiterJoin
                        miterLimit: 10

                        startX: outline.near + outline.r
                        startY: outline.near
                        PathLine { x: outline.farX - outline.r; y: outline.near }
                        PathArc { x: outline.farX; y: outline.near + outline.r; radiusX: outline.r; radiusY: outline.r }
                        PathLine { x: outline.farX; y: outline.farY - outline.r }
                        PathArc { x: outline.farX - outline.r; y: outline.farY; radiusX: outline.r; radiusY: outline.r }
                        PathLine { x: outline.near + outline.r; y: outline.farY }
                        PathArc { x: outline.near; y: outline.farY - outline.r; radiusX: outline.r; radiusY: outline.r }
                        PathLine { x: outline.near; y: outline.near + outline.r }
                        PathArc { x: outline.near + outline.r; y: outline.near; radiusX: outline.r; radiusY: outline.r }
                    }
                }

                Column {
                    anchors.centerIn: parent
                    width: cell.width - 2 * cell.padding
                    spacing: 5

                    Symbol {
                        anchors.horizontalCenter: parent.horizontalCenter
                        height: lanesView.roomy ? 22 : 18
                        name: cell.modelData.symbol
                        size: lanesView.roomy ? 19 : 15
                        font.weight: Font.Medium
                        color: cell.foreground
                    }
                    Text {
                        width: parent.width
                        text: cell.modelData.title
                        horizontalAlignment: Text.AlignHCenter
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        // Shrinks to three quarters before it is cut.
                        fontSizeMode: Text.HorizontalFit
                        font.pixelSize: lanesView.roomy ? 11 : 9
                        minimumPixelSize: Math.floor(font.pixelSize * 0.75)
                        font.weight: lanesView.roomy ? Font.DemiBold : Font.Medium
                        color: cell.foreground
                    }
                }
            }
        }
    }

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 2
        text: lanesView.caption
        font.pixelSize: 8
        font.weight: Font.Medium
        color: Vumo.stone.x400
    }
}
