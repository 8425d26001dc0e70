import QtQuick
import QtQuick.Controls.Basic
import VumoUI

// A continuous slider tinted with the accent.
Slider {
    id: slider

    stepSize: 0
    padding: 0
    implicitHeight: 18

    background: Rectangle {
        x: slider.leftPadding
        y: slider.topPadding + (slider.availableHeight - height) / 2
        width: slider.availableWidth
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

    handle: Rectangle {
        objectName: "sliderHandle"
        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
        y: slider.topPadding + (slider.availableHeight - height) / 2
        implicitWidth: 16
        implicitHeight: 16
        radius: 8
        color: slider.pressed ? Vumo.accent.x600 : Vumo.accent.x500
        border.width: 1
        border.color: Vumo.ink.x950
    }
}
