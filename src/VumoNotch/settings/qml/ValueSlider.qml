import QtQuick
import QtQuick.Layouts
import VumoUI
import VumoSettingsViews

// A labelled slider of a card that shows its value as a whole number with a unit. It only reports
// what the user drags to; the caller writes the setting, which comes back through `value`.
Item {
    id: control

    property string label
    property real value
    property real from: 0
    property real to: 1
    // Follows the number in the value text ("12 px"); may be empty.
    property string suffix
    // The value text; a slider may read its value its own way.
    property string reading: SettingControls.valueText(value, suffix)
    signal moved(real value)

    width: parent ? parent.width : implicitWidth
    implicitWidth: 240
    implicitHeight: stack.implicitHeight + 2 * 9

    Column {
        id: stack

        x: 12
        y: 9
        width: control.width - 2 * 12
        spacing: 6

        RowLayout {
            width: parent.width
            spacing: 8

            Text {
                objectName: "sliderLabel"
                Layout.fillWidth: true
                text: control.label
                textFormat: Text.PlainText
                font: Vumo.type.settingsRow
                color: Vumo.stone.x100
                elide: Text.ElideRight
            }

            Rectangle {
                objectName: "valueCapsule"
                implicitWidth: reading.implicitWidth + 2 * 8
                implicitHeight: reading.implicitHeight + 2 * 3
                radius: height / 2
                color: Vumo.ink.x800

                Text {
                    id: reading

                    objectName: "valueText"
                    anchors.centerIn: parent
                    text: control.reading
                    font: Vumo.type.numeric
                    color: Vumo.stone.x200
                }
            }
        }

        SettingsSlider {
            objectName: "slider"
            width: parent.width
            from: control.from
            to: control.to
            value: control.value
            onMoved: position => control.moved(position)
        }
    }

    SettingsHairline {
        objectName: "hairline"
    }
}
