import QtQuick
import VumoUI
import VumoNotch

// One activity around the camera cutout: glyph and text on the left, the accessory on the right,
// nothing in front of the cutout. It draws no background of its own.
Item {
    id: pill

    // An ActivityPillContent as QML sees it.
    property activityPillContent content
    property real cutoutWidth: 0
    signal command(string name)

    readonly property real half: Math.max(0, (width - cutoutWidth) / 2)

    Item {
        id: leadingHalf
        width: pill.half
        height: pill.height
        clip: true

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 9

            Loader {
                id: glyph
                anchors.verticalCenter: parent.verticalCenter
                active: pill.content.glyph !== undefined && pill.content.glyph !== "none"
                visible: active
                sourceComponent: {
                    switch (pill.content.glyph) {
                    case "symbol": return symbolGlyph
                    case "artwork": return artworkGlyph
                    case "progressRing": return ringGlyph
                    case "picture": return pictureGlyph
                    }
                    return null
                }
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter
                visible: pill.content.showsText === true
                spacing: 1

                Text {
                    visible: pill.content.hasTitle === true
                    width: Math.min(implicitWidth, Math.max(0, leadingHalf.width - glyph.width - 9))
                    text: pill.content.title ?? ""
                    font: Vumo.type.activityTitle
                    color: Vumo.stone.x100
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    visible: pill.content.hasSubtitle === true
                    text: pill.content.subtitle ?? ""
                    font: Vumo.type.activitySubtitle
                    color: Vumo.stone.x300
                    maximumLineCount: 1
                }
            }
        }
    }

    Item {
        id: trailingHalf
        x: pill.half + pill.cutoutWidth
        width: pill.half
        height: pill.height

        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            Item {
                visible: pill.content.showsTransport === true
                anchors.verticalCenter: parent.verticalCenter
                width: transport.width + Vumo.metric.transportTrailingGap
                height: transport.height

                MediaTransportControls {
                    id: transport
                    isPlaying: pill.content.isPlaying !== false
                    onCommand: name => pill.command(name)
                }
            }

            Loader {
                anchors.verticalCenter: parent.verticalCenter
                active: pill.content.trailing !== undefined && pill.content.trailing !== "none"
                visible: active
                sourceComponent: {
                    switch (pill.content.trailing) {
                    case "bar": return levelBar
                    case "text": return accessoryText
                    case "waveform": return waveformAccessory
                    case "symbol": return symbolAccessory
                    }
                    return null
                }
            }
        }
    }

    Component {
        id: symbolGlyph
        Symbol {
            name: pill.content.symbolName
            size: 14
            color: pill.content.glyphColor
        }
    }

    Component {
        id: artworkGlyph
        ArtworkView {
            content: pill.content
            size: pill.content.glyphSize
        }
    }

    Component {
        id: ringGlyph
        ProgressRing {
            width: 16
            height: 16
            fraction: pill.content.ringFraction ?? 0
            color: Vumo.accent.x500
            lineWidth: 2.5
        }
    }

    Component {
        id: pictureGlyph
        PictureItem {
            height: pill.content.glyphSize
            width: pill.content.glyphSize * pill.content.pictureAspect
            radius: height / 2
            image: pill.content.picture
        }
    }

    Component {
        id: levelBar
        LevelBar {
            objectName: "pillLevelBar"
            width: Vumo.metric.levelTrackWidth
            height: Vumo.metric.levelTrackHeight
            barStyle: pill.content.barStyle ?? "white"
            speed: pill.content.barSpeed ?? "instant"
            level: pill.content.barFill ?? 0
        }
    }

    Component {
        id: accessoryText
        Text {
            text: pill.content.trailingText ?? ""
            font: Vumo.type.numeric
            color: Vumo.stone.x200
        }
    }

    Component {
        id: symbolAccessory
        Symbol {
            name: pill.content.trailingSymbol
            size: 14
            color: pill.content.trailingColor
        }
    }

    Component {
        id: waveformAccessory
        WaveformView {
            isPlaying: pill.content.isPlaying !== false
            barWidth: Vumo.metric.waveformBarWidth
            spacing: Vumo.metric.waveformBarSpacing
            maxHeight: Vumo.metric.waveformMaxHeight
            minHeight: Vumo.metric.waveformMinHeight
        }
    }
}
