import QtQuick
import QtQuick.Layouts
import VumoUI
import VumoSettingsViews

// Cloud sync: the switch that takes effect at the next launch, and the coordinator's state in one
// line with its dot, the notes on why changes may arrive late or are not kept, and the store's error.
SettingsCard {
    id: card

    // SettingsBindings and PaneFacts.
    required property QtObject settings
    required property QtObject facts
    readonly property SyncCardModel model: SyncCardModel {
        facts: card.facts
    }

    component Footnote: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        font: Vumo.type.settingsFootnote
        color: Vumo.stone.x400
        wrapMode: Text.Wrap
    }

    component SelectableFootnote: TextEdit {
        Layout.fillWidth: true
        textFormat: TextEdit.PlainText
        font: Vumo.type.settingsFootnote
        color: Vumo.stone.x400
        selectionColor: Vumo.accent.x500
        selectedTextColor: Vumo.accent.on
        wrapMode: TextEdit.Wrap
        readOnly: true
        selectByMouse: true
    }

    SettingsRow {
        objectName: "syncRow"
        label: card.model.switchLabel
        footnote: card.model.switchFootnote

        SettingsSwitch {
            objectName: "syncSwitch"
            checked: card.settings.syncEnabled
            onToggled: on => card.settings.syncEnabled = on
        }
    }

    Item {
        objectName: "syncStatusLine"
        width: parent.width
        implicitHeight: line.implicitHeight + 2 * 11

        RowLayout {
            id: line

            x: 14
            y: 11
            width: parent.width - 2 * 14
            spacing: 8

            Rectangle {
                objectName: "syncDot"
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 5
                width: 7
                height: 7
                radius: 3.5
                color: card.model.unavailable ? Vumo.semantic.amber : Vumo.semantic.sage
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 3

                Text {
                    objectName: "syncSummary"
                    Layout.fillWidth: true
                    text: card.model.summary
                    textFormat: Text.PlainText
                    font: Vumo.type.settingsRow
                    color: Vumo.stone.x100
                }

                // The store was refused: nothing typed anywhere is kept, and the reason can be copied.
                ColumnLayout {
                    objectName: "notSaved"
                    Layout.fillWidth: true
                    visible: card.model.notSavedReason.length > 0
                    spacing: 2

                    Footnote {
                        objectName: "notSavedNote"
                        color: Vumo.semantic.amber
                        text: card.model.notSavedText
                    }

                    SelectableFootnote {
                        objectName: "notSavedReason"
                        text: card.model.notSavedReason
                    }
                }

                Footnote {
                    objectName: "localOnlyNote"
                    visible: card.model.localOnlyNote
                    text: card.model.localOnlyText
                }

                // No database address: where it goes and how the password reaches the keyring.
                ColumnLayout {
                    objectName: "setUp"
                    Layout.fillWidth: true
                    visible: card.model.setUpNote
                    spacing: 2

                    Footnote {
                        objectName: "setUpNote"
                        text: card.model.setUpText
                    }

                    SelectableFootnote {
                        objectName: "keyringCommand"
                        text: card.model.keyringCommand
                    }
                }

                Footnote {
                    objectName: "pushPendingNote"
                    visible: card.model.pushPendingNote
                    text: card.model.pushPendingText
                }

                ColumnLayout {
                    objectName: "pushFailure"
                    Layout.fillWidth: true
                    visible: card.model.pushFailureNote
                    spacing: 2

                    Footnote {
                        objectName: "pushFailureNote"
                        color: Vumo.semantic.amber
                        text: card.model.pushFailedText
                    }

                    SelectableFootnote {
                        objectName: "pushFailureMessage"
                        visible: text.length > 0
                        text: card.model.pushFailure
                    }
                }

                // A long error is cut after four lines.
                Item {
                    objectName: "syncError"
                    Layout.fillWidth: true
                    visible: card.model.errorText.length > 0
                    implicitHeight: errorText.lineCount > 4 ? errorText.implicitHeight / errorText.lineCount * 4
                                                            : errorText.implicitHeight
                    clip: true

                    SelectableFootnote {
                        id: errorText

                        objectName: "syncErrorText"
                        width: parent.width
                        text: card.model.errorText
                    }
                }
            }

            // Every click starts another check; the line follows the coordinator.
            Text {
                objectName: "checkNowButton"
                Layout.alignment: Qt.AlignTop
                Layout.leftMargin: 8
                text: "Check now"
                textFormat: Text.PlainText
                font: Vumo.type.settingsFootnote
                color: Vumo.accent.x500
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.onPressAction: card.model.checkNow()

                TapHandler {
                    onTapped: card.model.checkNow()
                }
            }
        }
    }
}
