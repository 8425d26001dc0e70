import QtQuick
import VumoUI

// Previous, play or pause, and next.
Row {
    id: controls

    property bool isPlaying: true
    signal command(string name)

    spacing: Vumo.metric.transportSpacing

    Repeater {
        model: [
            { symbol: "backward.fill", command: "previous" },
            { symbol: controls.isPlaying ? "pause.fill" : "play.fill", command: "toggle" },
            { symbol: "forward.fill", command: "next" }
        ]

        Item {
            required property var modelData
            width: Vumo.metric.transportButtonWidth
            height: Vumo.metric.transportButtonHeight

            Symbol {
                anchors.centerIn: parent
                name: parent.modelData.symbol
                size: 11
                color: Vumo.stone.x100
            }

            ControlTap {
                onTapped: controls.command(parent.modelData.command)
            }
        }
    }
}
