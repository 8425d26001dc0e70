import QtQuick
import VumoUI
import VumoSettingsViews

// The clipboard history: on or off, how many clips it keeps and whether it outlives the application,
// what it never records, and a button that empties it. Nothing dims while the history is off.
Column {
    id: pane

    // SettingsBindings and PaneFacts.
    required property QtObject settings
    required property QtObject facts

    width: parent ? parent.width : implicitWidth
    spacing: 18

    ClipboardPaneModel {
        id: paneModel

        facts: pane.facts
    }

    component PrivacyText: Text {
        width: parent ? parent.width - 14 - 8 : 0
        textFormat: Text.PlainText
        font: Vumo.type.settingsFootnote
        color: Vumo.stone.x300
        wrapMode: Text.Wrap
    }

    SettingsCard {
        objectName: "historyCard"

        SettingsRow {
            objectName: "rememberRow"
            label: "Remember what you copy"
            footnote: "Recent clips appear on the Desk. Click one to put it back on the clipboard."

            SettingsSwitch {
                objectName: "rememberSwitch"
                checked: pane.settings.clipboardEnabled
                onToggled: on => pane.settings.clipboardEnabled = on
            }
        }

        ValueSlider {
            objectName: "keepAtMostSlider"
            label: "Keep at most"
            suffix: " clips"
            from: 5
            to: 200
            value: pane.settings.clipboardMaxItems
            onMoved: value => pane.settings.clipboardMaxItems = value
        }

        SettingsRow {
            objectName: "persistRow"
            label: "Keep history after quitting"
            footnote: pane.settings.clipboardPersists
                      ? "History is written to disk and survives a restart."
                      : "History lives in memory only and is gone when VumoNotch quits."

            SettingsSwitch {
                objectName: "persistSwitch"
                checked: pane.settings.clipboardPersists
                onToggled: on => paneModel.setPersists(on)
            }
        }
    }

    Text {
        objectName: "privacyTitle"
        text: "Privacy"
        textFormat: Text.PlainText
        font: Vumo.type.settingsSection
        color: Vumo.stone.x400
    }

    SettingsCard {
        objectName: "privacyCard"

        Column {
            width: parent.width
            padding: 14
            spacing: 7

            Row {
                width: parent.width - 2 * 14
                spacing: 8

                Symbol {
                    width: 14
                    name: "lock.fill"
                    size: 11
                    color: Vumo.stone.x400
                }

                PrivacyText {
                    objectName: "privacyLine"
                    text: "Passwords are never recorded. Password managers mark what they copy as concealed, and VumoNotch skips anything so marked."
                }
            }

            Row {
                width: parent.width - 2 * 14
                spacing: 8

                Symbol {
                    width: 14
                    name: "desktopcomputer"
                    size: 11
                    color: Vumo.stone.x400
                }

                PrivacyText {
                    objectName: "privacyLine"
                    text: "History stays on this computer. It is never synced to the cloud or to your other computers."
                }
            }

            Row {
                width: parent.width - 2 * 14
                spacing: 8

                Symbol {
                    width: 14
                    name: "trash"
                    size: 11
                    color: Vumo.stone.x400
                }

                PrivacyText {
                    objectName: "privacyLine"
                    text: "Clearing the list deletes any copied images from disk too, not just the rows."
                }
            }
        }
    }

    SmallAccentButton {
        objectName: "clearHistoryButton"
        text: "Clear history now"
        onClicked: paneModel.clearHistory()
    }
}
