import QtQuick
import VumoUI
import VumoSettingsViews

// The notch's general behaviour and gesture switches, the Desk's padding and the notch-size
// corrections, cloud sync, and the geometry measured on every screen.
Column {
    id: pane

    // SettingsBindings and PaneFacts.
    required property QtObject settings
    required property QtObject facts
    readonly property GeneralPaneModel model: GeneralPaneModel {
        facts: pane.facts
    }

    width: parent ? parent.width : implicitWidth
    spacing: 18

    component SectionTitle: Text {
        textFormat: Text.PlainText
        font: Vumo.type.settingsSection
        color: Vumo.stone.x400
    }

    // A card of switches, each bound to the store's setting named by its row's `key`.
    component SwitchCard: SettingsCard {
        id: switchCard

        property var rows: []

        Repeater {
            model: switchCard.rows

            SettingsRow {
                required property var modelData

                objectName: modelData.key + "Row"
                label: modelData.label
                footnote: modelData.footnote || ""

                SettingsSwitch {
                    objectName: modelData.key + "Switch"
                    checked: pane.settings[modelData.key]
                    onToggled: on => pane.settings[modelData.key] = on
                }
            }
        }
    }

    SectionTitle {
        objectName: "behaviourTitle"
        text: "Behaviour"
    }

    SwitchCard {
        objectName: "behaviourCard"
        rows: [
            {key: "launchAtLogin", label: "Launch at login"},
            {key: "progressiveBlur", label: "Glow around the notch", footnote: "A soft shadow around the panel so it doesn't sit on the desktop as a hard black slab."},
            {key: "contrastOutline", label: "Contrast outline"},
            {key: "hapticFeedback", label: "Haptic feedback", footnote: "Linux gives no haptic feedback, so on this computer the switch changes nothing."},
            {key: "expandOnHover", label: "Expand on hover", footnote: "Opens the Desk as soon as the pointer reaches the notch."},
            {key: "preventCloseOnMouseLeave", label: "Prevent closing on mouse leave", footnote: "Keeps the Desk open while you type in it."},
            {key: "demoMode", label: "Demo mode", footnote: "Stops the notch hiding when idle. Useful for screen recordings."}
        ]
    }

    SectionTitle {
        objectName: "gesturesTitle"
        text: "Gestures"
    }

    SwitchCard {
        objectName: "gesturesCard"
        rows: [
            {key: "naturalMovement", label: "Natural movement"},
            {key: "swipeToToggleOpen", label: "Swipe to toggle open"},
            {key: "swipeToCycleActivity", label: "Swipe to cycle activity"},
            {key: "swipeToDismissActivity", label: "Swipe to dismiss activity"},
            {key: "swipeToSkipMedia", label: "Swipe to skip media"}
        ]
    }

    SectionTitle {
        objectName: "tuningTitle"
        text: "Tuning"
    }

    // The notch-size corrections rebuild the notch through the pane's model, which watches them.
    SettingsCard {
        objectName: "tuningCard"

        ValueSlider {
            objectName: "contentPaddingSlider"
            label: "Content padding"
            value: pane.settings.contentPadding
            from: 0
            to: 24
            onMoved: value => pane.settings.contentPadding = value
        }

        ValueSlider {
            objectName: "notchWidthSlider"
            label: "Notch width"
            value: pane.settings.notchWidthAdjust
            from: -20
            to: 20
            suffix: " px"
            onMoved: value => pane.settings.notchWidthAdjust = value
        }

        ValueSlider {
            objectName: "notchHeightSlider"
            label: "Notch height"
            value: pane.settings.notchHeightAdjust
            from: -20
            to: 20
            suffix: " px"
            onMoved: value => pane.settings.notchHeightAdjust = value
        }
    }

    SectionTitle {
        objectName: "syncTitle"
        text: "Cloud Database"
    }

    SyncCard {
        objectName: "syncCard"
        settings: pane.settings
        facts: pane.facts
    }

    SectionTitle {
        objectName: "geometryTitle"
        text: "Detected geometry"
    }

    SettingsCard {
        objectName: "geometryCard"

        Item {
            width: parent.width
            implicitHeight: report.implicitHeight + 2 * 12

            TextEdit {
                id: report

                objectName: "geometryReport"
                x: 12
                y: 12
                width: parent.width - 2 * 12
                text: pane.model.geometryReport
                textFormat: TextEdit.PlainText
                font: Vumo.type.numeric
                color: Vumo.stone.x300
                selectionColor: Vumo.accent.x500
                selectedTextColor: Vumo.accent.on
                wrapMode: TextEdit.Wrap
                readOnly: true
                selectByMouse: true
            }
        }
    }
}
