import QtQuick
import VumoUI
import VumoSettingsViews

// The buddy that hangs from the notch: a live stage drawn with the notch's own buddy view, whether it
// hangs, who, what the custom one shows and where its line is tied. Every write has the buddies under
// the notches follow at once.
Column {
    id: pane

    // SettingsBindings and PaneFacts.
    required property QtObject settings
    required property QtObject facts

    width: parent ? parent.width : implicitWidth
    spacing: 18

    BuddyPaneModel {
        id: buddies

        objectName: "buddyModel"
        facts: pane.facts
    }

    Rectangle {
        id: stage

        objectName: "stage"
        width: pane.width
        height: 164
        radius: 16
        color: Vumo.ink.x900
        clip: true

        NotchShape {
            id: notch

            objectName: "stageNotch"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 0
            width: 180
            height: 32
            topRadius: 6
            bottomRadius: 14
            fillColor: Vumo.ink.x1000
            strokeColor: Vumo.contrastOutline
            strokeWidth: 1
        }

        NotchBuddyView {
            objectName: "stageBuddy"
            anchors.horizontalCenter: parent.horizontalCenter
            y: notch.height - 10
            width: 132
            height: 132
            buddy: pane.settings.buddyCharacter
            customText: buddies.defaultEmoji
            mood: "idle"
            reduceMotion: false
            anchorX: buddies.anchorX(pane.settings.buddySide)
            opacity: pane.settings.buddyEnabled ? 1 : 0.28
            active: pane.visible
        }
    }

    SettingsCard {
        objectName: "buddyCard"
        opacity: pane.settings.buddyEnabled ? 1 : 0.55

        SettingsRow {
            objectName: "enabledRow"
            label: "Hang a buddy off the notch"
            footnote: "Only while the notch is idle. It ducks away for activities, the drawer, drags, and fullscreen."

            SettingsSwitch {
                objectName: "enabledSwitch"
                checked: pane.settings.buddyEnabled
                onToggled: on => buddies.setEnabled(on)
            }
        }

        Item {
            objectName: "characterChooser"
            width: parent.width
            implicitHeight: chooser.implicitHeight + 2 * 11

            Column {
                id: chooser

                x: 12
                y: 11
                width: parent.width - 2 * 12
                spacing: 8

                Text {
                    text: "Who"
                    textFormat: Text.PlainText
                    font: Vumo.type.settingsRow
                    color: Vumo.stone.x100
                }

                Row {
                    id: tiles

                    width: parent.width
                    spacing: 10

                    Repeater {
                        model: buddies.characters

                        Rectangle {
                            id: tile

                            required property var modelData
                            readonly property bool selected: modelData.value === pane.settings.buddyCharacter

                            objectName: "characterTile"
                            width: (tiles.width - 3 * tiles.spacing) / 4
                            height: tileContent.implicitHeight + 2 * 10
                            radius: 12
                            color: selected ? Vumo.ink.x800 : Vumo.ink.x900
                            border.width: 1
                            border.color: selected ? Qt.alpha(Vumo.accent.x500, 0.6) : "transparent"
                            activeFocusOnTab: true
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.title
                            Accessible.onPressAction: buddies.setCharacter(modelData.value)
                            Keys.onSpacePressed: buddies.setCharacter(modelData.value)

                            Column {
                                id: tileContent

                                y: 10
                                width: parent.width
                                spacing: 6

                                Item {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: 86
                                    height: 96
                                    clip: true

                                    NotchBuddyView {
                                        anchors.centerIn: parent
                                        width: 132
                                        height: 132
                                        scale: 0.58
                                        buddy: tile.modelData.value
                                        customText: buddies.defaultEmoji
                                        mood: "idle"
                                        reduceMotion: true
                                    }
                                }

                                Text {
                                    objectName: "tileTitle"
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: tile.modelData.title
                                    textFormat: Text.PlainText
                                    font.pixelSize: 11
                                    font.weight: Font.Medium
                                    color: tile.selected ? Vumo.stone.x100 : Vumo.stone.x300
                                }

                                Text {
                                    objectName: "tileBlurb"
                                    width: parent.width - 8
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    horizontalAlignment: Text.AlignHCenter
                                    text: tile.modelData.blurb
                                    textFormat: Text.PlainText
                                    font.pixelSize: 10
                                    color: Vumo.stone.x400
                                    wrapMode: Text.Wrap
                                }
                            }

                            TapHandler {
                                onTapped: buddies.setCharacter(tile.modelData.value)
                            }
                        }
                    }
                }
            }

            SettingsHairline {}
        }

        SettingsRow {
            objectName: "emojiRow"
            visible: pane.settings.buddyCharacter === "custom"
            height: visible ? implicitHeight : 0
            label: "What to hang"
            footnote: "An emoji, or a couple of characters."

            Rectangle {
                implicitWidth: 68
                implicitHeight: emojiField.implicitHeight + 2 * 4
                radius: 8
                color: Vumo.ink.x900

                PlainTextField {
                    id: emojiField

                    objectName: "emojiField"
                    anchors.fill: parent
                    anchors.leftMargin: 4
                    anchors.rightMargin: 4
                    horizontalAlignment: TextInput.AlignHCenter
                    font.pixelSize: 20
                    value: pane.settings.buddyEmoji
                    onEdited: text => buddies.setEmoji(text)
                }
            }
        }

        SettingsRow {
            objectName: "sideRow"
            label: "Which end"
            footnote: "Where the line is tied."

            Row {
                spacing: 6

                Repeater {
                    model: buddies.sides

                    Rectangle {
                        id: sideButton

                        required property var modelData
                        readonly property bool selected: modelData.value === pane.settings.buddySide

                        objectName: "sideButton"
                        implicitWidth: sideText.implicitWidth + 2 * 10
                        implicitHeight: sideText.implicitHeight + 2 * 5
                        radius: height / 2
                        color: selected ? Vumo.accent.x500 : Vumo.ink.x800
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.title
                        Accessible.onPressAction: buddies.setSide(modelData.value)
                        Keys.onSpacePressed: buddies.setSide(modelData.value)

                        Text {
                            id: sideText

                            anchors.centerIn: parent
                            text: sideButton.modelData.title
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            font.weight: Font.Medium
                            color: sideButton.selected ? Vumo.accent.on : Vumo.stone.x200
                        }

                        TapHandler {
                            onTapped: buddies.setSide(sideButton.modelData.value)
                        }
                    }
                }
            }
        }
    }

    PaneFootnote {
        objectName: "buddyFootnote"
        text: "Drawn here rather than shipped as artwork, so it stays sharp on any display and is made of the same ink as the notch. It never takes a click: the buddy's window is transparent to the mouse, so whatever is underneath stays yours."
    }
}
