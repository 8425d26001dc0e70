import QtQuick
import VumoUI
import VumoNotch

// A square of album art, decoded off the main thread once for every view and cached; the note
// placeholder meanwhile and when there is no art.
Item {
    id: artwork

    property activityPillContent content
    property real size: 22

    width: size
    height: size

    ArtworkLoader {
        id: loader
        content: artwork.content
    }

    Rectangle {
        anchors.fill: parent
        radius: artwork.size * 0.22
        color: Vumo.ink.x800
        visible: !picture.hasImage

        Symbol {
            anchors.centerIn: parent
            name: "music.note"
            size: artwork.size * 0.45
            color: Vumo.stone.x400
        }
    }

    PictureItem {
        id: picture
        anchors.fill: parent
        radius: artwork.size * 0.22
        image: loader.image
    }

    Rectangle {
        anchors.fill: parent
        radius: artwork.size * 0.22
        color: "transparent"
        border.width: 0.5
        border.color: Vumo.contrastOutline
    }
}
