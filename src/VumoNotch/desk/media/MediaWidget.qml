import QtQuick
import QtQuick.Layouts
import VumoUI
import VumoNotch
import VumoDesk

// The Desk's media widget: art, title and artist, a bar that seeks by dragging, the times and the
// transport buttons, in the layout the user chose; the launch prompt while nothing with a title plays.
WidgetFrame {
    id: widget

    // A MediaWidgetPresenter.
    required property QtObject presenter
    readonly property mediaPlayerContent media: presenter.content

    title: "Now Playing"

    // The clock runs only while the widget is on screen.
    // The Desk's loader may hide it before its presenter is set; onCompleted tells the presenter then.
    onVisibleChanged: if (presenter) presenter.setShown(visible)
    Component.onCompleted: presenter.setShown(visible)
    Component.onDestruction: presenter.setShown(false)

    Item {
        Loader {
            anchors.fill: parent
            active: !widget.media.hasTitle
            // A fresh prompt each time it shows, so it looks for players again.
            sourceComponent: widget.presenter.launchPrompt ? launchPrompt : nothingPlaying
        }

        Component {
            id: launchPrompt

            MediaLaunchPrompt {
                objectName: "mediaPrompt"
                model: widget.presenter.launchPrompt
            }
        }

        Component {
            id: nothingPlaying

            WidgetEmptyState {
                objectName: "mediaPrompt"
                symbol: "music.note"
                message: "Nothing playing"
            }
        }

        Loader {
            objectName: "mediaPlayer"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            active: widget.media.hasTitle
            sourceComponent: {
                switch (widget.media.style) {
                case "compact": return compact
                case "artwork": return artwork
                case "minimal": return minimal
                }
                return stacked
            }
        }

        Component {
            id: stacked

            ColumnLayout {
                spacing: 10

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 11

                    ArtworkView { content: widget.media.artwork; size: 48 }
                    Titles { Layout.fillWidth: true; media: widget.media; titleSize: 13; artistSize: 11; titleLines: 1 }
                }
                Scrubber { Layout.fillWidth: true; presenter: widget.presenter; media: widget.media; lineHeight: 5 }
                Transport {
                    Layout.alignment: Qt.AlignHCenter
                    presenter: widget.presenter; isPlaying: widget.media.isPlaying; size: 17; spacing: 22
                }
            }
        }

        Component {
            id: compact

            ColumnLayout {
                spacing: 9

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10

                    ArtworkView { content: widget.media.artwork; size: 38 }
                    Titles { Layout.fillWidth: true; media: widget.media; titleSize: 12.5; artistSize: 10.5; titleLines: 1 }
                    Transport { presenter: widget.presenter; isPlaying: widget.media.isPlaying; size: 13; spacing: 12 }
                }
                Scrubber { Layout.fillWidth: true; presenter: widget.presenter; media: widget.media; lineHeight: 4 }
            }
        }

        Component {
            id: artwork

            RowLayout {
                spacing: 14

                ArtworkView { content: widget.media.artwork; size: 104 }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    spacing: 8

                    Titles { Layout.fillWidth: true; media: widget.media; titleSize: 14; artistSize: 11.5; titleLines: 2 }
                    Scrubber { Layout.fillWidth: true; presenter: widget.presenter; media: widget.media; lineHeight: 5 }
                    Transport {
                        Layout.alignment: Qt.AlignLeft
                        presenter: widget.presenter; isPlaying: widget.media.isPlaying; size: 15; spacing: 22
                    }
                }
            }
        }

        Component {
            id: minimal

            ColumnLayout {
                spacing: 12

                Titles {
                    Layout.fillWidth: true
                    media: widget.media; titleSize: 15; artistSize: 11; titleLines: 1; centred: true
                }
                Scrubber {
                    Layout.fillWidth: true
                    presenter: widget.presenter; media: widget.media; lineHeight: 3; showsTimes: false
                }
                Transport {
                    Layout.alignment: Qt.AlignHCenter
                    presenter: widget.presenter; isPlaying: widget.media.isPlaying; size: 14; spacing: 22
                }
            }
        }

    }

    // The title, cut after `titleLines` with the whole of it in a help text, over the artist.
    component Titles: Column {
        id: titles

        property mediaPlayerContent media
        property real titleSize
        property real artistSize
        property int titleLines: 1
        property bool centred: false

        spacing: titles.centred ? 3 : 2

        Text {
            objectName: "mediaTitle"
            width: parent.width
            text: titles.media.title
            font.pixelSize: Math.round(titles.titleSize)
            font.weight: Font.Medium
            color: Vumo.stone.x100
            horizontalAlignment: titles.centred ? Text.AlignHCenter : Text.AlignLeft
            wrapMode: titles.titleLines > 1 ? Text.Wrap : Text.NoWrap
            maximumLineCount: titles.titleLines
            elide: Text.ElideRight

            HoverHandler { id: titleHover }
            HelpTip { text: titles.media.title; shown: titleHover.hovered }
        }
        Text {
            objectName: "mediaArtist"
            width: parent.width
            visible: titles.media.hasArtist
            text: titles.media.artist
            font.pixelSize: Math.round(titles.artistSize)
            color: Vumo.stone.x400
            horizontalAlignment: titles.centred ? Text.AlignHCenter : Text.AlignLeft
            elide: Text.ElideRight
        }
    }

    // The elapsed time, the bar and the total.
    component Scrubber: RowLayout {
        id: scrubber

        property QtObject presenter
        property mediaPlayerContent media
        property real lineHeight: 5
        property bool showsTimes: true

        spacing: 8

        TimeText { objectName: "mediaElapsed"; visible: scrubber.showsTimes; text: scrubber.media.elapsedText }
        MediaProgressBar {
            objectName: "mediaBar"
            Layout.fillWidth: true
            presenter: scrubber.presenter
            fraction: scrubber.media.fraction
            lineHeight: scrubber.lineHeight
            fillLeading: scrubber.media.fillLeading
            fillTrailing: scrubber.media.fillTrailing
            gradient: scrubber.media.fillIsGradient
        }
        TimeText { objectName: "mediaTotal"; visible: scrubber.showsTimes; text: scrubber.media.totalText }
    }

    component TimeText: Text {
        font.family: Vumo.type.numeric.family
        font.pixelSize: 10
        font.weight: Font.Medium
        color: Vumo.stone.x400
    }

    // Previous, play or pause, next.
    component Transport: Row {
        id: transport

        property QtObject presenter
        property bool isPlaying
        property real size

        MediaTransportButton {
            objectName: "mediaPrevious"
            anchors.verticalCenter: parent.verticalCenter
            symbol: "backward.fill"; size: transport.size
            onClicked: transport.presenter.command("previous")
        }
        MediaTransportButton {
            objectName: "mediaToggle"
            anchors.verticalCenter: parent.verticalCenter
            symbol: transport.isPlaying ? "pause.fill" : "play.fill"; size: transport.size
            onClicked: transport.presenter.command("toggle")
        }
        MediaTransportButton {
            objectName: "mediaNext"
            anchors.verticalCenter: parent.verticalCenter
            symbol: "forward.fill"; size: transport.size
            onClicked: transport.presenter.command("next")
        }
    }
}
