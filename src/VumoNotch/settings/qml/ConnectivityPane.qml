import QtQuick
import VumoUI
import VumoSettingsViews

// Bluetooth devices connecting, with their battery levels. Without Bluetooth access the pane asks for
// it first and its cards wait, dimmed, with the stored settings kept as they are.
Column {
    id: pane

    required property SettingsBindings settings
    required property PaneFacts facts
    readonly property bool granted: facts.bluetoothPermission === "granted"

    width: parent ? parent.width : implicitWidth
    spacing: 18

    PermissionNeededCard {
        objectName: "permissionCard"
        visible: !pane.granted
        permission: "bluetooth"
        onRequest: pane.facts.requestBluetoothPermission()
    }

    ActivityHeaderCard {
        objectName: "headerCard"
        title: "Connectivity"
        activityEnabled: pane.settings.connectivityEnabled
        duration: pane.settings.connectivityDuration
        durationFrom: 1
        durationTo: 15
        enabled: pane.granted
        opacity: pane.granted ? 1 : 0.45
        onActivityEnabledToggled: on => pane.settings.connectivityEnabled = on
        onDurationMoved: value => pane.settings.connectivityDuration = value
    }

    SettingsCard {
        objectName: "settingsCard"
        enabled: pane.granted
        opacity: pane.granted ? 1 : 0.45

        SettingsRow {
            label: "Warn on device low battery"

            SettingsSwitch {
                objectName: "warnLowSwitch"
                checked: pane.settings.connectivityWarnLow
                onToggled: on => pane.settings.connectivityWarnLow = on
            }
        }

        ThresholdSlider {
            objectName: "thresholdSlider"
            warns: pane.settings.connectivityWarnLow
            value: pane.settings.connectivityLowThreshold
            onMoved: value => pane.settings.connectivityLowThreshold = value
        }
    }

    PaneFootnote {
        objectName: "footnote"
        text: "Battery levels come from an undocumented part of the system. When a device doesn't report one, VumoNotch shows nothing rather than guessing."
    }
}
