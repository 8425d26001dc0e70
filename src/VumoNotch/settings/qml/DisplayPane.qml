import QtQuick
import VumoUI
import VumoSettingsViews

// The brightness pill's page: whether it shows and for how long, its bar's style and speed, a
// percentage or the bar, and the card that replaces the desktop's own brightness display. Where the
// display's brightness cannot be read, it says so, and the pill's own cards are greyed and inert.
Column {
    id: pane

    // SettingsBindings and PaneFacts, given by the root view.
    property QtObject settings
    property QtObject facts
    readonly property bool available: facts.brightnessAvailable

    width: parent ? parent.width : implicitWidth
    spacing: 18

    UnavailableCard {
        objectName: "unavailableCard"
        visible: !pane.available
        title: "Brightness isn't readable on this computer"
        detail: "VumoNotch reads the built-in display's brightness through the kernel's backlight interface. It isn't responding here, so the Display HUD is off."
    }

    ActivityHeaderCard {
        objectName: "headerCard"
        enabled: pane.available
        opacity: pane.available ? 1 : 0.45
        title: "Display"
        activityEnabled: pane.settings.displayEnabled
        duration: pane.settings.displayDuration
        onActivityEnabledToggled: on => pane.settings.displayEnabled = on
        onDurationMoved: value => pane.settings.displayDuration = value
    }

    LevelPillStyleCard {
        objectName: "styleCard"
        enabled: pane.available
        opacity: pane.available ? 1 : 0.45
        barOptions: [{value: "white", title: "White"}, {value: "accent", title: "Accent"},
                     {value: "glow", title: "Glow"}]
        barStyle: pane.settings.displayBarStyle
        speed: pane.settings.displaySpeed
        showPercentage: pane.settings.displayShowPercentage
        onBarStylePicked: value => pane.settings.displayBarStyle = value
        onSpeedPicked: value => pane.settings.displaySpeed = value
        onShowPercentageToggled: on => pane.settings.displayShowPercentage = on
    }

    Text {
        objectName: "footnote"
        width: Math.min(pane.width, 430)
        text: "On more than one display VumoNotch reports the built-in panel's brightness, which is why the HUD says “Built-in Display”."
        textFormat: Text.PlainText
        font: Vumo.type.settingsFootnote
        color: Vumo.stone.x400
        wrapMode: Text.Wrap
    }

    SuppressionCard {
        checked: pane.settings.suppressSystemHUD
        canSuppress: pane.facts.canSuppress
        offered: pane.facts.suppressionOffered
        onToggled: on => pane.facts.setReplacesSystemHUDs(on)
        onRequestAccess: pane.facts.requestAccessibility()
    }
}
