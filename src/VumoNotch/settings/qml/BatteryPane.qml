import QtQuick
import VumoUI
import VumoSettingsViews

// Charging and battery-level pills: the activity's switch and duration, what raises a pill, and how
// the level shows.
Column {
    id: pane

    required property SettingsBindings settings
    required property PaneFacts facts

    width: parent ? parent.width : implicitWidth
    spacing: 18

    ActivityHeaderCard {
        objectName: "headerCard"
        title: "Battery"
        activityEnabled: pane.settings.batteryEnabled
        duration: pane.settings.batteryDuration
        durationFrom: 1
        durationTo: 15
        onActivityEnabledToggled: on => pane.settings.batteryEnabled = on
        onDurationMoved: value => pane.settings.batteryDuration = value
    }

    SettingsCard {
        objectName: "settingsCard"

        SettingsRow {
            label: "Low Power Mode changes"

            SettingsSwitch {
                objectName: "lowPowerModeSwitch"
                checked: pane.settings.batteryNotifyLowPowerMode
                onToggled: on => pane.settings.batteryNotifyLowPowerMode = on
            }
        }

        SettingsRow {
            label: "Warn on low battery"

            SettingsSwitch {
                objectName: "warnLowSwitch"
                checked: pane.settings.batteryWarnLow
                onToggled: on => pane.settings.batteryWarnLow = on
            }
        }

        ThresholdSlider {
            objectName: "thresholdSlider"
            warns: pane.settings.batteryWarnLow
            value: pane.settings.batteryLowThreshold
            onMoved: value => pane.settings.batteryLowThreshold = value
        }

        SettingsRow {
            label: "Hide percentage"

            SettingsSwitch {
                objectName: "hidePercentageSwitch"
                checked: pane.settings.batteryHidePercentage
                onToggled: on => pane.settings.batteryHidePercentage = on
            }
        }
    }

    PaneFootnote {
        objectName: "footnote"
        text: "Battery only appears on real transitions — plugged in, unplugged, fully charged, or crossing the threshold. Percentage changes on their own never raise a pill."
    }
}
