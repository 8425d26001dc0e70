import QtQuick
import VumoUI
import VumoNotch

// The whole content of one notch window: the black outline hanging from the top edge, centred, and
// on it what the current state shows. Hover and clicks count only inside the drawn outline.
Item {
    id: root

    // A NotchRootPresenter.
    required property QtObject presenter

    readonly property var motion: Vumo.respectingReduceMotion(Vumo.motion[presenter.motion] ?? Vumo.motion.close)

    NotchShape {
        id: surface

        anchors.horizontalCenter: parent.horizontalCenter
        y: 0
        width: root.presenter.surfaceWidth
        // A painted item must keep some area: one of none has nothing to paint into. The hidden
        // notch, the only one of no height, is transparent anyway.
        height: Math.max(1, root.presenter.surfaceHeight)
        topRadius: root.presenter.topRadius
        bottomRadius: root.presenter.bottomRadius
        fillColor: Vumo.ink.x1000
        strokeColor: root.presenter.contrastOutline ? Vumo.contrastOutline : "transparent"
        strokeWidth: root.presenter.contrastOutline ? 1 : 0
        opacity: root.presenter.hidden ? 0 : 1

        Behavior on width { NumberAnimation { duration: root.motion.duration; easing: root.motion.easing } }
        Behavior on height { NumberAnimation { duration: root.motion.duration; easing: root.motion.easing } }
        Behavior on bottomRadius { NumberAnimation { duration: root.motion.duration; easing: root.motion.easing } }

        HoverHandler {
            onHoveredChanged: hovered ? root.presenter.hoverBegan() : root.presenter.hoverEnded()
        }

        TapHandler {
            onTapped: root.presenter.click()
        }

        Loader {
            id: content

            anchors.fill: parent
            anchors.leftMargin: root.presenter.contentPadding
            anchors.rightMargin: root.presenter.contentPadding
            sourceComponent: {
                switch (root.presenter.view) {
                case "pill": return pillView
                case "ambientMedia": return ambientView
                case "dropHint": return dropHint
                }
                // The drawer, the media card and the drop lanes come with their own views.
                return null
            }
        }
    }

    Component {
        id: pillView

        ActivityPillView {
            id: pill
            content: root.presenter.pill
            cutoutWidth: root.presenter.cutoutWidth
            onCommand: name => root.presenter.command(name)

            opacity: 0
            scale: root.presenter.appearScale
            Component.onCompleted: {
                opacity = 1
                scale = 1
            }
            Behavior on opacity { NumberAnimation { duration: root.motion.duration; easing: root.motion.easing } }
            Behavior on scale { NumberAnimation { duration: root.motion.duration; easing: root.motion.easing } }
        }
    }

    Component {
        id: ambientView

        Item {
            opacity: 0
            Component.onCompleted: opacity = 1
            Behavior on opacity { NumberAnimation { duration: root.motion.duration; easing: root.motion.easing } }

            AmbientMediaView {
                anchors.centerIn: parent
                content: root.presenter.pill
                expanded: root.presenter.expanded
                cutoutWidth: root.presenter.cutoutWidth
                hasCommandHandler: true
                onCommand: name => root.presenter.command(name)
            }
        }
    }

    Component {
        id: dropHint

        Item {
            Row {
                anchors.centerIn: parent
                spacing: 8

                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "tray.and.arrow.down.fill"
                    size: 13
                    color: Vumo.accent.x400
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Drop to add"
                    font: Vumo.type.activityTitle
                    color: Vumo.accent.x400
                }
            }
        }
    }
}
