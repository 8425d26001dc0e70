import QtQuick
import QtQuick.Shapes

// A rounded rectangle's dashed outline, 5 pt drawn and 4 pt left out, drawn inside the item's edge.
Shape {
    id: outline

    property real radius: 8
    property color color: "white"
    property real lineWidth: 1

    // The line runs half its width inside the edge, so that all of it is inside.
    readonly property real near: lineWidth / 2
    readonly property real r: Math.max(0, radius - near)
    readonly property real farX: width - near
    readonly property real farY: height - near

    antialiasing: true

    ShapePath {
        strokeColor: outline.color
        strokeWidth: outline.lineWidth
        fillColor: "transparent"
        strokeStyle: ShapePath.DashLine
        // In units of the line width.
        dashPattern: [5 / outline.lineWidth, 4 / outline.lineWidth]
        capStyle: ShapePath.FlatCap
        joinStyle: ShapePath.MiterJoin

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
