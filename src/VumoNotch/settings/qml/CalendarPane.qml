import QtQuick
import VumoUI
import VumoSettingsViews

// Which calendars feed the notch, the days and kinds of events that are loaded, when an event is
// announced and what a click on it does. Asks for calendar access first when there is none.
Column {
    id: pane

    // SettingsBindings and PaneFacts.
    required property QtObject settings
    required property QtObject facts

    width: parent ? parent.width : implicitWidth
    spacing: 18

    CalendarPaneModel {
        id: paneModel

        facts: pane.facts
    }

    component SectionTitle: Text {
        textFormat: Text.PlainText
        font: Vumo.type.settingsSection
        color: Vumo.stone.x400
    }

    // A borderless button of accent text.
    component TextButton: Text {
        id: button

        signal clicked

        textFormat: Text.PlainText
        font: Vumo.type.settingsFootnote
        color: Vumo.accent.x500
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: clicked()
        Keys.onSpacePressed: clicked()
        Keys.onReturnPressed: clicked()

        TapHandler {
            onTapped: button.clicked()
        }
    }

    SettingsCard {
        objectName: "accessCard"
        visible: paneModel.showsAccessCard

        Column {
            width: parent.width
            padding: 14
            spacing: 8

            Text {
                objectName: "accessMessage"
                width: parent.width - 2 * 14
                text: paneModel.accessMessage
                textFormat: Text.PlainText
                font: Vumo.type.settingsRow
                color: Vumo.stone.x100
                wrapMode: Text.Wrap
            }

            SmallAccentButton {
                objectName: "accessButton"
                text: paneModel.accessButton
                onClicked: paneModel.pressAccessButton()
            }
        }
    }

    SectionTitle {
        objectName: "calendarsTitle"
        text: "Calendars"
    }

    SettingsCard {
        objectName: "calendarCard"

        Item {
            width: parent.width
            implicitHeight: buttons.implicitHeight + 2 * 10

            Row {
                id: buttons

                x: 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10

                TextButton {
                    objectName: "selectAllButton"
                    text: "Select All"
                    onClicked: paneModel.selectAll()
                }

                TextButton {
                    objectName: "clearButton"
                    text: "Clear"
                    onClicked: paneModel.clear()
                }
            }

            TextButton {
                objectName: "refreshButton"
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                text: "Refresh now"
                onClicked: paneModel.refreshNow()
            }
        }

        Repeater {
            model: paneModel.calendars

            Item {
                id: row

                required property var modelData

                objectName: "calendarRow"
                width: parent ? parent.width : 0
                implicitHeight: Math.max(title.implicitHeight, toggle.implicitHeight) + 2 * 7

                Rectangle {
                    objectName: "calendarSwatch"
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: 9
                    height: 9
                    radius: 4.5
                    color: row.modelData.color
                }

                Text {
                    id: title

                    objectName: "calendarTitle"
                    x: 14 + 9 + 9
                    anchors.verticalCenter: parent.verticalCenter
                    width: toggle.x - 8 - x
                    text: row.modelData.title
                    textFormat: Text.PlainText
                    font: Vumo.type.settingsRow
                    color: Vumo.stone.x100
                    elide: Text.ElideRight
                }

                SettingsSwitch {
                    id: toggle

                    objectName: "calendarSwitch"
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    checked: row.modelData.visible
                    Accessible.name: row.modelData.title
                    onToggled: on => paneModel.setVisible(row.modelData.id, on)
                }

                SettingsHairline {}
            }
        }
    }

    SectionTitle {
        objectName: "eventsTitle"
        text: "Events"
    }

    SettingsCard {
        objectName: "eventsCard"

        SettingsRow {
            label: "Show today's past events"

            SettingsSwitch {
                objectName: "pastEventsSwitch"
                checked: pane.settings.showPastEventsToday
                onToggled: on => pane.settings.showPastEventsToday = on
            }
        }

        SettingsRow {
            label: "Show all-day events"

            SettingsSwitch {
                objectName: "allDaySwitch"
                checked: pane.settings.showAllDayEvents
                onToggled: on => pane.settings.showAllDayEvents = on
            }
        }

        SettingsRow {
            label: "Show multi-day events"

            SettingsSwitch {
                objectName: "multiDaySwitch"
                checked: pane.settings.showMultiDayEvents
                onToggled: on => pane.settings.showMultiDayEvents = on
            }
        }

        ValueSlider {
            objectName: "daysBehindSlider"
            label: "Days behind"
            suffix: " days"
            from: 0
            to: 30
            value: pane.settings.calendarDaysBehind
            onMoved: value => pane.settings.calendarDaysBehind = value
        }

        ValueSlider {
            objectName: "daysAheadSlider"
            label: "Days ahead"
            suffix: " days"
            from: 1
            to: 30
            value: pane.settings.calendarDaysAhead
            onMoved: value => pane.settings.calendarDaysAhead = value
        }
    }

    SectionTitle {
        objectName: "activityTitle"
        text: "Activity"
    }

    SettingsCard {
        objectName: "activityCard"

        ValueSlider {
            objectName: "leadSlider"
            label: "Notify before"
            suffix: " min"
            from: 0
            to: 60
            value: pane.settings.calendarLeadMinutes
            onMoved: value => pane.settings.calendarLeadMinutes = value
        }

        SettingsRow {
            label: "Dismiss when the event ends"

            SettingsSwitch {
                objectName: "dismissSwitch"
                checked: pane.settings.dismissAtEventEnd
                onToggled: on => pane.settings.dismissAtEventEnd = on
            }
        }

        SettingsRow {
            label: "Detect meeting links"
            footnote: "Clicking an event opens the Zoom, Meet or Teams link instead of your calendar app."

            SettingsSwitch {
                objectName: "meetingLinksSwitch"
                checked: pane.settings.detectMeetingLinks
                onToggled: on => pane.settings.detectMeetingLinks = on
            }
        }
    }

    Text {
        objectName: "lastRefreshed"
        visible: paneModel.lastRefreshed.length > 0
        text: paneModel.lastRefreshed
        textFormat: Text.PlainText
        font: Vumo.type.settingsFootnote
        color: Vumo.stone.x400
    }
}
