import QtQuick
import VumoUI
import VumoNotch
import VumoDesk

// The user's quick apps as a scrolling grid of icon tiles, each with a dot while its app runs; a tile
// launches its app. The "+" in the corner and the empty state lead to the settings page where the
// apps are chosen.
WidgetFrame {
    id: widget

    // A QuickAppsWidgetPresenter.
    required property QtObject presenter

    title: qsTr("Apps")
    alignment: Qt.AlignCenter
    trailing: widget.presenter.empty ? null : widget.addButton

    // The Desk's loader may hide it before its presenter is set; onCompleted tells the presenter then.
    onVisibleChanged: if (presenter) presenter.setShown(visible)
    Component.onCompleted: presenter.setShown(visible)
    Component.onDestruction: presenter.setShown(false)

    readonly property Component addButton: Component {
        Item {
            objectName: "quickAppsAdd"
            width: 16
            height: 16
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Choose Apps")

            Symbol {
                anchors.centerIn: parent
                name: "plus"
                size: 9
                font.weight: Font.DemiBold
                color: Vumo.stone.x400
            }
            ControlTap {
                onTapped: widget.presenter.configure()
            }
        }
    }

    Item {
        id: body

        // Room for the "+" above the first row.
        readonly property real headerRoom: 16
        readonly property real iconSize: 46
        readonly property real markGap: 3
        readonly property real markSize: 4
        readonly property real rowSpacing: 12
        readonly property real columnSpacing: 10

        implicitHeight: 0

        WidgetEmptyState {
            objectName: "quickAppsEmptyState"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: implicitHeight
            visible: widget.presenter.empty
            symbol: "square.grid.2x2"
            message: qsTr("Pick the apps you reach for")
            detail: qsTr("in settings.")
            actionTitle: qsTr("Choose Apps")
            onAction: widget.presenter.configure()
        }

        GridView {
            id: grid
            objectName: "quickAppsGrid"

            readonly property int columnCount: widget.presenter.columns(body.width)

            // The columns share the width, each cell with the spacing on its right; the grid reaches
            // past the widget by the last cell's spacing, so that all of them fit its width.
            anchors.fill: parent
            anchors.topMargin: body.headerRoom
            anchors.rightMargin: -body.columnSpacing
            visible: !widget.presenter.empty
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            cellWidth: width / columnCount
            cellHeight: body.iconSize + body.markGap + body.markSize + body.rowSpacing
            model: widget.presenter.tiles

            delegate: Item {
                id: cell

                required property QtObject tile
                readonly property bool lifted: hover.hovered && !cell.tile.missing

                objectName: "quickAppTile"
                width: grid.cellWidth - body.columnSpacing
                height: body.iconSize + body.markGap + body.markSize
                Accessible.role: Accessible.Button
                Accessible.name: cell.tile.name

                Item {
                    id: iconBox
                    objectName: "tileIcon"

                    anchors.horizontalCenter: parent.horizontalCenter
                    width: body.iconSize
                    height: body.iconSize
                    opacity: cell.tile.missing ? 0.35 : 1

                    // A soft black shadow 3 px below the icon, shown while the tile is lifted.
                    Item {
                        id: shadow
                        objectName: "tileShadow"

                        anchors.fill: parent
                        anchors.topMargin: 3
                        anchors.bottomMargin: -3
                        opacity: 0

                        Repeater {
                            model: 7

                            Rectangle {
                                required property int index

                                anchors.fill: parent
                                anchors.margins: -(index + 1)
                                radius: 11 + index + 1
                                color: "black"
                                opacity: 0.45 / 7
                            }
                        }
                    }

                    PictureItem {
                        objectName: "tileImage"
                        anchors.fill: parent
                        visible: cell.tile.hasIcon
                        image: cell.tile.icon
                    }

                    Rectangle {
                        objectName: "tilePlaceholder"
                        anchors.fill: parent
                        visible: !cell.tile.hasIcon
                        radius: 11
                        color: Vumo.ink.x800

                        Symbol {
                            anchors.centerIn: parent
                            name: "questionmark"
                            size: 17
                            color: Vumo.stone.x400
                        }
                    }
                }

                Rectangle {
                    objectName: "runningMark"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: body.iconSize + body.markGap
                    width: body.markSize
                    height: body.markSize
                    radius: body.markSize / 2
                    color: cell.tile.running ? Vumo.stone.x200 : "transparent"
                }

                onLiftedChanged: {
                    scaleAnimation.run(cell.lifted ? 1.1 : 1)
                    shadowAnimation.run(cell.lifted ? 1 : 0)
                }
                MotionAnimation {
                    id: scaleAnimation
                    target: iconBox
                    property: "scale"
                    motion: Vumo.motion.hover
                }
                MotionAnimation {
                    id: shadowAnimation
                    target: shadow
                    property: "opacity"
                    motion: Vumo.motion.hover
                }

                HoverHandler {
                    id: hover
                }
                ControlTap {
                    enabled: !cell.tile.missing
                    onTapped: cell.tile.launch()
                }
                HelpTip {
                    text: cell.tile.helpText
                    shown: hover.hovered
                }
            }
        }
    }
}
