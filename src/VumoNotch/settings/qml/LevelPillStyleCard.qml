import QtQuick
import VumoUI
import VumoSettingsViews

// The style card of the volume and brightness panes: the level bar's style and speed, drawn as the
// pill draws them, and whether the pill shows a percentage instead of its bar. Rows given to it follow
// these. The pane writes each value.
SettingsCard {
    id: card

    // [{value, title}] of the bar styles this pane offers.
    property var barOptions: []
    property string barStyle
    property string speed
    property bool showPercentage
    signal barStylePicked(string value)
    signal speedPicked(string value)
    signal showPercentageToggled(bool on)

    PreviewPicker {
        objectName: "barPicker"
        label: "Bar"
        current: card.barStyle
        options: card.barOptions
        preview: Component {
            BarPreview {}
        }
        onPicked: value => card.barStylePicked(value)
    }

    PreviewPicker {
        objectName: "speedPicker"
        label: "Speed"
        current: card.speed
        options: [{value: "smooth", title: "Smooth"}, {value: "fast", title: "Fast"},
                  {value: "instant", title: "Instant"}]
        preview: Component {
            SpeedPreview {}
        }
        onPicked: value => card.speedPicked(value)
    }

    SettingsRow {
        objectName: "percentageRow"
        label: "Show percentage"

        SettingsSwitch {
            objectName: "percentageSwitch"
            checked: card.showPercentage
            onToggled: on => card.showPercentageToggled(on)
        }
    }
}
