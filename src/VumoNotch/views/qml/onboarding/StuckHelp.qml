import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import VumoUI
import VumoNotch

// Help for a permission whose request changed nothing: the steps to turn it on by hand.
Rectangle {
    id: help

    // OnboardingPage.stuck: name, title, canOpen.
    property var entry

    signal dismissed
    signal openSettings

    // What turns each permission on by hand on a Linux desktop, by the permission's name.
    function steps(entry) {
        const again = "Come back to this step and click Continue again."
        switch (entry.name) {
        case "inputMonitoring":
            return ["Input Monitoring works in an X11 session, not under Wayland.",
                    "Log out, and on the login screen choose an X11 session, such as GNOME on Xorg.",
                    "Log back in and start VumoNotch.",
                    again]
        case "accessibility":
            return ["Open Keyboard Shortcuts in your desktop's settings.",
                    "If another app uses the volume, brightness or media keys, remove its shortcut.",
                    "Quit any other app that takes over those keys, then quit VumoNotch and start it again.",
                    again]
        case "screenRecording":
            return ["Screen Recording works in an X11 session, not under Wayland.",
                    "Log out, and on the login screen choose an X11 session, such as GNOME on Xorg.",
                    "Log back in and start VumoNotch.",
                    again]
        case "bluetooth":
            return ["Open Bluetooth in your desktop's settings.",
                    "If Bluetooth is off, turn it on.",
                    "If there is no Bluetooth page, install BlueZ from your distribution and start its bluetooth service.",
                    again]
        case "calendar":
            return ["Open Online Accounts in your desktop's settings.",
                    "Add the account that holds your calendar, with Calendar turned on.",
                    "If your desktop has no calendar service, install evolution-data-server.",
                    again]
        case "camera":
            return ["Open Camera in your desktop's settings.",
                    "If camera access is off there, turn it on.",
                    "Quit any other app that is using the camera, and check that it is plugged in.",
                    again]
        }
        return ["Open " + entry.title + " in your desktop's settings.",
                "Turn it on.",
                "Quit VumoNotch and start it again.",
                again]
    }

    implicitHeight: content.implicitHeight + 26
    radius: 11
    color: Vumo.ink.x850
    border.width: 1
    border.color: Qt.rgba(Vumo.semantic.amber.r, Vumo.semantic.amber.g, Vumo.semantic.amber.b, 0.4)

    Column {
        id: content

        x: 13
        y: 13
        width: help.width - 26
        spacing: 9

        RowLayout {
            width: parent.width
            spacing: 7

            Symbol {
                name: "exclamationmark.triangle.fill"
                size: 11
                color: Vumo.semantic.amber
            }

            Text {
                text: "That didn't take"
                font: T.rowTitle
                color: Vumo.stone.x100
            }

            Item {
                Layout.fillWidth: true
            }

            Button {
                id: dismissButton

                objectName: "dismissButton"
                flat: true
                padding: 2
                contentItem: Symbol {
                    name: "xmark"
                    size: 9
                    font.weight: Font.DemiBold
                    color: Vumo.stone.x400
                }
                background: Item {}
                onClicked: help.dismissed()
            }
        }

        Column {
            width: parent.width
            spacing: 5

            Repeater {
                model: help.steps(help.entry)

                delegate: Row {
                    required property int index
                    required property string modelData

                    spacing: 8

                    Text {
                        width: 12
                        text: index + 1
                        font.family: "monospace"
                        font.pixelSize: 9
                        font.weight: Font.DemiBold
                        color: Vumo.stone.x400
                        horizontalAlignment: Text.AlignRight
                    }

                    Text {
                        width: content.width - 20
                        text: modelData
                        font: T.rowBody
                        color: Vumo.stone.x300
                        wrapMode: Text.Wrap
                    }
                }
            }
        }

        Button {
            id: openButton

            objectName: "openPageButton"
            topPadding: 4
            leftPadding: 0
            rightPadding: 0
            bottomPadding: 0
            flat: true
            enabled: help.entry.canOpen
            text: "Open " + help.entry.title
            font.pixelSize: 11
            font.weight: Font.Medium
            contentItem: Text {
                text: openButton.text
                font: openButton.font
                color: Vumo.stone.x200
                opacity: openButton.enabled ? 1 : 0.5
            }
            background: Item {}
            onClicked: help.openSettings()
        }
    }
}
