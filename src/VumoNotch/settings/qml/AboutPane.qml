import QtQuick
import QtQuick.Layouts
import VumoUI
import VumoSettingsViews

// The application's name, version and edition, the welcome tour again, updates, the credits of the
// direct edition and the website's pages.
Column {
    id: pane

    // SettingsBindings and PaneFacts.
    required property QtObject settings
    required property QtObject facts
    readonly property AboutPaneModel model: AboutPaneModel {
        facts: pane.facts
    }

    width: parent ? parent.width : implicitWidth
    spacing: 14

    component CardTitle: Text {
        textFormat: Text.PlainText
        font: Vumo.type.settingsSection
        color: Vumo.stone.x400
    }

    // A borderless button drawn as its text.
    component PlainButton: Text {
        id: plain

        signal clicked

        textFormat: Text.PlainText
        font.pixelSize: 11
        color: Vumo.stone.x300
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: clicked()

        TapHandler {
            onTapped: plain.clicked()
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }

    SettingsCard {
        objectName: "identityCard"

        Item {
            width: parent.width
            implicitHeight: identity.implicitHeight + 2 * 14

            RowLayout {
                id: identity

                x: 14
                y: 14
                width: parent.width - 2 * 14
                spacing: 14

                // The application's icon: the notch on its dark ground.
                Rectangle {
                    objectName: "appIcon"
                    Layout.preferredWidth: 56
                    Layout.preferredHeight: 56
                    radius: 13
                    color: Vumo.ink.x800
                    border.width: 1
                    border.color: Vumo.ink.x600

                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 8
                        width: 30
                        height: 10
                        radius: 5
                        color: "black"
                        border.width: 1
                        border.color: Vumo.ink.x600
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    spacing: 3

                    Text {
                        objectName: "appName"
                        text: "VumoNotch"
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: Vumo.stone.x100
                    }

                    TextEdit {
                        objectName: "versionText"
                        text: pane.model.version
                        textFormat: TextEdit.PlainText
                        font: Vumo.type.settingsFootnote
                        color: Vumo.stone.x300
                        selectionColor: Vumo.accent.x500
                        selectedTextColor: Vumo.accent.on
                        readOnly: true
                        selectByMouse: true
                    }

                    Text {
                        objectName: "editionText"
                        Layout.fillWidth: true
                        text: pane.model.editionLine
                        textFormat: Text.PlainText
                        font: Vumo.type.settingsFootnote
                        color: Vumo.stone.x400
                        elide: Text.ElideRight
                    }
                }

                PlainButton {
                    objectName: "showWelcomeButton"
                    text: "Show Welcome"
                    font.weight: Font.Medium
                    color: Vumo.stone.x200
                    onClicked: pane.model.showWelcome()
                }
            }
        }
    }

    SettingsCard {
        objectName: "updatesCard"

        Item {
            width: parent.width
            implicitHeight: updates.implicitHeight + 2 * 14

            ColumnLayout {
                id: updates

                x: 14
                y: 14
                width: parent.width - 2 * 14
                spacing: 10

                CardTitle {
                    objectName: "updatesTitle"
                    text: "Updates"
                }

                RowLayout {
                    objectName: "updateControls"
                    visible: pane.model.updatesAvailable
                    Layout.fillWidth: true
                    spacing: 12

                    SmallAccentButton {
                        objectName: "checkButton"
                        text: pane.model.checkTitle
                        enabled: pane.model.canCheck
                        onClicked: pane.model.checkForUpdates()
                    }

                    Text {
                        objectName: "lastCheckedText"
                        visible: text.length > 0
                        text: pane.model.lastChecked
                        textFormat: Text.PlainText
                        font: Vumo.type.settingsFootnote
                        color: Vumo.stone.x400
                    }

                    Item {
                        Layout.fillWidth: true
                    }

                    Text {
                        objectName: "automaticLabel"
                        text: "Check automatically"
                        textFormat: Text.PlainText
                        font: Vumo.type.settingsFootnote
                        color: Vumo.stone.x300
                    }

                    // The flag lives in the updater, not in the settings store.
                    SettingsSwitch {
                        objectName: "automaticSwitch"
                        checked: pane.model.automaticallyChecks
                        onToggled: on => pane.model.automaticallyChecks = on
                    }
                }

                Text {
                    objectName: "storeUpdatesText"
                    visible: !pane.model.updatesAvailable
                    Layout.fillWidth: true
                    text: "Updates arrive through Flatpak, like any other app."
                    textFormat: Text.PlainText
                    font: Vumo.type.settingsFootnote
                    color: Vumo.stone.x400
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    SettingsCard {
        objectName: "acknowledgementsCard"
        visible: !pane.model.sandboxed

        Item {
            width: parent.width
            implicitHeight: credits.implicitHeight + 2 * 14

            ColumnLayout {
                id: credits

                x: 14
                y: 14
                width: parent.width - 2 * 14
                spacing: 10

                CardTitle {
                    text: "Acknowledgements"
                }

                Repeater {
                    model: pane.model.creditNames.length

                    RowLayout {
                        id: credit

                        required property int index
                        readonly property string link: pane.model.creditLinks[index]

                        objectName: "creditRow"
                        Layout.fillWidth: true
                        spacing: 8

                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            spacing: 1

                            Text {
                                objectName: "creditName"
                                text: pane.model.creditNames[credit.index]
                                textFormat: Text.PlainText
                                font: Vumo.type.settingsRow
                                color: Vumo.stone.x100
                            }

                            Text {
                                objectName: "creditLicence"
                                Layout.fillWidth: true
                                text: pane.model.creditLicences[credit.index]
                                textFormat: Text.PlainText
                                font: Vumo.type.settingsFootnote
                                color: Vumo.stone.x400
                                elide: Text.ElideRight
                            }
                        }

                        PlainButton {
                            objectName: "creditView"
                            visible: credit.link.length > 0
                            text: "View"
                            onClicked: Qt.openUrlExternally(credit.link)
                        }
                    }
                }
            }
        }
    }

    Row {
        objectName: "linksRow"
        leftPadding: 2
        spacing: 16

        Repeater {
            model: [
                {title: "Website", url: pane.model.website},
                {title: "Support", url: pane.model.supportPage},
                {title: "Privacy Policy", url: pane.model.privacyPage}
            ]

            PlainButton {
                required property var modelData

                objectName: "websiteLink"
                text: modelData.title
                font.weight: Font.Medium
                onClicked: Qt.openUrlExternally(modelData.url)
            }
        }
    }
}
