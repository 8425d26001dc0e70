import QtQuick
import VumoUI
import VumoSettingsViews

// The buddy's reminders, each with its text, interval, preview and switch, the two rules about when
// it stays quiet, and the pomodoro clock with its live state and lengths.
Column {
    id: pane

    // SettingsBindings and PaneFacts.
    required property QtObject settings
    required property QtObject facts

    width: parent ? parent.width : implicitWidth
    spacing: 18

    RemindersPaneModel {
        id: reminders

        objectName: "remindersModel"
        facts: pane.facts
    }

    component SectionTitle: Text {
        textFormat: Text.PlainText
        font: Vumo.type.settingsSection
        color: Vumo.stone.x400
    }

    SectionTitle {
        objectName: "nudgesTitle"
        text: "Nudges"
    }

    SettingsCard {
        objectName: "nudgesCard"
        opacity: pane.settings.remindersEnabled ? 1 : 0.55

        SettingsRow {
            objectName: "remindersRow"
            label: "Let the buddy remind me"
            footnote: "It comes down with a sign, waits a few seconds, and goes back up."

            SettingsSwitch {
                objectName: "remindersSwitch"
                checked: pane.settings.remindersEnabled
                onToggled: on => pane.settings.remindersEnabled = on
            }
        }

        Repeater {
            model: reminders.kinds

            Item {
                id: reminderRow

                required property var modelData
                required property int index
                readonly property var stored: reminders.reminders[index]

                objectName: "reminderRow"
                width: parent.width
                // The slider's own padding and hairline close the row.
                implicitHeight: rowStack.implicitHeight + 9

                Column {
                    id: rowStack

                    x: 12
                    y: 9
                    width: parent.width - 2 * 12
                    spacing: 8

                    Row {
                        width: parent.width
                        spacing: 9

                        Symbol {
                            width: 14
                            anchors.verticalCenter: parent.verticalCenter
                            name: reminderRow.modelData.symbol
                            size: 11
                            color: Vumo.accent.x500
                        }

                        PlainTextField {
                            objectName: "reminderText"
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 14 - previewButton.width - reminderSwitch.width - 3 * parent.spacing
                            font: Vumo.type.settingsRow
                            color: Vumo.stone.x100
                            value: reminderRow.stored.text
                            onEdited: text => reminders.setText(reminderRow.modelData.kind, text)
                        }

                        Rectangle {
                            id: previewButton

                            objectName: "previewButton"
                            anchors.verticalCenter: parent.verticalCenter
                            implicitWidth: previewText.implicitWidth + 2 * 8
                            implicitHeight: previewText.implicitHeight + 2 * 4
                            width: implicitWidth
                            height: implicitHeight
                            radius: height / 2
                            color: Vumo.ink.x800
                            activeFocusOnTab: true
                            Accessible.role: Accessible.Button
                            Accessible.name: "Preview"
                            Accessible.onPressAction: reminders.preview(reminderRow.modelData.kind)
                            Keys.onSpacePressed: reminders.preview(reminderRow.modelData.kind)

                            Text {
                                id: previewText

                                anchors.centerIn: parent
                                text: "Preview"
                                textFormat: Text.PlainText
                                font.pixelSize: 10
                                font.weight: Font.Medium
                                color: Vumo.stone.x300
                            }

                            TapHandler {
                                onTapped: reminders.preview(reminderRow.modelData.kind)
                            }
                        }

                        SettingsSwitch {
                            id: reminderSwitch

                            objectName: "reminderSwitch"
                            anchors.verticalCenter: parent.verticalCenter
                            checked: reminderRow.stored.on
                            onToggled: on => reminders.setOn(reminderRow.modelData.kind, on)
                        }
                    }

                    ValueSlider {
                        objectName: "everySlider"
                        x: -12
                        width: parent.width + 2 * 12
                        label: "Every"
                        from: 5
                        to: 180
                        suffix: " min"
                        value: reminderRow.stored.minutes
                        opacity: reminderRow.stored.on ? 1 : 0.5
                        onMoved: value => reminders.setMinutes(reminderRow.modelData.kind, value)
                    }
                }
            }
        }
    }

    SettingsCard {
        objectName: "rulesCard"

        SettingsRow {
            objectName: "focusRow"
            label: "Stay quiet during a Focus"
            footnote: "A Focus is you telling the whole desktop not now. This honours it."

            SettingsSwitch {
                objectName: "focusSwitch"
                checked: pane.settings.remindersPauseInFocus
                onToggled: on => pane.settings.remindersPauseInFocus = on
            }
        }

        ValueSlider {
            objectName: "awaySlider"
            label: "Treat me as away after"
            from: 1
            to: 30
            suffix: " min"
            value: pane.settings.awayAfterMinutes
            onMoved: value => pane.settings.awayAfterMinutes = value
        }
    }

    PaneFootnote {
        objectName: "nudgesFootnote"
        width: pane.width
        text: "Nothing piles up while you're away or locked — reminders start a fresh interval when you come back, so lunch doesn't cost you six signs at once."
    }

    SectionTitle {
        objectName: "pomodoroTitle"
        topPadding: 6
        text: "Pomodoro"
    }

    SettingsCard {
        objectName: "pomodoroCard"

        SettingsRow {
            objectName: "pomodoroRow"
            label: reminders.pomodoroTitle
            footnote: reminders.pomodoroFootnote

            SmallAccentButton {
                objectName: "pomodoroButton"
                text: reminders.pomodoroRunning ? "Stop" : "Start"
                onClicked: reminders.startOrStop()
            }
        }

        ValueSlider {
            objectName: "workSlider"
            label: "Focus block"
            from: 5
            to: 60
            suffix: " min"
            value: pane.settings.pomodoroWorkMinutes
            onMoved: value => pane.settings.pomodoroWorkMinutes = value
        }
        ValueSlider {
            objectName: "shortBreakSlider"
            label: "Short break"
            from: 1
            to: 20
            suffix: " min"
            value: pane.settings.pomodoroShortBreakMinutes
            onMoved: value => pane.settings.pomodoroShortBreakMinutes = value
        }
        ValueSlider {
            objectName: "longBreakSlider"
            label: "Long break"
            from: 5
            to: 45
            suffix: " min"
            value: pane.settings.pomodoroLongBreakMinutes
            onMoved: value => pane.settings.pomodoroLongBreakMinutes = value
        }
        ValueSlider {
            objectName: "blocksSlider"
            label: "Blocks before a long break"
            from: 2
            to: 8
            suffix: ""
            value: pane.settings.pomodoroBlocksPerSet
            onMoved: value => pane.settings.pomodoroBlocksPerSet = value
        }
    }

    PaneFootnote {
        objectName: "pomodoroFootnote"
        width: pane.width
        text: "Start and stop it from the notch's menu too — right-click the notch. That menu is also where the clock is a number."
    }
}
