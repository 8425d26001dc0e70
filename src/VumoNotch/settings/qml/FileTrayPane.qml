import QtQuick
import VumoUI
import VumoSettingsViews

// How the notch takes files in and lets them go: copy or move on the way in and out, how many items
// the shelf keeps, and which file actions split the notch during a drag, with the formats document
// conversion writes.
Column {
    id: pane

    required property SettingsBindings settings
    required property PaneFacts facts

    width: parent ? parent.width : implicitWidth
    spacing: 18

    FileTrayPaneModel {
        id: paneModel

        facts: pane.facts
    }

    component SectionTitle: Text {
        textFormat: Text.PlainText
        font: Vumo.type.settingsSection
        color: Vumo.stone.x400
    }

    component CardFootnote: Item {
        property alias text: label.text
        property alias color: label.color

        width: parent ? parent.width : implicitWidth
        implicitHeight: label.implicitHeight + 10

        Text {
            id: label

            objectName: "cardFootnote"
            x: 14
            width: parent.width - 2 * 14
            textFormat: Text.PlainText
            font: Vumo.type.settingsFootnote
            wrapMode: Text.Wrap
        }
    }

    SectionTitle {
        text: "Dropping in"
    }

    SettingsCard {
        objectName: "dropCard"

        SettingsPicker {
            objectName: "dropPicker"
            label: "When you drop a file on the notch"
            selection: paneModel.dropMode
            onPicked: mode => paneModel.pickDropMode(mode)
        }

        CardFootnote {
            objectName: "dropFootnote"
            text: paneModel.dropFootnote
            color: paneModel.dropWarns ? Vumo.semantic.amber : Vumo.stone.x400
        }
    }

    SectionTitle {
        text: "Dragging out"
    }

    SettingsCard {
        objectName: "dragOutCard"

        SettingsPicker {
            objectName: "dragOutPicker"
            label: "When you drag an item off the shelf"
            selection: paneModel.dragOutMode
            onPicked: mode => paneModel.pickDragOutMode(mode)
        }

        CardFootnote {
            objectName: "dragOutFootnote"
            text: paneModel.dragOutFootnote
            color: Vumo.stone.x400
        }
    }

    SectionTitle {
        text: "Shelf"
    }

    SettingsCard {
        objectName: "shelfCard"

        ValueSlider {
            objectName: "keepSlider"
            label: "Keep at most"
            from: 5
            to: 200
            suffix: " files"
            value: pane.settings.trayMaxItems
            onMoved: value => pane.settings.trayMaxItems = value
        }
    }

    PaneFootnote {
        objectName: "shelfFootnote"
        text: "The tray is local to this computer and isn't synced — its files are large and its paths mean nothing on another machine."
    }

    SectionTitle {
        text: "Drop actions"
    }

    SettingsCard {
        objectName: "lanesCard"

        SettingsRow {
            objectName: "lanesRow"
            label: "Split the notch into actions"
            footnote: "Hold a file over the notch and it divides into lanes — compress, convert, zip. Drop anywhere else to just add it to the tray."

            SettingsSwitch {
                objectName: "lanesSwitch"
                checked: paneModel.pipelinesEnabled
                onToggled: on => paneModel.setPipelinesEnabled(on)
            }
        }

        // One row per lane for the pane's life: rows made afresh on each change would lose the
        // keyboard's focus.
        Repeater {
            model: paneModel.lanes.length

            delegate: Item {
                id: laneRow

                required property int index
                readonly property var modelData: paneModel.lanes[index]

                objectName: "lane_" + modelData.id
                width: parent ? parent.width : implicitWidth
                implicitHeight: Math.max(laneName.implicitHeight, laneSwitch.implicitHeight) + 2 * 7
                opacity: paneModel.pipelinesEnabled ? 1 : 0.45
                enabled: paneModel.pipelinesEnabled

                Row {
                    x: 14
                    width: parent.width - 2 * 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10

                    Symbol {
                        objectName: "laneSymbol"
                        width: 18
                        anchors.verticalCenter: parent.verticalCenter
                        name: laneRow.modelData.symbol
                        size: 12
                        color: laneRow.modelData.on ? Vumo.accent.x500 : Vumo.stone.x400
                    }

                    Text {
                        id: laneName

                        objectName: "laneName"
                        width: parent.width - 18 - laneSwitch.width - 2 * 10
                        anchors.verticalCenter: parent.verticalCenter
                        text: laneRow.modelData.name
                        textFormat: Text.PlainText
                        font: Vumo.type.settingsRow
                        color: Vumo.stone.x100
                        elide: Text.ElideRight
                    }

                    SettingsSwitch {
                        id: laneSwitch

                        objectName: "laneSwitch"
                        anchors.verticalCenter: parent.verticalCenter
                        checked: laneRow.modelData.on
                        onToggled: on => paneModel.setOn(laneRow.modelData.id, on)
                    }
                }

                SettingsHairline {}
            }
        }

        PreviewPicker {
            objectName: "pdfTargetPicker"
            visible: paneModel.showsDocumentTargets
            label: "A PDF becomes"
            current: pane.settings.documentPDFTarget
            options: paneModel.pdfTargets
            preview: formatChip
            onPicked: value => pane.settings.documentPDFTarget = value
        }

        PreviewPicker {
            objectName: "textTargetPicker"
            visible: paneModel.showsDocumentTargets
            label: "Any other document becomes"
            current: pane.settings.documentTextTarget
            options: paneModel.textTargets
            preview: formatChip
            onPicked: value => pane.settings.documentTextTarget = value
        }
    }

    PaneFootnote {
        objectName: "lanesFootnote"
        text: "Only lanes that suit the files you're dragging appear — you won't see “Compress” for a text file. Results land in the tray with an undo. Converting a document keeps its text and formatting; pictures and tables don't survive the trip."
    }

    Component {
        id: formatChip

        Item {
            property var value

            Text {
                objectName: "formatChip"
                anchors.centerIn: parent
                text: paneModel.formatChip(parent.value ? parent.value : "")
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.Medium
                font.family: "monospace"
                color: Vumo.stone.x300
            }
        }
    }
}
