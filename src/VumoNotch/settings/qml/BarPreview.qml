import QtQuick
import VumoUI
import VumoNotch

// A level bar at about two thirds in one bar style ("white", "accent", "glow", "decibel"), centred,
// drawn as the volume and brightness pills draw it.
Item {
    id: preview

    // The style's raw value.
    property string value

    implicitWidth: bar.width + 2 * 8
    implicitHeight: bar.height + 2 * 8

    LevelBar {
        id: bar

        objectName: "levelBar"
        anchors.centerIn: parent
        width: 52
        height: 4
        level: 33 / 52
        barStyle: preview.value
    }
}
