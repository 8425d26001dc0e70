import QtQuick
import VumoUI
import VumoSettingsViews

// The low-battery threshold of a pane, in percent. While its warning is off it keeps its value but
// cannot be moved.
ValueSlider {
    // The warning the threshold belongs to is on.
    property bool warns

    label: "Low battery threshold"
    // A battery level, so it reads as the pills show one: to the nearest percent, "20%".
    reading: SettingControls.percentText(value)
    from: 5
    to: 50
    enabled: warns
    opacity: warns ? 1 : 0.45
}
