import QtQuick
import VumoUI
import VumoNotch
import VumoDesk

// The open drawer: a header as tall as the camera cutout, with the tab buttons left of it and the
// settings and close buttons right of it, and under it the Desk's row of widgets or the Tray.
Item {
    id: ruda

    // A RudaPresenter.
    required property QtObject presenter
    // The Tray's TrayShelfPresenter; without one the Tray tab shows no shelf.
    property QtObject shelf: null

    // Whether the pointer rests in the drawer: nothing moves under it then.
    HoverHandler {
        id: pointerInside
    }

    Column {
        anchors.fill: parent
        anchors.leftMargin: ruda.presenter.inset
        anchors.rightMargin: ruda.presenter.inset
        spacing: 4

        Item {
            id: header

            width: parent.width
            height: ruda.presenter.headerHeight

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                height: parent.height

                Item {
                    width: ruda.presenter.sideZoneWidth
                    height: parent.height

                    Row {
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6

                        DrawerTabButton {
                            objectName: "deskTab"
                            tab: "ruda"
                            symbol: "rectangle.3.group.fill"
                            title: "Desk"
                        }
                        DrawerTabButton {
                            objectName: "trayTab"
                            tab: "tray"
                            symbol: "tray.fill"
                            title: "Tray"
                            badge: ruda.presenter.badgeVisible
                        }
                    }
                }

                // Nothing is drawn over the camera.
                Item {
                    width: ruda.presenter.notchWidth
                    height: parent.height
                }

                Item {
                    width: ruda.presenter.sideZoneWidth
                    height: parent.height

                    Row {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8

                        HeaderButton {
                            objectName: "settingsButton"
                            name: "gearshape.fill"
                            tip: "Settings"
                            onClicked: ruda.presenter.openSettings()
                        }
                        HeaderButton {
                            objectName: "closeButton"
                            name: "chevron.up"
                            weight: Font.DemiBold
                            tip: "Close"
                            onClicked: ruda.presenter.close()
                        }
                    }
                }
            }
        }

        Item {
            width: parent.width
            height: ruda.height - header.height - parent.spacing

            // The Desk: one cell per placed widget, a hairline in the middle of each gap.
            Item {
                anchors.fill: parent
                anchors.bottomMargin: 10
                visible: ruda.presenter.tab === "ruda"

                Row {
                    height: parent.height
                    spacing: 22
                    visible: !ruda.presenter.empty

                    Repeater {
                        model: ruda.presenter.cells

                        delegate: Item {
                            required property var modelData

                            objectName: "cell-" + modelData.id
                            width: modelData.width
                            height: parent.height

                            // The widget, bound to its presenter; it keeps within its cell.
                            Loader {
                                id: widget

                                readonly property QtObject widgets: ruda.presenter.widgets
                                readonly property string widgetID: parent.modelData.id

                                objectName: "widget-" + widgetID
                                anchors.fill: parent
                                clip: true

                                Component.onCompleted: {
                                    const presenter = widgets ? widgets.presenter(widgetID) : null
                                    if (presenter) {
                                        setSource(widgets.view(widgetID), {"presenter": presenter})
                                    }
                                }
                            }

                            Rectangle {
                                visible: parent.modelData.divider
                                x: -11
                                width: 1
                                height: parent.height
                                color: Vumo.ink.x700
                            }
                        }
                    }
                }

                WidgetEmptyState {
                    objectName: "emptyDesk"
                    anchors.fill: parent
                    visible: ruda.presenter.empty
                    symbol: "square.grid.2x2"
                    message: "Nothing on the Desk yet"
                    detail: "Pick the widgets you want."
                    actionTitle: "Choose Widgets"
                    onAction: ruda.presenter.openSettings()
                }
            }

            // The Tray: the pipeline banner over the shelf.
            Column {
                anchors.fill: parent
                anchors.bottomMargin: 8
                visible: ruda.presenter.tab === "tray" && ruda.presenter.trayAvailable
                spacing: 6

                PipelineBanner {
                    objectName: "pipelineBanner"
                    width: parent.width
                    content: ruda.presenter.banner
                    holdsSpace: pointerInside.hovered
                    onUndo: ruda.presenter.undoPipeline()
                }

                // The shelf is made afresh each time the tab comes up, as its chips ask for their
                // pictures once per appearance.
                Loader {
                    objectName: "trayShelf"
                    width: parent.width
                    height: Math.max(0, parent.height - y)
                    active: ruda.shelf !== null && ruda.presenter.tab === "tray" && ruda.presenter.trayAvailable

                    sourceComponent: TrayShelf {
                        presenter: ruda.shelf
                    }
                }
            }
        }
    }

    component DrawerTabButton: Item {
        id: button

        property string tab
        property string symbol
        property string title
        property bool badge: false
        readonly property bool selected: ruda.presenter.tab === tab
        readonly property color foreground: selected ? Vumo.stone.x100 : Vumo.stone.x400

        implicitWidth: label.implicitWidth + 18
        implicitHeight: label.implicitHeight + 6

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: button.selected ? Vumo.ink.x800 : Vumo.ink.x950
        }

        Row {
            id: label

            anchors.centerIn: parent
            spacing: 4

            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: button.symbol
                size: 9
                color: button.foreground
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.title
                font: Vumo.type.activityTitle
                color: button.foreground
            }
        }

        Rectangle {
            objectName: button.tab + "Badge"
            visible: button.badge
            x: button.width - width + 3
            y: -2
            width: 5
            height: 5
            radius: 2.5
            color: Vumo.accent.x500
        }

        ControlTap {
            onTapped: ruda.presenter.selectTab(button.tab)
        }
    }

    component HeaderButton: Symbol {
        id: headerButton

        property string tip
        property int weight: Font.Normal
        signal clicked()

        size: 11
        font.weight: weight
        color: Vumo.stone.x400

        HoverHandler {
            id: hover
        }
        ControlTap {
            onTapped: headerButton.clicked()
        }

        HelpTip {
            text: headerButton.tip
            shown: hover.hovered
        }
    }
}
