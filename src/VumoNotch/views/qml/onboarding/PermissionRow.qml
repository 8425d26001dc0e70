import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import VumoUI
import VumoNotch

// One permission on the onboarding page: what it is, what it gives or what goes without it, and the
// one thing to do about it now.
Rectangle {
    id: row

    // A row of OnboardingPage.rows.
    property var entry
    readonly property bool granted: entry.state === "granted"

    signal requested
    signal openSettings

    implicitHeight: content.implicitHeight + 26
    radius: 11
    color: Vumo.ink.x850
    border.width: 1
    border.color: Vumo.ink.x700

    RowLayout {
        id: content

        x: 13
        y: 13
        width: row.width - 26
        spacing: 13

        Rectangle {
            id: tile

            objectName: "iconTile"
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            radius: 8
            color: row.granted ? Vumo.accent.tint : Vumo.ink.x800

            Symbol {
                anchors.centerIn: parent
                name: row.entry.symbol
                size: 14
                font.weight: Font.Medium
                color: row.granted ? Vumo.accent.x500 : Vumo.stone.x400
            }
        }

        Column {
            Layout.fillWidth: true
            spacing: 2

            Text {
                width: parent.width
                text: row.entry.title
                font: T.rowTitle
                color: Vumo.stone.x100
                elide: Text.ElideRight
            }

            Text {
                objectName: "explanation"
                width: parent.width
                text: row.entry.explanation
                font: T.rowBody
                color: Vumo.stone.x400
                wrapMode: Text.Wrap
            }
        }

        // Keeps the texts off the control.
        Item {
            Layout.preferredWidth: 10
        }

        Item {
            id: trailing

            implicitWidth: row.granted ? onBadge.implicitWidth : row.entry.state === "denied" ? openButton.implicitWidth : continueButton.implicitWidth
            implicitHeight: Math.max(onBadge.implicitHeight, openButton.implicitHeight, continueButton.implicitHeight)

            Row {
                id: onBadge

                objectName: "onBadge"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: row.granted
                spacing: 4

                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "checkmark"
                    size: 9
                    font.weight: Font.Bold
                    color: Vumo.semantic.sage
                }

                Text {
                    objectName: "onText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "On"
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: Vumo.semantic.sage
                }
            }

            Button {
                id: openButton

                objectName: "openSettingsButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: row.entry.state === "denied"
                enabled: row.entry.canOpen
                flat: true
                padding: 2
                text: "Open Settings"
                font.pixelSize: 11
                font.weight: Font.Medium
                contentItem: Text {
                    text: openButton.text
                    font: openButton.font
                    color: Vumo.stone.x200
                    opacity: openButton.enabled ? 1 : 0.5
                }
                background: Item {}
                onClicked: row.openSettings()
            }

            SmallAccentButton {
                id: continueButton

                objectName: "continueButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: !row.granted && row.entry.state !== "denied"
                text: "Continue"
                onClicked: row.requested()
            }
        }
    }
}
