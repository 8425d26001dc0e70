import QtQuick
import VumoUI
import VumoSettingsViews

// A level bar at about two thirds in one bar style ("white", "accent", "glow", "decibel"), centred.
// White and accent draw alike; glow adds a soft halo, decibel a gradient level.
Item {
    id: preview

    // The style's raw value.
    property string value

    implicitWidth: bar.implicitWidth
    implicitHeight: bar.implicitHeight

    PreviewLevelBar {
        id: bar

        objectName: "levelBar"
        anchors.centerIn: parent
        track: Vumo.ink.x700
        fill: preview.value === "decibel" ? Vumo.accent.x700 : Vumo.accent.x500
        fillEnd: preview.value === "decibel" ? Vumo.accent.x500 : "transparent"
        glow: {
            const accent = Vumo.accent.x500;
            return preview.value === "glow" ? Qt.rgba(accent.r, accent.g, accent.b, 0.9) : "transparent";
        }
    }
}
