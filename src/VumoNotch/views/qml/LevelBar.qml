import QtQuick
import VumoUI
import VumoNotch

// A level bar in one of the user's bar styles: a capsule track with the level over its leading end,
// the level white ("white"), in the accent ("accent"), in the accent with a soft halo ("glow") or
// darkening towards its start ("decibel"). A new level is reached at the user's speed ("smooth",
// "fast", "instant"). The volume and brightness pills draw it, and so do the style pickers' previews.
Item {
    id: bar

    property string barStyle: "white"
    property string speed: "instant"
    // 0 to 1 of the track.
    property real level: 0
    // The level as drawn now, on its way to `level`.
    readonly property alias drawnLevel: painting.level
    // How long the latest move to a new level runs, in milliseconds; 0 when it jumped.
    readonly property alias moveDuration: move.duration
    // The first level is drawn as it is; later ones move there.
    property bool shown: false

    implicitWidth: Vumo.metric.levelTrackWidth
    implicitHeight: Vumo.metric.levelTrackHeight

    Component.onCompleted: {
        painting.level = bar.level;
        shown = true;
    }

    onLevelChanged: {
        if (!shown) {
            return;
        }
        const motion = Vumo.levelMotion(bar.speed);
        move.stop();
        move.duration = motion.duration;
        if (motion.duration > 0) {
            move.easing = motion.easing;
            move.to = bar.level;
            move.start();
        } else {
            painting.level = bar.level;
        }
    }

    LevelBarPainting {
        id: painting

        objectName: "levelBarPainting"
        anchors.fill: parent
        anchors.margins: -margin
        track: Vumo.ink.x700
        fill: bar.barStyle === "white" ? Vumo.stone.x100
            : bar.barStyle === "decibel" ? Vumo.accent.x700 : Vumo.accent.x500
        fillEnd: bar.barStyle === "decibel" ? Vumo.accent.x500 : "transparent"
        glow: {
            const accent = Vumo.accent.x500;
            return bar.barStyle === "glow" ? Qt.rgba(accent.r, accent.g, accent.b, 0.9) : "transparent";
        }
    }

    NumberAnimation {
        id: move

        target: painting
        property: "level"
        duration: 0
    }
}
