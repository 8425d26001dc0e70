import QtQuick
import VumoUI
import VumoSettingsViews

// Focus turning on and off: the activity's switch and duration and how a Focus shows; when the
// application cannot learn which mode is on, a notice says so last.
Column {
    id: pane

    required property SettingsBindings settings
    required property PaneFacts facts

    width: parent ? parent.width : implicitWidth
    spacing: 18

    ActivityHeaderCard {
        objectName: "headerCard"
        title: "Focus"
        activityEnabled: pane.settings.focusEnabled
        duration: pane.settings.focusDuration
        durationFrom: 1
        durationTo: 15
        onActivityEnabledToggled: on => pane.settings.focusEnabled = on
        onDurationMoved: value => pane.settings.focusDuration = value
    }

    SettingsCard {
        objectName: "settingsCard"

        SettingsRow {
            label: "Replace the waveform while Focus is on"

            SettingsSwitch {
                objectName: "replaceWaveformSwitch"
                checked: pane.settings.focusReplaceWaveform
                onToggled: on => pane.settings.focusReplaceWaveform = on
            }
        }

        SettingsRow {
            label: "Hide label"

            SettingsSwitch {
                objectName: "hideLabelSwitch"
                checked: pane.settings.focusHideLabel
                onToggled: on => pane.settings.focusHideLabel = on
            }
        }
    }

    UnavailableCard {
        objectName: "unavailableCard"
        visible: !pane.facts.hasRichIdentity
        title: "VumoNotch can see Focus turn on and off, but not which mode"
        detail: "The desktop only tells whether do not disturb is on, not which mode. Rather than guess, VumoNotch shows a generic Focus pill, unless a script names the mode through VumoNotch's Focus filter: then the notch shows that name."
    }
}
