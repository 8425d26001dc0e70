import QtQuick
import VumoUI
import VumoNotch

// The resting now-playing display: album art left of the cutout, the waveform right of it; while
// the pointer rests on the notch, the track's lines and the transport buttons below.
Column {
    id: ambient

    // An ActivityPillContent of the ambient payload, with its title and subtitle.
    property activityPillContent content
    property bool expanded: false
    property real cutoutWidth: 0
    property bool hasCommandHandler: false
    signal command(string name)

    spacing: 4

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        height: Vumo.metric.ambientArtSide

        Item {
            width: Vumo.metric.ambientWingWidth
            height: Vumo.metric.ambientArtSide

            Rectangle {
                id: placeholder
                anchors.right: parent.right
                width: Vumo.metric.ambientArtSide
                height: Vumo.metric.ambientArtSide
                radius: 7
                color: Vumo.ink.x800
                visible: !art.hasImage

                Symbol {
                    anchors.centerIn: parent
                    name: "music.note"
                    size: 11
                    color: Vumo.stone.x400
                }
            }

            ArtworkLoader {
                id: artLoader
                content: ambient.content
            }

            PictureItem {
                id: art
                anchors.right: parent.right
                width: Vumo.metric.ambientArtSide
                height: Vumo.metric.ambientArtSide
                radius: 7
                image: artLoader.image
            }
        }

        Item {
            width: ambient.cutoutWidth
            height: Vumo.metric.ambientArtSide
        }

        Item {
            width: Vumo.metric.ambientWingWidth
            height: Vumo.metric.ambientArtSide

            Symbol {
                objectName: "ambientTrailingSymbol"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                visible: ambient.content.trailing === "symbol"
                name: ambient.content.trailingSymbol ?? ""
                size: 14
                color: ambient.content.trailingColor ?? Vumo.stone.x200
            }

            WaveformView {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                visible: ambient.content.trailing !== "symbol"
                isPlaying: ambient.content.isPlaying !== false
                barWidth: Vumo.metric.waveformBarWidth
                spacing: Vumo.metric.waveformBarSpacing
                maxHeight: Vumo.metric.waveformMaxHeight
                minHeight: Vumo.metric.waveformMinHeight
            }
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12
        visible: opacity > 0
        opacity: ambient.expanded ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }

        Repeater {
            model: [
                { shown: ambient.content.hasTitle === true, text: ambient.content.title ?? "", symbol: "music.note" },
                { shown: ambient.content.hasSubtitle === true, text: ambient.content.subtitle ?? "", symbol: "music.mic" }
            ]

            Row {
                required property var modelData
                visible: modelData.shown
                spacing: 4

                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: parent.modelData.symbol
                    size: 12
                    color: Vumo.stone.x200
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: parent.modelData.text
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: Vumo.stone.x200
                    maximumLineCount: 1
                }
            }
        }
    }

    MediaTransportControls {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: opacity > 0
        opacity: ambient.expanded && ambient.hasCommandHandler ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        isPlaying: ambient.content.isPlaying !== false
        onCommand: name => ambient.command(name)
    }
}
