import QtQuick
import VumoUI

// A number animation along one of the design's motions. run() reads the desktop's reduce-motion
// setting at every start, so a change of the setting applies to the next animation.
NumberAnimation {
    id: animation

    property var motion: Vumo.motion.hover

    function run(toValue) {
        const curve = Vumo.respectingReduceMotion(motion)
        animation.stop()
        animation.duration = curve.duration
        animation.easing = curve.easing
        animation.to = toValue
        animation.start()
    }
}
