import QtQuick
import VumoUI
import VumoSettingsViews

// The Desk's widgets: a scaled preview of the row the drawer packs, with what will not fit; the list
// of widgets to switch on and put in order; and the selected widget's width.
Column {
    id: pane

    required property SettingsBindings settings
    required property PaneFacts facts

    width: parent ? parent.width : implicitWidth
    spacing: 18

    RudaPaneModel {
        id: desk

        facts: pane.facts
    }

    component SectionTitle: Text {
        textFormat: Text.PlainText
        font: Vumo.type.settingsSection
        color: Vumo.stone.x400
    }

    component MoveArrow: Item {
        id: arrow

        property string symbol
        signal pressed

        implicitWidth: 14
        implicitHeight: 11
        Accessible.role: Accessible.Button
        Accessible.name: symbol

        Symbol {
            anchors.centerIn: parent
            name: arrow.symbol
            size: 8
            font.weight: Font.DemiBold
            color: arrow.enabled ? Vumo.stone.x300 : Vumo.ink.x600
        }

        TapHandler {
            onTapped: arrow.pressed()
        }
    }

    Column {
        objectName: "preview"
        width: pane.width
        spacing: 8

        SectionTitle {
            text: "Preview"
        }

        Item {
            width: parent.width
            height: 84

            Rectangle {
                objectName: "previewBody"
                anchors.fill: parent
                radius: 10
                color: "black"
            }

            Text {
                objectName: "previewEmpty"
                visible: desk.tiles.length === 0
                anchors.fill: parent
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: "No widgets enabled"
                textFormat: Text.PlainText
                font.pixelSize: 10
                color: Vumo.stone.x400
            }

            Row {
                objectName: "previewTiles"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 16
                spacing: 4

                Repeater {
                    model: desk.tiles

                    delegate: Rectangle {
                        id: tile

                        required property var modelData
                        readonly property color content: modelData.selected ? Vumo.accent.x500 : Vumo.stone.x300

                        objectName: "tile_" + modelData.id
                        width: modelData.width
                        height: 56
                        radius: 6
                        color: Vumo.ink.x850
                        border.width: 1
                        border.color: modelData.selected ? Qt.rgba(Vumo.accent.x500.r, Vumo.accent.x500.g, Vumo.accent.x500.b, 0.7) : "transparent"
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.name

                        Column {
                            anchors.centerIn: parent
                            width: parent.width
                            spacing: 3

                            Symbol {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: tile.modelData.symbol
                                size: 11
                                color: tile.content
                            }

                            Text {
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: tile.modelData.name
                                textFormat: Text.PlainText
                                font.pixelSize: 8
                                font.weight: Font.Medium
                                color: tile.content
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }

                        TapHandler {
                            onTapped: desk.select(tile.modelData.id)
                        }
                    }
                }
            }

            NotchShape {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 74
                height: 13
                topRadius: 3
                bottomRadius: 7
                fillColor: Vumo.ink.x1000
            }
        }

        Row {
            objectName: "previewWarning"
            visible: desk.warning.length > 0
            width: parent.width
            spacing: 5

            Symbol {
                name: "exclamationmark.triangle"
                size: 11
                color: Vumo.semantic.amber
            }

            Text {
                objectName: "warningText"
                width: parent.width - 16
                text: desk.warning
                textFormat: Text.PlainText
                font: Vumo.type.settingsFootnote
                color: Vumo.semantic.amber
                wrapMode: Text.Wrap
            }
        }
    }

    SectionTitle {
        text: "Widgets"
    }

    SettingsCard {
        objectName: "widgetsCard"

        // One row per place in the list for the pane's life: rows made afresh on each change would lose
        // the keyboard's focus.
        Repeater {
            model: desk.rows.length

            delegate: Item {
                id: row

                required property int index
                readonly property var modelData: desk.rows[index]

                objectName: "row_" + modelData.id
                width: parent ? parent.width : implicitWidth
                implicitHeight: 28 + 2 * 8

                Rectangle {
                    anchors.fill: parent
                    visible: row.modelData.selected
                    color: Vumo.accent.tint
                    opacity: 0.5
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: desk.select(row.modelData.id)
                }

                Row {
                    x: 12
                    width: parent.width - 2 * 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 11

                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 1

                        MoveArrow {
                            objectName: "moveUp"
                            symbol: "chevron.up"
                            enabled: row.modelData.canMoveUp
                            onPressed: desk.move(row.modelData.index, -1)
                        }

                        MoveArrow {
                            objectName: "moveDown"
                            symbol: "chevron.down"
                            enabled: row.modelData.canMoveDown
                            onPressed: desk.move(row.modelData.index, 1)
                        }
                    }

                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 28
                        height: 28
                        radius: 7
                        color: row.modelData.enabled ? Vumo.accent.tint : Vumo.ink.x800

                        Symbol {
                            anchors.centerIn: parent
                            name: row.modelData.symbol
                            size: 12
                            color: row.modelData.enabled ? Vumo.accent.x500 : Vumo.stone.x400
                        }
                    }

                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 14 - 28 - widgetSwitch.width - 3 * 11
                        spacing: 1

                        Text {
                            objectName: "rowTitle"
                            width: parent.width
                            text: row.modelData.name
                            textFormat: Text.PlainText
                            font: Vumo.type.settingsRow
                            color: Vumo.stone.x100
                            elide: Text.ElideRight
                        }

                        Text {
                            objectName: "rowSubtitle"
                            text: row.modelData.cells + " cells"
                            textFormat: Text.PlainText
                            font: Vumo.type.settingsFootnote
                            color: Vumo.stone.x400
                        }
                    }

                    SettingsSwitch {
                        id: widgetSwitch

                        objectName: "widgetSwitch"
                        anchors.verticalCenter: parent.verticalCenter
                        checked: row.modelData.enabled
                        onToggled: on => desk.setEnabled(row.modelData.id, on)
                    }
                }

                SettingsHairline {}
            }
        }
    }

    Column {
        objectName: "widthCard"
        visible: desk.hasWidthCard
        width: pane.width
        spacing: 8

        SectionTitle {
            objectName: "widthTitle"
            text: desk.widthTitle
        }

        SettingsCard {
            ValueSlider {
                objectName: "widthSlider"
                label: "Width"
                from: desk.widthFrom
                to: desk.widthTo
                suffix: " cells"
                value: desk.widthValue
                onMoved: value => desk.setWidth(value)
            }
        }

        Text {
            objectName: "widthFootnote"
            width: Math.min(parent.width, 430)
            text: desk.widthFootnote
            textFormat: Text.PlainText
            font: Vumo.type.settingsFootnote
            color: Vumo.stone.x400
            wrapMode: Text.Wrap
        }
    }
}
