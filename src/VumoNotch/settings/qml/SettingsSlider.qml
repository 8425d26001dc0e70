import QtQuick
import VumoUI

// A continuous slider tinted with the accent. It shows `value` and never sets it: a press or a drag
// reports each new value through `moved`, and the owner's setting, once written, moves the handle.
// While the pointer holds it, the handle follows the pointer. Left and Right step by a hundredth.
Item {
    id: slider

    property real from: 0
    property real to: 1
    property real value: 0
    readonly property bool pressed: press.pressed
    // The value under the pointer while it holds the slider.
    property real held: value
    readonly property real shown: pressed ? held : value
    // Where the handle stands, from 0 at the left end to 1 at the right.
    readonly property real visualPosition: to > from ? Math.max(0, Math.min(1, (shown - from) / (to - from))) : 0
    signal moved(real value)

    implicitHeight: 18
    activeFocusOnTab: true
    Accessible.role: Accessible.Slider
    Keys.onLeftPressed: step(-1)
    Keys.onRightPressed: step(1)

    function step(direction) {
        if (enabled) {
            moved(Math.max(from, Math.min(to, value + direction * (to - from) / 100)));
        }
    }

    function moveTo(x) {
        const span = width - handle.width;
        const position = span > 0 ? Math.max(0, Math.min(1, (x - handle.width / 2) / span)) : 0;
        held = from + position * (to - from);
        moved(held);
    }

    Rectangle {
        id: track

        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 4
        radius: 2
        color: Vumo.ink.x600

        Rectangle {
            objectName: "sliderFill"
            width: slider.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: Vumo.accent.x500
        }
    }

    Rectangle {
        id: handle

        objectName: "sliderHandle"
        x: slider.visualPosition * (slider.width - width)
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16
        radius: 8
        color: slider.pressed ? Vumo.accent.x600 : Vumo.accent.x500
        border.width: slider.activeFocus ? 2 : 1
        border.color: slider.activeFocus ? Vumo.stone.x200 : Vumo.ink.x950
    }

    MouseArea {
        id: press

        anchors.fill: parent
        enabled: slider.enabled
        preventStealing: true
        onPressed: mouse => { slider.forceActiveFocus(); slider.moveTo(mouse.x); }
        onPositionChanged: mouse => { if (pressed) slider.moveTo(mouse.x); }
    }
}
