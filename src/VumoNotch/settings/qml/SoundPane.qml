import QtQuick
import VumoUI
import VumoSettingsViews

// The volume pill's page: whether it shows and for how long, its bar's style and speed, a percentage
// or the bar, the output's name, and the card that replaces the desktop's own volume display.
Column {
    id: pane

    // SettingsBindings and PaneFacts, given by the root view.
    property QtObject settings
    property QtObject facts

    width: parent ? parent.width : implicitWidth
    spacing: 18

    ActivityHeaderCard {
        objectName: "headerCard"
        title: "Sound"
        activityEnabled: pane.settings.soundEnabled
        duration: pane.settings.soundDuration
        onActivityEnabledToggled: on => pane.settings.soundEnabled = on
        onDurationMoved: value => pane.settings.soundDuration = value
    }

    LevelPillStyleCard {
        objectName: "styleCard"
        barOptions: [{value: "white", title: "White"}, {value: "accent", title: "Accent"},
                     {value: "decibel", title: "Decibel"}]
        barStyle: pane.settings.soundBarStyle
        speed: pane.settings.soundSpeed
        showPercentage: pane.settings.soundShowPercentage
        onBarStylePicked: value => pane.settings.soundBarStyle = value
        onSpeedPicked: value => pane.settings.soundSpeed = value
        onShowPercentageToggled: on => pane.settings.soundShowPercentage = on

        SettingsRow {
            objectName: "hideLabelRow"
            label: "Hide device name"

            SettingsSwitch {
                objectName: "hideLabelSwitch"
                checked: pane.settings.soundHideLabel
                onToggled: on => pane.settings.soundHideLabel = on
            }
        }
    }

    SuppressionCard {
        checked: pane.settings.suppressSystemHUD
        canSuppress: pane.facts.canSuppress
        offered: pane.facts.suppressionOffered
        onToggled: on => pane.facts.setReplacesSystemHUDs(on)
        onRequestAccess: pane.facts.requestAccessibility()
    }
}
