import QtQuick
import VumoUI
import VumoSettingsViews

// A captioned row of equal tiles, one per option, each a small drawing of its value above its title.
// The tile whose value equals `current` is marked; a click reports the tile's value, and the caller
// writes the setting, which comes back through `current`.
Item {
    id: picker

    property string label
    property var current
    // [{value, title}], left to right; the values are distinct.
    property var options: []
    // Draws one option; its root item is given the option's value as `value`.
    property Component preview
    signal picked(var value)

    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    implicitHeight: stack.implicitHeight + 2 * 10

    Column {
        id: stack

        x: 12
        y: 10
        width: picker.width - 2 * 12
        spacing: 8

        Text {
            objectName: "pickerCaption"
            text: picker.label
            textFormat: Text.PlainText
            font: Vumo.type.settingsRow
            color: Vumo.stone.x100
        }

        Row {
            id: tiles

            readonly property real tileWidth: picker.options.length > 0
                ? (width - spacing * (picker.options.length - 1)) / picker.options.length : 0

            width: parent.width
            spacing: 8

            Repeater {
                model: picker.options

                Column {
                    id: tile

                    required property var modelData
                    readonly property bool selected: modelData.value === picker.current

                    objectName: "pickerTile"
                    width: tiles.tileWidth
                    spacing: 5

                    Rectangle {
                        id: well

                        objectName: "pickerWell"
                        width: parent.width
                        height: 30
                        radius: 7
                        color: "black"

                        Loader {
                            id: drawing

                            anchors.fill: parent
                            sourceComponent: picker.preview
                        }

                        Binding {
                            target: drawing.item
                            property: "value"
                            value: tile.modelData.value
                            when: drawing.item !== null
                        }

                        // The stroke is centred on the well's outline, as a path stroked over it would be.
                        Rectangle {
                            objectName: "pickerStroke"
                            readonly property real line: tile.selected ? 1.5 : 1

                            x: -line / 2
                            y: -line / 2
                            width: well.width + line
                            height: well.height + line
                            radius: 7 + line / 2
                            color: "transparent"
                            border.width: line
                            border.color: tile.selected ? Vumo.accent.x500 : Vumo.ink.x700
                        }
                    }

                    Text {
                        objectName: "pickerTitle"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: tile.modelData.title
                        textFormat: Text.PlainText
                        font.pixelSize: 10
                        font.weight: tile.selected ? Font.DemiBold : Font.Normal
                        color: tile.selected ? Vumo.stone.x100 : Vumo.stone.x400
                        elide: Text.ElideRight
                    }

                    TapHandler {
                        onTapped: picker.picked(tile.modelData.value)
                    }
                }
            }
        }
    }

    SettingsHairline {
        objectName: "hairline"
    }
}
