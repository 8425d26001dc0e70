import QtQuick
import VumoUI
import VumoSettingsViews

// Keep-awake, shown as the idle service has it and switched through it, the duration it takes the
// next time it starts, and the two screen-lock settings.
Column {
    id: pane

    // SettingsBindings and PaneFacts.
    required property QtObject settings
    required property QtObject facts

    width: parent ? parent.width : implicitWidth
    spacing: 18

    component SectionTitle: Text {
        textFormat: Text.PlainText
        font: Vumo.type.settingsSection
        color: Vumo.stone.x400
    }

    component PageFootnote: Text {
        width: Math.min(pane.width, 430)
        textFormat: Text.PlainText
        font: Vumo.type.settingsFootnote
        color: Vumo.stone.x400
        wrapMode: Text.Wrap
    }

    SectionTitle {
        objectName: "keepAwakeTitle"
        text: "Keep awake"
    }

    SettingsCard {
        objectName: "keepAwakeCard"

        SettingsRow {
            objectName: "keepAwakeRow"
            label: pane.facts.keepAwakeLabel
            footnote: pane.facts.keepAwakeFootnote

            // Shows the service; a click asks it to switch and writes nothing.
            SettingsSwitch {
                objectName: "keepAwakeSwitch"
                checked: pane.facts.keepingAwake
                onToggled: pane.facts.toggleKeepAwake()
            }
        }

        Column {
            objectName: "durationChooser"
            width: parent.width
            padding: 0
            topPadding: 11
            bottomPadding: 11
            leftPadding: 14
            rightPadding: 14
            spacing: 8

            Text {
                text: "For how long"
                textFormat: Text.PlainText
                font: Vumo.type.settingsRow
                color: Vumo.stone.x100
            }

            Row {
                spacing: 6

                Repeater {
                    model: [
                        {value: "indefinite", title: "Until I turn it off"},
                        {value: "thirtyMinutes", title: "30 minutes"},
                        {value: "oneHour", title: "1 hour"},
                        {value: "twoHours", title: "2 hours"}
                    ]

                    // Stores the duration only: a running keep-awake keeps its end.
                    Rectangle {
                        id: chip

                        required property var modelData
                        readonly property bool selected: modelData.value === pane.settings.keepAwakeDuration

                        objectName: "durationChip"
                        implicitWidth: chipText.implicitWidth + 2 * 10
                        implicitHeight: chipText.implicitHeight + 2 * 5
                        radius: height / 2
                        color: selected ? Vumo.accent.x500 : Vumo.ink.x800
                        border.width: activeFocus ? 1 : 0
                        border.color: Vumo.stone.x100
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.title
                        Accessible.onPressAction: choose()
                        Keys.onSpacePressed: choose()
                        Keys.onReturnPressed: choose()

                        function choose() {
                            pane.settings.keepAwakeDuration = modelData.value;
                        }

                        Text {
                            id: chipText

                            anchors.centerIn: parent
                            text: chip.modelData.title
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            font.weight: Font.Medium
                            color: chip.selected ? Vumo.accent.on : Vumo.stone.x200
                        }

                        TapHandler {
                            onTapped: chip.choose()
                        }
                    }
                }
            }
        }
    }

    PageFootnote {
        objectName: "keepAwakeFootnote"
        text: "It's a real power assertion — the same idle inhibitor the desktop's own video players take, and released the moment VumoNotch quits. Also on the notch's right-click menu."
    }

    SectionTitle {
        objectName: "screenLockTitle"
        text: "Screen lock"
    }

    SettingsCard {
        objectName: "lockCard"

        SettingsRow {
            objectName: "greetRow"
            label: "Greet me when I unlock"
            footnote: "A brief pill when you come back. Nothing is shown while locking — a notification drawn onto a screen that's going dark is worth nothing and can leak what you were doing."

            SettingsSwitch {
                objectName: "greetSwitch"
                checked: pane.settings.showLockActivity
                onToggled: on => pane.settings.showLockActivity = on
            }
        }

        SettingsRow {
            objectName: "lockSoundRow"
            label: "Play a sound on lock and unlock"
            footnote: "Off by default — a computer that chirps every time you step away gets old."

            SettingsSwitch {
                objectName: "lockSoundSwitch"
                checked: pane.settings.lockSoundsEnabled
                onToggled: on => pane.settings.lockSoundsEnabled = on
            }
        }
    }

    PageFootnote {
        objectName: "lockFootnote"
        text: "Lock-screen widgets and a screen-saver surface are not built yet — the desktop has no supported way for an app to draw on the real lock screen, so those need their own screen-saver program."
    }
}
