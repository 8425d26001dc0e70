import QtQuick
import VumoUI
import VumoSettingsViews

// Which of the user's shortcuts the Desk offers as buttons: the entries on the Desk with a remove
// button each, and the shortcuts listed on this computer, searchable, added with a click. Where the
// list cannot be read, or is empty, a shortcut is added by its exact name.
Column {
    id: pane

    // SettingsBindings and PaneFacts.
    required property QtObject settings
    required property QtObject facts

    width: parent ? parent.width : implicitWidth
    spacing: 18

    ShortcutsPaneModel {
        id: paneModel

        facts: pane.facts
    }

    component SectionTitle: Text {
        textFormat: Text.PlainText
        font: Vumo.type.settingsSection
        color: Vumo.stone.x400
    }

    component CardText: Text {
        textFormat: Text.PlainText
        font: Vumo.type.settingsFootnote
        color: Vumo.stone.x400
        wrapMode: Text.Wrap
    }

    component IconButton: Symbol {
        id: iconButton

        property string tip
        signal clicked

        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: tip
        Accessible.onPressAction: clicked()
        Keys.onSpacePressed: clicked()
        Keys.onReturnPressed: clicked()

        TapHandler {
            onTapped: iconButton.clicked()
        }
    }

    // A shortcut's exact name typed in, added with Return or "Add".
    component ManualEntry: Row {
        id: entry

        readonly property bool canAdd: paneModel.canAddManual(input.text)

        function add() {
            if (paneModel.addManual(input.text)) {
                input.clear();
            }
        }

        spacing: 8

        Rectangle {
            objectName: "manualField"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(160, entry.parent ? entry.parent.width - 28 - 8 - addButton.width : 200)
            height: input.implicitHeight + 2 * 5
            radius: 7
            color: Vumo.ink.x850
            border.width: 1
            border.color: input.activeFocus ? Vumo.accent.x500 : Vumo.ink.x700

            TextInput {
                id: input

                objectName: "manualInput"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: 9
                anchors.rightMargin: 9
                clip: true
                font: Vumo.type.settingsRow
                color: Vumo.stone.x100
                selectionColor: Vumo.accent.x500
                selectedTextColor: Vumo.accent.on
                selectByMouse: true
                activeFocusOnTab: true
                Accessible.role: Accessible.EditableText
                Accessible.name: "Shortcut name"
                onAccepted: entry.add()
            }

            Text {
                anchors.fill: input
                visible: input.text.length === 0
                text: "Shortcut name"
                textFormat: Text.PlainText
                font: input.font
                color: Vumo.stone.x400
                verticalAlignment: Text.AlignVCenter
            }

            TapHandler {
                onTapped: input.forceActiveFocus()
            }
        }

        SmallAccentButton {
            id: addButton

            objectName: "manualAddButton"
            anchors.verticalCenter: parent.verticalCenter
            text: "Add"
            enabled: entry.canAdd
            onClicked: entry.add()
        }
    }

    SectionTitle {
        objectName: "onDeskTitle"
        text: "On the Desk"
    }

    SettingsCard {
        objectName: "chosenCard"

        // Why a name is not taken, or not kept yet, as the Desk says it.
        CardText {
            objectName: "recordsNotice"
            visible: paneModel.notice !== ""
            width: parent.width
            padding: 14
            text: paneModel.notice
            color: Vumo.semantic.amber
        }

        CardText {
            objectName: "noneChosen"
            visible: paneModel.chosen.length === 0 && paneModel.notice === ""
            width: parent.width
            padding: 14
            text: "No shortcuts chosen yet. Pick some below."
        }

        Repeater {
            model: paneModel.chosen

            Item {
                id: chosenRow

                required property var modelData

                objectName: "chosenRow"
                width: parent ? parent.width : 0
                implicitHeight: Math.max(chosenName.implicitHeight, removeButton.implicitHeight) + 2 * 8

                Symbol {
                    x: 14 + (18 - implicitWidth) / 2
                    anchors.verticalCenter: parent.verticalCenter
                    name: chosenRow.modelData.symbol
                    size: 12
                    color: Vumo.accent.x500
                }

                Text {
                    id: chosenName

                    objectName: "chosenName"
                    x: 14 + 18 + 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: removeButton.x - 8 - x
                    text: chosenRow.modelData.name
                    textFormat: Text.PlainText
                    font: Vumo.type.settingsRow
                    color: Vumo.stone.x100
                    elide: Text.ElideRight
                }

                IconButton {
                    id: removeButton

                    objectName: "removeButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    name: "minus.circle.fill"
                    size: 13
                    color: Vumo.stone.x400
                    tip: "Remove from the Desk"
                    onClicked: paneModel.remove(chosenRow.modelData.id)
                }

                SettingsHairline {}
            }
        }
    }

    SectionTitle {
        objectName: "onComputerTitle"
        text: "On this computer"
    }

    SettingsCard {
        objectName: "availableCard"

        // Listing not possible: why, and the name typed in.
        Column {
            objectName: "unlisted"
            visible: !paneModel.listingPossible
            width: parent.width
            padding: 14
            spacing: 8

            CardText {
                objectName: "unlistedExplanation"
                width: parent.width - 2 * 14
                text: paneModel.explanation
            }

            ManualEntry {}
        }

        Item {
            objectName: "searchRow"
            visible: paneModel.listingPossible
            width: parent.width
            implicitHeight: searchInput.implicitHeight + 2 * 9

            Symbol {
                id: searchSymbol

                x: 14
                anchors.verticalCenter: parent.verticalCenter
                name: "magnifyingglass"
                size: 11
                color: Vumo.stone.x400
            }

            TextInput {
                id: searchInput

                objectName: "searchInput"
                anchors.left: searchSymbol.right
                anchors.leftMargin: 8
                anchors.right: reloadButton.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                clip: true
                font: Vumo.type.settingsRow
                color: Vumo.stone.x100
                selectionColor: Vumo.accent.x500
                selectedTextColor: Vumo.accent.on
                selectByMouse: true
                activeFocusOnTab: true
                Accessible.role: Accessible.EditableText
                Accessible.name: "Search shortcuts"
                onTextEdited: paneModel.search = text
            }

            Text {
                anchors.fill: searchInput
                visible: searchInput.text.length === 0
                text: "Search shortcuts"
                textFormat: Text.PlainText
                font: searchInput.font
                color: Vumo.stone.x400
                verticalAlignment: Text.AlignVCenter
            }

            IconButton {
                id: reloadButton

                objectName: "reloadButton"
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow.clockwise"
                size: 11
                color: Vumo.stone.x400
                tip: "Reload the list"
                onClicked: paneModel.load()
            }

            SettingsHairline {}
        }

        Row {
            objectName: "readingRow"
            visible: paneModel.listingPossible && paneModel.listState === "reading"
            padding: 14
            spacing: 8

            Symbol {
                objectName: "readingIndicator"
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow.triangle.2.circlepath"
                size: 11
                color: Vumo.stone.x400

                RotationAnimation on rotation {
                    running: parent.visible
                    from: 0
                    to: 360
                    duration: 1000
                    loops: Animation.Infinite
                }
            }

            CardText {
                text: "Reading your shortcuts…"
            }
        }

        Column {
            objectName: "nothingListed"
            visible: paneModel.listingPossible && paneModel.listState === "nothingListed"
            width: parent.width
            padding: 14
            spacing: 8

            CardText {
                objectName: "nothingListedText"
                width: parent.width - 2 * 14
                text: paneModel.nothingListed
            }

            SmallAccentButton {
                objectName: "openFolderButton"
                visible: paneModel.canOpenFolder
                text: "Open Folder"
                onClicked: paneModel.openFolder()
            }

            ManualEntry {}
        }

        Repeater {
            model: paneModel.listingPossible && paneModel.listState === "list" ? paneModel.results : []

            Item {
                id: resultRow

                required property string modelData

                objectName: "resultRow"
                width: parent ? parent.width : 0
                implicitHeight: resultName.implicitHeight + 2 * 8
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: modelData
                Accessible.onPressAction: paneModel.add(modelData)
                Keys.onSpacePressed: paneModel.add(modelData)
                Keys.onReturnPressed: paneModel.add(modelData)

                Symbol {
                    x: 14 + (18 - implicitWidth) / 2
                    anchors.verticalCenter: parent.verticalCenter
                    name: "plus.circle"
                    size: 12
                    color: Vumo.accent.x500
                }

                Text {
                    id: resultName

                    objectName: "resultName"
                    x: 14 + 18 + 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - x - 14 - 8
                    text: resultRow.modelData
                    textFormat: Text.PlainText
                    font: Vumo.type.settingsRow
                    color: Vumo.stone.x100
                    elide: Text.ElideRight
                }

                TapHandler {
                    onTapped: paneModel.add(resultRow.modelData)
                }

                SettingsHairline {}
            }
        }

        CardText {
            objectName: "nothingToOffer"
            visible: paneModel.listingPossible && paneModel.listState === "nothingToOffer"
            width: parent.width
            padding: 14
            text: paneModel.nothingToOffer
        }
    }

    PaneFootnote {
        objectName: "syncFootnote"
        text: "Shortcuts you add here sync to your other computers."
    }
}
