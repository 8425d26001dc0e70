import QtQuick
import VumoUI

// The buddy hanging from the notch: a thread from the top edge, the character with its mood prop,
// and while a nudge is set a sign beneath. It swings like a pendulum, hops when alerted, bobs while
// music plays and tilts when tired. It never takes clicks.
Item {
    id: view

    property string buddy: "spider"
    property string customText: ""
    property string mood: "idle"
    // {symbol, text, duration}, or null for no sign.
    property var nudge: null
    property bool alert: false
    // No swing and no bob.
    property bool reduceMotion: false
    // Off while nobody sees the view: the endless swing and bob stop, so nothing ticks in the
    // background, and take up again when it is back.
    property bool active: true
    // x of the tie point; undefined ties it in the middle.
    property var anchorX: undefined

    readonly property real amplitude: canvas.swingDegrees
    readonly property real period: canvas.swingPeriod
    // Written by the swing alone: a binding here would be undone by the animation's first frame.
    property real swingAngle: 0
    // Changes animate only once the view is on screen.
    property bool shown: false

    enabled: false

    BuddyCanvas {
        id: canvas

        anchors.fill: parent
        buddy: view.buddy
        customText: view.customText
        mood: view.mood
        tieX: typeof view.anchorX === "number" ? view.anchorX : view.width / 2
        swing: view.reduceMotion ? 0 : view.swingAngle
        // The animated values start where the view's inputs are (see Component.onCompleted).
    }

    // One sweep per period from one side to the other, back and forth for ever.
    SequentialAnimation {
        id: swingAnimation

        loops: Animation.Infinite

        NumberAnimation {
            target: view
            property: "swingAngle"
            from: -view.amplitude
            to: view.amplitude
            duration: Math.round(view.period * 1000)
            easing: Vumo.easeInOut(view.period).easing
        }
        NumberAnimation {
            target: view
            property: "swingAngle"
            from: view.amplitude
            to: -view.amplitude
            duration: Math.round(view.period * 1000)
            easing: Vumo.easeInOut(view.period).easing
        }
    }

    SequentialAnimation {
        id: bobAnimation

        loops: Animation.Infinite

        NumberAnimation {
            target: canvas
            property: "bob"
            to: -3
            duration: 420
            easing: Vumo.easeInOut(0.42).easing
        }
        NumberAnimation {
            target: canvas
            property: "bob"
            to: 3
            duration: 420
            easing: Vumo.easeInOut(0.42).easing
        }
    }

    NumberAnimation {
        id: settleAnimation

        target: canvas
        property: "bob"
        to: 3
        duration: 300
        easing: Vumo.easeOut(0.3).easing
    }

    MotionAnimation {
        id: hopAnimation

        target: canvas
        property: "hop"
        motion: Vumo.motion.hover
    }
    MotionAnimation {
        id: alertAnimation

        target: canvas
        property: "alert"
        motion: Vumo.motion.hover
    }
    MotionAnimation {
        id: tiltAnimation

        target: canvas
        property: "tilt"
        motion: Vumo.motion.hover
    }
    MotionAnimation {
        id: propAnimation

        target: canvas
        property: "propProgress"
        motion: Vumo.motion.hover
    }
    MotionAnimation {
        id: signAnimation

        target: canvas
        property: "signProgress"
        motion: Vumo.motion.morph
        onFinished: if (canvas.signProgress === 0) canvas.signShown = false
    }

    // A new character swings at once with its own pendulum: a running animation keeps the values
    // it started with.
    Connections {
        target: canvas
        function onSwingChanged() {
            if (!view.shown || view.reduceMotion || !view.active)
                return
            view.swingAngle = -view.amplitude
            swingAnimation.restart()
        }
    }

    onAlertChanged: {
        if (!shown)
            return
        hopAnimation.run(alert ? -7 : 0)
        alertAnimation.run(alert ? 1 : 0)
    }

    onMoodChanged: {
        if (!shown)
            return
        tiltAnimation.run(mood === "tired" ? 9 : 0)
        if (mood !== "idle")
            canvas.propMood = mood
        propAnimation.run(mood === "idle" ? 0 : 1)
        if (reduceMotion)
            return
        if (mood === "listening") {
            settleAnimation.stop()
            if (active)
                bobAnimation.restart()
        } else {
            bobAnimation.stop()
            settleAnimation.restart()
        }
    }

    onNudgeChanged: {
        if (!shown)
            return
        if (nudge) {
            canvas.signSymbol = nudge.symbol || ""
            canvas.signText = nudge.text || ""
            canvas.signShown = true
        }
        signAnimation.run(nudge ? 1 : 0)
    }

    onActiveChanged: {
        if (!active) {
            swingAnimation.stop()
            bobAnimation.stop()
            return
        }
        if (!shown || reduceMotion)
            return
        swingAnimation.start()
        if (mood === "listening")
            bobAnimation.start()
    }

    Component.onCompleted: {
        canvas.hop = alert ? -7 : 0
        canvas.alert = alert ? 1 : 0
        canvas.tilt = mood === "tired" ? 9 : 0
        canvas.bob = 3
        canvas.propMood = mood
        canvas.propProgress = mood === "idle" ? 0 : 1
        canvas.signShown = !!nudge
        canvas.signSymbol = nudge ? nudge.symbol || "" : ""
        canvas.signText = nudge ? nudge.text || "" : ""
        canvas.signProgress = nudge ? 1 : 0
        swingAngle = -amplitude
        shown = true
        if (!reduceMotion && active)
            swingAnimation.start()
    }
}
