import QtQuick
import VumoUI
import VumoSettingsViews
import VumoNotch

// The apps the Desk's Quick Apps widget offers, in their order, above the installed apps to add
// from. Everything it shows and does goes through its model; each showing makes a new one.
Column {
    id: pane

    // SettingsBindings and PaneFacts.
    required property QtObject settings
    required property QtObject facts

    width: parent ? parent.width : implicitWidth
    spacing: 18

    QuickAppsPaneModel {
        id: paneModel

        objectName: "quickAppsModel"
        facts: pane.facts
    }

    component SectionTitle: Text {
        textFormat: Text.PlainText
        font: Vumo.type.settingsSection
        color: Vumo.stone.x400
    }

    component CardNote: Text {
        width: parent ? parent.width : implicitWidth
        padding: 14
        textFormat: Text.PlainText
        font: Vumo.type.settingsFootnote
        color: Vumo.stone.x400
        wrapMode: Text.Wrap
    }

    // An up or down arrow; a disabled one ignores clicks.
    component Arrow: Item {
        id: arrow

        property string symbol
        signal clicked

        implicitWidth: 14
        implicitHeight: 11
        Accessible.role: Accessible.Button
        Accessible.name: symbol === "chevron.up" ? "Move up" : "Move down"
        Accessible.onPressAction: if (enabled) clicked()

        Symbol {
            anchors.centerIn: parent
            name: arrow.symbol
            size: 8
            font.weight: Font.DemiBold
            color: arrow.enabled ? Vumo.stone.x300 : Vumo.ink.x600
        }

        TapHandler {
            onTapped: arrow.clicked()
        }
    }

    component AppIcon: PictureItem {
        implicitWidth: 20
        implicitHeight: 20
        width: 20
        height: 20
    }

    SectionTitle {
        objectName: "chosenTitle"
        text: "On the Desk"
    }

    SettingsCard {
        objectName: "chosenCard"

        CardNote {
            objectName: "noneChosen"
            visible: paneModel.chosen.count === 0
            text: "No apps chosen yet. Pick some below."
        }

        Repeater {
            model: paneModel.chosen

            Item {
                id: chosenRow

                required property int index
                required property string name
                required property var icon
                required property bool hasIcon
                required property bool missing

                objectName: "chosenRow"
                width: parent.width
                implicitHeight: Math.max(chosenLine.implicitHeight, 24) + 2 * 7

                Row {
                    id: chosenLine

                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 2 * 14
                    spacing: 10

                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 1

                        Arrow {
                            objectName: "moveUp"
                            symbol: "chevron.up"
                            enabled: chosenRow.index > 0
                            onClicked: paneModel.move(chosenRow.index, chosenRow.index - 1)
                        }
                        Arrow {
                            objectName: "moveDown"
                            symbol: "chevron.down"
                            enabled: chosenRow.index < paneModel.chosen.count - 1
                            onClicked: paneModel.move(chosenRow.index, chosenRow.index + 1)
                        }
                    }

                    AppIcon {
                        objectName: "chosenIcon"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: chosenRow.hasIcon
                        image: chosenRow.icon
                    }

                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: chosenLine.width - x - removeButton.width - chosenLine.spacing - 8
                        spacing: 0

                        Text {
                            objectName: "chosenName"
                            width: parent.width
                            text: chosenRow.name
                            textFormat: Text.PlainText
                            font: Vumo.type.settingsRow
                            color: Vumo.stone.x100
                            elide: Text.ElideRight
                        }
                        Text {
                            objectName: "notInstalled"
                            visible: chosenRow.missing
                            text: "Not installed on this computer"
                            textFormat: Text.PlainText
                            font: Vumo.type.settingsFootnote
                            color: Vumo.semantic.amber
                        }
                    }
                }

                Symbol {
                    id: removeButton

                    objectName: "removeButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    name: "minus.circle.fill"
                    size: 13
                    color: Vumo.stone.x400
                    Accessible.role: Accessible.Button
                    Accessible.name: "Remove " + chosenRow.name
                    Accessible.onPressAction: paneModel.remove(chosenRow.index)

                    TapHandler {
                        onTapped: paneModel.remove(chosenRow.index)
                    }
                }

                SettingsHairline {}
            }
        }
    }

    SectionTitle {
        objectName: "installedTitle"
        text: "Installed apps"
    }

    SettingsCard {
        objectName: "installedCard"

        Item {
            objectName: "searchRow"
            width: parent.width
            implicitHeight: Math.max(searchField.implicitHeight, chooseButton.implicitHeight) + 2 * 9

            Symbol {
                id: magnifier

                x: 14
                anchors.verticalCenter: parent.verticalCenter
                name: "magnifyingglass"
                size: 11
                color: Vumo.stone.x400
            }

            PlainTextField {
                id: searchField

                objectName: "searchField"
                anchors.left: magnifier.right
                anchors.leftMargin: 8
                anchors.right: chooseButton.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                placeholder: "Search apps"
                font: Vumo.type.settingsRow
                value: paneModel.search
                onEdited: text => paneModel.search = text
            }

            Text {
                id: chooseButton

                objectName: "chooseButton"
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                text: "Choose…"
                textFormat: Text.PlainText
                font: Vumo.type.settingsFootnote
                color: Vumo.accent.x500
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.onPressAction: paneModel.chooseManually()

                TapHandler {
                    onTapped: paneModel.chooseManually()
                }
            }

            SettingsHairline {}
        }

        Item {
            objectName: "loadingRow"
            visible: paneModel.loading
            width: parent.width
            implicitHeight: visible ? loadingLine.implicitHeight + 2 * 14 : 0

            Row {
                id: loadingLine

                x: 14
                y: 14
                spacing: 8

                // A small spinner: an arc turning for as long as the scan runs.
                Item {
                    id: spinner

                    width: 12
                    height: 12
                    anchors.verticalCenter: parent.verticalCenter

                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: "transparent"
                        border.width: 2
                        border.color: Vumo.ink.x700
                    }
                    Rectangle {
                        width: 4
                        height: 4
                        radius: 2
                        x: (parent.width - width) / 2
                        color: Vumo.stone.x300
                    }

                    RotationAnimator on rotation {
                        from: 0
                        to: 360
                        duration: 900
                        loops: Animation.Infinite
                        running: paneModel.loading && pane.visible
                    }
                }

                Text {
                    objectName: "loadingText"
                    text: "Looking for apps…"
                    textFormat: Text.PlainText
                    font: Vumo.type.settingsFootnote
                    color: Vumo.stone.x400
                }
            }
        }

        Repeater {
            model: paneModel.loading ? null : paneModel.results

            Item {
                id: resultRow

                required property int index
                required property string name
                required property var icon
                required property bool hasIcon

                objectName: "resultRow"
                width: parent.width
                implicitHeight: 24 + 2 * 7
                Accessible.role: Accessible.Button
                Accessible.name: "Add " + name
                Accessible.onPressAction: paneModel.add(index)

                Row {
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10

                    AppIcon {
                        objectName: "resultIcon"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: resultRow.hasIcon
                        image: resultRow.icon
                    }

                    Text {
                        objectName: "resultName"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, resultRow.width - 2 * 14 - 60)
                        text: resultRow.name
                        textFormat: Text.PlainText
                        font: Vumo.type.settingsRow
                        color: Vumo.stone.x100
                        elide: Text.ElideRight
                    }
                }

                Symbol {
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    name: "plus.circle"
                    size: 12
                    color: Vumo.accent.x500
                }

                TapHandler {
                    onTapped: paneModel.add(resultRow.index)
                }

                SettingsHairline {}
            }
        }

        CardNote {
            objectName: "nothingOffered"
            visible: !paneModel.loading && paneModel.results.count === 0
            text: paneModel.emptyText
        }
    }

    PaneFootnote {
        objectName: "quickAppsFootnote"
        text: "Quick Apps stay on this computer — the apps you have installed differ from machine to machine, so syncing them would show broken tiles on the other one."
    }
}
