import QtQuick
import VumoUI
import VumoSettingsViews

// Mirroring the phone's live activities: the permission it lacks first, at most one, then its switch
// and duration, the notice about the capture's recording indicator, and what shows up at all.
Column {
    id: pane

    // SettingsBindings and PaneFacts.
    required property QtObject settings
    required property QtObject facts
    readonly property bool accessibilityGranted: facts.accessibilityGranted
    readonly property bool screenRecordingGranted: facts.screenRecordingGranted

    width: parent ? parent.width : implicitWidth
    spacing: 18

    PermissionNeededCard {
        objectName: "permissionCard"
        visible: !pane.accessibilityGranted || !pane.screenRecordingGranted
        permission: pane.accessibilityGranted ? "screenRecording" : "accessibility"
        onRequest: pane.accessibilityGranted ? pane.facts.requestScreenRecording()
                                             : pane.facts.requestAccessibility()
    }

    // The switch's changes start or stop the capture through the facts, which watch the setting.
    ActivityHeaderCard {
        objectName: "headerCard"
        title: "iPhone Activities"
        activityEnabled: pane.settings.mirroredActivitiesEnabled
        duration: pane.settings.mirroredActivityDuration
        durationFrom: 1
        durationTo: 30
        enabled: pane.accessibilityGranted
        opacity: pane.accessibilityGranted ? 1 : 0.45
        onActivityEnabledToggled: on => pane.settings.mirroredActivitiesEnabled = on
        onDurationMoved: value => pane.settings.mirroredActivityDuration = value
    }

    UnavailableCard {
        objectName: "recordingNotice"
        title: "While an activity is showing, the desktop marks the screen as recorded"
        detail: "There is no API that reports what a live activity says — the desktop gives apps its name and nothing else — so VumoNotch reads the pixels of the one already in your top bar. That needs a capture stream, and the system shows its recording indicator whenever one is open. VumoNotch opens it only while an activity is on screen, and closes it the moment the activity ends."
    }

    Text {
        objectName: "pageFootnote"
        width: Math.min(pane.width, 430)
        text: "Only iPhone activities appear here, and only while your iPhone is nearby and signed into the same Apple Account. Clicking the pill opens the full card — that one is drawn by the desktop, not by VumoNotch."
        textFormat: Text.PlainText
        font: Vumo.type.settingsFootnote
        color: Vumo.stone.x400
        wrapMode: Text.Wrap
    }
}
