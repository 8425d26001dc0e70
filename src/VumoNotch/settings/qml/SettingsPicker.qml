import QtQuick
import QtQuick.Layouts
import VumoUI
import VumoSettingsViews

// A labelled choice between "Copy" and "Move". Pressing a tile reports its mode, also when it is
// already the selection; the caller writes it.
Item {
    id: picker

    property string label
    // The selected mode's raw value, "copy" or "move".
    property string selection
    signal picked(string mode)

    width: parent ? parent.width : implicitWidth
    implicitWidth: 2 * 14 + Math.max(labelText.implicitWidth, tiles.implicitWidth)
    implicitHeight: 12 + stack.implicitHeight + 4

    Column {
        id: stack

        x: 14
        y: 12
        width: picker.width - 2 * 14
        spacing: 8

        Text {
            id: labelText

            objectName: "pickerLabel"
            width: parent.width
            text: picker.label
            textFormat: Text.PlainText
            font: Vumo.type.settingsRow
            color: Vumo.stone.x100
            elide: Text.ElideRight
        }

        RowLayout {
            id: tiles

            width: parent.width
            spacing: 8

            Repeater {
                model: SettingControls.trayDropModes()

                delegate: Rectangle {
                    id: tile

                    required property var modelData
                    readonly property bool selected: modelData.mode === picker.selection
                    readonly property color content: selected ? Vumo.accent.on : Vumo.stone.x200

                    objectName: "pickerTile_" + modelData.mode
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: tileText.implicitHeight + 2 * 7
                    radius: 8
                    color: selected ? Vumo.accent.x500 : Vumo.ink.x800
                    activeFocusOnTab: true
                    border.width: activeFocus ? 1 : 0
                    border.color: Vumo.stone.x100
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.title
                    Keys.onSpacePressed: picker.picked(modelData.mode)
                    Keys.onReturnPressed: picker.picked(modelData.mode)

                    Column {
                        id: tileText

                        x: 11
                        y: 7
                        width: tile.width - 2 * 11
                        spacing: 1

                        Text {
                            width: parent.width
                            text: tile.modelData.title
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: tile.content
                            elide: Text.ElideRight
                        }

                        Text {
                            width: parent.width
                            text: tile.modelData.subtitle
                            textFormat: Text.PlainText
                            font.pixelSize: 10
                            color: tile.content
                            opacity: 0.75
                            elide: Text.ElideRight
                        }
                    }

                    TapHandler {
                        onTapped: picker.picked(tile.modelData.mode)
                    }
                }
            }
        }
    }
}
