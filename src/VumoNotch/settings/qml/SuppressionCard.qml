import QtQuick
import VumoUI
import VumoSettingsViews

// The card that offers to replace the desktop's own volume and brightness display with the notch's.
// What its first row offers depends on the edition and on whether the key grab is allowed; the caller
// writes the setting and asks for access.
Column {
    id: card

    // The stored choice to replace the desktop's display.
    property bool checked
    // The process may intercept the keys.
    property bool canSuppress
    // The edition may replace the desktop's display (not the sandboxed one).
    property bool offered
    readonly property string offer: SettingControls.suppressionState(offered, canSuppress)
    signal toggled(bool on)
    signal requestAccess

    width: parent ? parent.width : implicitWidth
    spacing: 0

    Text {
        objectName: "suppressionHeading"
        bottomPadding: 8
        text: "System HUDs"
        font: Vumo.type.settingsSection
        color: Vumo.stone.x400
    }

    SettingsCard {
        objectName: "suppressionCard"

        SettingsRow {
            objectName: "replaceRow"
            label: "Replace the system HUD"
            footnote: card.offer === "unavailable"
                ? "In the Flatpak version, VumoNotch's HUD appears alongside the system one — the sandbox's rules don't allow replacing it."
                : card.offer === "available"
                ? "VumoNotch intercepts the volume and brightness keys and applies the change itself, so the desktop never shows its own HUD."
                : "Needs Accessibility access — VumoNotch has to intercept those keys to stop the desktop drawing over it."

            Text {
                objectName: "unavailableText"
                visible: card.offer === "unavailable"
                text: "Unavailable"
                font: Vumo.type.settingsFootnote
                color: Vumo.stone.x400
            }

            SettingsSwitch {
                objectName: "suppressionSwitch"
                visible: card.offer === "available"
                checked: card.checked
                onToggled: on => card.toggled(on)
            }

            SmallAccentButton {
                objectName: "continueButton"
                visible: card.offer === "needsAccess"
                text: "Continue…"
                onClicked: card.requestAccess()
            }
        }

        SettingsRow {
            objectName: "passThroughRow"
            visible: SettingControls.showsPassThroughRow(card.checked, card.canSuppress)
            label: "Keys with no settable volume"
            footnote: "HDMI and optical outputs have a fixed level. VumoNotch passes those keys straight through rather than swallowing them."

            Text {
                objectName: "passedThrough"
                text: "Passed through"
                font: Vumo.type.settingsFootnote
                color: Vumo.stone.x400
            }
        }
    }
}
