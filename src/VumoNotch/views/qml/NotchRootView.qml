import QtQuick
import VumoUI
import VumoNotch

// The whole content of one notch window: the black outline hanging from the top edge, centred, and
// on it what the current state shows. Hover and clicks count only inside the drawn outline.
Item {
    id: root

    // A NotchRootPresenter.
    required property QtObject presenter
    // The open drawer's RudaPresenter and the drag's DropLanesPresenter; without one, that view
    // shows nothing.
    property QtObject rudaPresenter: null
    property QtObject dropLanesPresenter: null
    // The Tray's TrayShelfPresenter, shown in the open drawer's Tray tab.
    property QtObject trayShelfPresenter: null
    // The expanded now-playing card's MediaCardPresenter; without one that state shows the outline.
    property QtObject mediaCardPresenter: null

    readonly property var motion: Vumo.respectingReduceMotion(Vumo.motion[presenter.motion] ?? Vumo.motion.close)

    NotchShape {
        id: surface

        anchors.horizontalCenter: parent.horizontalCenter
        y: 0
        width: root.presenter.surfaceWidth
        height: root.presenter.surfaceHeight
        topRadius: Vumo.radius.notchTop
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

        // A click on the outline; a control drawn on it keeps its own tap (ControlTap).
        TapHandler {
            onTapped: root.presenter.click()
        }

        // Two slots take turns: the view that leaves fades out (a pill also shrinks) with what it
        // showed, while the new one fades in; a view that stays is updated in place.
        ContentSlot {
            id: slotA
            presenter: root.presenter
            rudaPresenter: root.rudaPresenter
            dropLanesPresenter: root.dropLanesPresenter
            trayShelfPresenter: root.trayShelfPresenter
            mediaCardPresenter: root.mediaCardPresenter
            motion: root.motion
        }
        ContentSlot {
            id: slotB
            presenter: root.presenter
            rudaPresenter: root.rudaPresenter
            dropLanesPresenter: root.dropLanesPresenter
            trayShelfPresenter: root.trayShelfPresenter
            mediaCardPresenter: root.mediaCardPresenter
            motion: root.motion
        }
    }

    property Item currentSlot: slotA

    function showContent() {
        const view = root.presenter.view
        if (currentSlot.view === view) {
            currentSlot.content = root.presenter.pill
            return
        }
        currentSlot.shown = false
        currentSlot = currentSlot === slotA ? slotB : slotA
        currentSlot.view = view
        currentSlot.content = root.presenter.pill
        currentSlot.appearScale = root.presenter.appearScale
        currentSlot.shown = true
    }

    Connections {
        target: root.presenter
        function onViewChanged() { root.showContent() }
        function onPillChanged() { root.showContent() }
    }
    Component.onCompleted: showContent()

    component ContentSlot: Item {
        id: slot

        property string view: "none"
        property activityPillContent content
        property bool shown: false
        property real appearScale: 1
        property QtObject presenter
        property QtObject rudaPresenter
        property QtObject dropLanesPresenter
        property QtObject trayShelfPresenter
        property QtObject mediaCardPresenter
        property var motion

        anchors.fill: parent
        anchors.leftMargin: slot.presenter.contentPadding
        anchors.rightMargin: slot.presenter.contentPadding
        opacity: shown ? 1 : 0
        scale: shown ? 1 : appearScale
        Behavior on opacity { NumberAnimation { duration: slot.motion.duration; easing: slot.motion.easing } }
        Behavior on scale { NumberAnimation { duration: slot.motion.duration; easing: slot.motion.easing } }

        Loader {
            anchors.fill: parent
            active: slot.shown || slot.opacity > 0
            sourceComponent: {
                switch (slot.view) {
                case "pill": return pillView
                case "ambientMedia": return ambientView
                case "dropHint": return dropHint
                case "ruda": return slot.rudaPresenter ? rudaView : null
                case "dropLanes": return slot.dropLanesPresenter ? dropLanesView : null
                case "mediaCard": return slot.mediaCardPresenter ? mediaCardView : null
                }
                return null
            }
        }

        Component {
            id: pillView

            ActivityPillView {
                content: slot.content
                cutoutWidth: slot.presenter.cutoutWidth
                onCommand: name => slot.presenter.command(name)
            }
        }

        Component {
            id: ambientView

            Item {
                AmbientMediaView {
                    anchors.centerIn: parent
                    content: slot.content
                    expanded: slot.shown && slot.presenter.expanded
                    cutoutWidth: slot.presenter.cutoutWidth
                    hasCommandHandler: true
                    onCommand: name => slot.presenter.command(name)
                }
            }
        }

        // The drawer, the card and the lanes are loaded by name when first shown, so a notch that
        // never shows them never compiles their types (nor loads the modules they import), and
        // their types can leave the engine's cache while they are not shown.
        Component {
            id: rudaView

            Loader {
                Component.onCompleted: setSource("qrc:/VumoDesk/RudaView.qml", {
                    "presenter": slot.rudaPresenter,
                    "shelf": slot.trayShelfPresenter
                })
            }
        }

        Component {
            id: mediaCardView

            Loader {
                Component.onCompleted: setSource("MediaExpandedCard.qml", {"presenter": slot.mediaCardPresenter})
            }
        }

        Component {
            id: dropLanesView

            Loader {
                source: "DropLanes.qml"
                onLoaded: {
                    const lanes = slot.dropLanesPresenter
                    item.lanes = Qt.binding(() => lanes.lanes)
                    item.roomy = Qt.binding(() => lanes.roomy)
                    item.caption = Qt.binding(() => lanes.caption)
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
}
