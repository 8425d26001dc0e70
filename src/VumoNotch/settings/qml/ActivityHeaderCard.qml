import QtQuick
import VumoUI
import VumoSettingsViews

// The first card of an activity's pane: the activity's switch and how long its pill stays. While the
// activity is off the duration cannot be changed. Both values are written by the caller.
SettingsCard {
    id: card

    property string title
    // The activity's on/off setting (not `enabled`, which would disable the card itself).
    property bool activityEnabled
    // Seconds.
    property real duration
    property real durationFrom: 0.5
    property real durationTo: 10
    signal activityEnabledToggled(bool on)
    signal durationMoved(real value)

    SettingsRow {
        objectName: "activityRow"
        label: card.title

        SettingsSwitch {
            objectName: "activitySwitch"
            checked: card.activityEnabled
            onToggled: on => card.activityEnabledToggled(on)
        }
    }

    ValueSlider {
        objectName: "durationSlider"
        label: "Duration"
        suffix: " s"
        // Durations come in fractions ("1.5 s" by default), which a whole-number reading would hide.
        reading: SettingControls.secondsText(value)
        value: card.duration
        from: card.durationFrom
        to: card.durationTo
        enabled: card.activityEnabled
        opacity: card.activityEnabled ? 1 : 0.45
        onMoved: value => card.durationMoved(value)
    }
}
