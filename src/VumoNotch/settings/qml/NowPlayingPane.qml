import QtQuick
import VumoUI
import VumoSettingsViews

// The now-playing pill and the look of the Desk's media widget, and a notice when the now-playing
// source reads only the players it knows directly.
Column {
    id: pane

    // SettingsBindings and PaneFacts.
    required property QtObject settings
    required property QtObject facts

    width: parent ? parent.width : implicitWidth
    spacing: 18

    SettingsCard {
        objectName: "nowPlayingCard"

        SettingsRow {
            objectName: "nowPlayingRow"
            label: "Now Playing"

            SettingsSwitch {
                objectName: "nowPlayingSwitch"
                checked: pane.settings.nowPlayingEnabled
                onToggled: on => pane.settings.nowPlayingEnabled = on
            }
        }

        ValueSlider {
            objectName: "idleDurationSlider"
            label: "Idle duration"
            suffix: " s"
            from: 1
            to: 30
            value: pane.settings.nowPlayingIdleDuration
            onMoved: value => pane.settings.nowPlayingIdleDuration = value
        }
    }

    SettingsCard {
        objectName: "lookCard"

        PreviewPicker {
            objectName: "layoutPicker"
            label: "Player layout"
            current: pane.settings.mediaWidgetStyle
            options: [
                {value: "stacked", title: "Stacked"},
                {value: "compact", title: "Compact"},
                {value: "artwork", title: "Artwork"},
                {value: "minimal", title: "Minimal"}
            ]
            preview: Component { MediaLayoutPreview {} }
            onPicked: value => pane.settings.mediaWidgetStyle = value
        }

        PreviewPicker {
            objectName: "barPicker"
            label: "Progress bar"
            current: pane.settings.nowPlayingBarStyle
            options: [
                {value: "monochrome", title: "Monochrome"},
                {value: "colored", title: "Artwork"},
                {value: "gradient", title: "Gradient"}
            ]
            preview: Component { MediaBarPreview {} }
            onPicked: value => pane.settings.nowPlayingBarStyle = value
        }

        SettingsRow {
            objectName: "peekRow"
            label: "Peek when the track changes"

            SettingsSwitch {
                objectName: "peekSwitch"
                checked: pane.settings.nowPlayingPeekOnChange
                onToggled: on => pane.settings.nowPlayingPeekOnChange = on
            }
        }

        SettingsRow {
            objectName: "artworkFlipRow"
            label: "Disable artwork flip"

            SettingsSwitch {
                objectName: "artworkFlipSwitch"
                checked: pane.settings.nowPlayingDisableArtworkFlip
                onToggled: on => pane.settings.nowPlayingDisableArtworkFlip = on
            }
        }

        SettingsRow {
            objectName: "hideInFrontRow"
            label: "Hide while the playing app is in front"
            footnote: "Useful if you already have the player on screen."

            SettingsSwitch {
                objectName: "hideInFrontSwitch"
                checked: pane.settings.nowPlayingHideWhileSourceActive
                onToggled: on => pane.settings.nowPlayingHideWhileSourceActive = on
            }
        }
    }

    UnavailableCard {
        objectName: "fallbackCard"
        visible: !pane.facts.isUniversal
        title: "Running in fallback mode"
        detail: "VumoNotch's media helper isn't responding, so it can't read what your players are playing. Nothing will appear until it's back."
    }
}
