import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import VumoUI
import VumoNotch

// The onboarding window's whole content: a picture of the notch, the step's copy and its extra block
// above a footer with the progress dots and the buttons. Everything is read from `page`.
Rectangle {
    id: view

    // An OnboardingPage.
    required property QtObject page
    readonly property int step: page.step
    readonly property bool last: step === page.lastStep

    // Per step: the eyebrow, the title, the body, the demo that illustrates it (or none) and the note
    // beneath it (or none).
    readonly property var steps: [
        {
            eyebrow: "Welcome",
            title: "The notch, put to work",
            body: "Volume, brightness, what's playing, devices connecting, files you're carrying between apps \u2014 all of it surfaces where you're already looking.",
            demo: NotchDemo.Overview,
            note: ""
        },
        {
            eyebrow: "Step 2 \u2014 Gestures",
            title: "Four gestures, that's all",
            body: "Swipe across to change track. Swipe down to open, up to hide. Click for the Desk. Drag files on to keep them. Try them now \u2014 VumoNotch is already running.",
            demo: NotchDemo.Gestures,
            note: ""
        },
        {
            eyebrow: "Step 3 \u2014 Media",
            title: "What's playing, from any app",
            body: "Music, Spotify, a browser tab. VumoNotch reads the same now-playing information your desktop uses, so it works everywhere without asking each app.",
            demo: NotchDemo.Media,
            note: "Players announce what they play on the desktop's media bus (MPRIS). VumoNotch listens there, so any player your desktop's media controls show works here too."
        },
        {
            eyebrow: "Step 4 \u2014 Permissions",
            title: "Two things to allow",
            body: "Only two are worth granting now. Everything else VumoNotch asks for the first time you use the feature that needs it.",
            demo: -1,
            note: ""
        },
        {
            eyebrow: "Step 5 \u2014 The Desk",
            title: "A drawer behind the notch",
            body: "Click the notch and it opens. Your media player and a file tray live there \u2014 more widgets are on the way.",
            demo: NotchDemo.Ruda,
            note: ""
        }
    ]
    readonly property var current: steps[step]

    width: 700
    height: 620
    color: Vumo.ink.x950

    Component.onCompleted: page.refresh()

    Flickable {
        id: scroll

        objectName: "scroll"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: footer.top
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: true
        // Bounces only when there is something to scroll.
        boundsBehavior: contentHeight > height ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        Column {
            id: column

            x: 48
            width: scroll.width - 96
            topPadding: 34
            bottomPadding: 28

            // A fresh demo for every step, so that each starts at its first beat.
            Repeater {
                model: view.current.demo >= 0 ? [view.step] : []

                delegate: Item {
                    required property int modelData

                    width: column.width
                    height: demo.height + 26

                    NotchDemo {
                        id: demo

                        objectName: "demo"
                        width: parent.width
                        script: view.steps[modelData].demo
                        notchWidth: 92
                        notchHeight: 17
                    }
                }
            }

            Column {
                width: column.width
                spacing: 9

                Text {
                    objectName: "eyebrow"
                    width: parent.width
                    text: view.current.eyebrow.toUpperCase()
                    font.pixelSize: T.eyebrow.pixelSize
                    font.weight: T.eyebrow.weight
                    font.letterSpacing: 1.4
                    color: Vumo.stone.x400
                }

                Text {
                    objectName: "title"
                    width: parent.width
                    text: view.current.title
                    font.pixelSize: T.title.pixelSize
                    font.weight: T.title.weight
                    font.letterSpacing: -0.4
                    color: Vumo.stone.x100
                    wrapMode: Text.Wrap
                }

                Text {
                    objectName: "body"
                    width: Math.min(470, parent.width)
                    text: view.current.body
                    font: T.body
                    color: Vumo.stone.x300
                    wrapMode: Text.Wrap
                    lineHeightMode: Text.FixedHeight
                    lineHeight: Math.ceil(bodyMetrics.height) + 3

                    FontMetrics {
                        id: bodyMetrics

                        font: T.body
                    }
                }
            }

            Item {
                visible: view.current.note !== ""
                width: column.width
                height: visible ? note.height + 20 : 0

                Note {
                    id: note

                    y: 20
                    width: parent.width
                    text: view.current.note
                }
            }

            Column {
                objectName: "permissions"
                visible: view.current.demo < 0
                width: column.width
                topPadding: 22
                spacing: 9

                Repeater {
                    model: view.page.rows

                    delegate: PermissionRow {
                        required property var modelData

                        width: column.width
                        entry: modelData
                        onRequested: view.page.request(modelData.name)
                        onOpenSettings: view.page.openSettings(modelData.name)
                    }
                }

                StuckHelp {
                    objectName: "stuckHelp"
                    visible: view.page.stuck.name !== undefined
                    width: column.width
                    entry: visible ? view.page.stuck : { name: "", title: "", canOpen: false }
                    onDismissed: view.page.dismissHelp()
                    onOpenSettings: view.page.openSettings(view.page.stuck.name)
                }
            }
        }
    }

    Rectangle {
        id: footer

        objectName: "footer"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: buttons.implicitHeight + 40
        color: Vumo.ink.x900

        Rectangle {
            width: parent.width
            height: 1
            color: Vumo.ink.x700
        }

        RowLayout {
            id: buttons

            anchors.fill: parent
            anchors.leftMargin: 32
            anchors.rightMargin: 32
            spacing: 14

            Row {
                spacing: 5

                Repeater {
                    model: view.steps.length

                    delegate: Rectangle {
                        id: dot

                        required property int index
                        readonly property bool current: index === view.step
                        readonly property var motion: Vumo.respectingReduceMotion(view.page.dotSpring)

                        objectName: "dot" + index
                        width: current ? 14 : 5
                        height: 5
                        radius: 2.5
                        color: current ? Vumo.accent.x500 : Vumo.ink.x700

                        Behavior on width {
                            NumberAnimation {
                                duration: dot.motion.duration
                                easing: dot.motion.easing
                            }
                        }

                        Behavior on color {
                            ColorAnimation {
                                duration: dot.motion.duration
                                easing: dot.motion.easing
                            }
                        }
                    }
                }
            }

            Item {
                Layout.fillWidth: true
            }

            Button {
                id: backButton

                objectName: "backButton"
                visible: view.step > 0
                flat: true
                text: "Back"
                font: T.button
                contentItem: Text {
                    text: backButton.text
                    font: backButton.font
                    color: Vumo.stone.x400
                }
                background: Item {}
                onClicked: view.page.back()
            }

            AccentButton {
                id: primary

                objectName: "primaryButton"
                motion: Vumo.respectingReduceMotion(view.page.pressSpring)
                text: view.last ? "Start using VumoNotch" : "Continue"
                onClicked: view.last ? view.page.finish() : view.page.advance()
            }
        }
    }

    // The primary button is the page's default action.
    Shortcut {
        sequences: ["Return", "Enter"]
        onActivated: primary.clicked()
    }
}
