import QtQuick
import VumoUI
import VumoNotch

// An aside, set off by a thin rule at its left.
Row {
    id: note

    property string text

    spacing: 10

    Rectangle {
        width: 2
        height: label.height
        color: Vumo.ink.x600
    }

    Text {
        id: label

        objectName: "noteText"
        width: Math.min(470, note.width) - 12
        text: note.text
        font: T.rowBody
        color: Vumo.stone.x400
        lineHeightMode: Text.FixedHeight
        lineHeight: Math.ceil(fontMetrics.height) + 2
        wrapMode: Text.Wrap

        FontMetrics {
            id: fontMetrics

            font: T.rowBody
        }
    }
}
