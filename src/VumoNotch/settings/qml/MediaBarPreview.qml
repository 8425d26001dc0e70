import QtQuick
import VumoUI
import VumoNotch

// The now-playing bar in one style ("monochrome", "colored", "gradient"), centred. The coloured
// styles stand in for an artwork's colour with a fixed warm one.
Item {
    id: preview

    // The style's raw value.
    property string value

    implicitWidth: bar.width
    implicitHeight: bar.height

    LevelBarPainting {
        id: bar

        objectName: "levelBar"
        anchors.centerIn: parent
        width: 52 + 2 * margin
        height: 4 + 2 * margin
        level: 33 / 52
        track: Vumo.ink.x700
        fill: preview.value === "monochrome" ? Vumo.accent.x500 : "#8A7F70"
        fillEnd: preview.value === "gradient" ? "#D8CFC0" : "transparent"
    }
}
