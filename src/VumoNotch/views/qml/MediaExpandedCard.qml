import QtQuick
import QtQuick.Layouts
import VumoUI
import VumoNotch

// The now-playing card the notch shows while the media activity is expanded: art, title and artist
// under a band clear of the camera, a track that seeks by dragging, the times, and the transport
// row with 15 s skips while the timing is known.
Item {
    id: card

    // A MediaCardPresenter.
    required property QtObject presenter
    readonly property mediaPlayerContent media: presenter.content

    // The clock runs only while the card is on screen.
    onVisibleChanged: presenter.setShown(visible)
    Component.onCompleted: presenter.setShown(visible)
    Component.onDestruction: presenter.setShown(false)

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: card.presenter.headerHeight
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.bottomMargin: 18

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                spacing: 11

                ArtworkView { content: card.media.artwork; size: 42 }
                Column {
                    Layout.fillWidth: true
                    spacing: 2

                    Text {
                        objectName: "cardTitle"
                        width: parent.width
                        text: card.media.title
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: Vumo.stone.x100
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight

                        HoverHandler { id: titleHover }
                        HelpTip { text: card.media.title; shown: titleHover.hovered }
                    }
                    Text {
                        objectName: "cardArtist"
                        width: parent.width
                        visible: card.media.hasArtist
                        text: card.media.artist
                        font.pixelSize: 12
                        color: Vumo.stone.x300
                        elide: Text.ElideRight
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3

                MediaProgressBar {
                    objectName: "cardTrack"
                    Layout.fillWidth: true
                    implicitHeight: 12
                    presenter: card.presenter
                    fraction: card.media.fraction
                    lineHeight: 4
                    fillLeading: card.media.fillLeading
                    fillTrailing: card.media.fillTrailing
                }
                RowLayout {
                    Layout.fillWidth: true

                    CardTime { objectName: "cardElapsed"; text: card.media.elapsedText }
                    Item { Layout.fillWidth: true }
                    CardTime { objectName: "cardTotal"; text: card.media.totalText }
                }
            }

            Row {
                Layout.alignment: Qt.AlignHCenter

                CardButton {
                    objectName: "cardPrevious"
                    symbol: "backward.end.fill"; size: 13
                    onClicked: card.presenter.command("previous")
                }
                CardButton {
                    objectName: "cardBack"
                    visible: card.media.showsSkips
                    symbol: "gobackward.15"; size: 28
                    onClicked: card.presenter.skipBack()
                }
                CardButton {
                    objectName: "cardToggle"
                    symbol: card.media.isPlaying ? "pause.fill" : "play.fill"; size: 19
                    onClicked: card.presenter.command("toggle")
                }
                CardButton {
                    objectName: "cardForward"
                    visible: card.media.showsSkips
                    symbol: "goforward.15"; size: 28
                    onClicked: card.presenter.skipForward()
                }
                CardButton {
                    objectName: "cardNext"
                    symbol: "forward.end.fill"; size: 13
                    onClicked: card.presenter.command("next")
                }
            }
        }
    }

    component CardTime: Text {
        font.family: Vumo.type.numeric.family
        font.pixelSize: 10
        font.weight: Font.Medium
        color: Vumo.stone.x400
    }

    component CardButton: MediaTransportButton {
        implicitWidth: 38
        implicitHeight: 26
    }
}
