import QtQuick
import VumoUI
import VumoNotch
import VumoDesk

// The current weather, or what stands in its way: the location prompt, the pointer to the settings,
// a failure, or a small spinner while the first reading is on its way. Everything follows the
// presenter; the buttons only ask it.
WidgetFrame {
    id: widget

    // A WeatherWidgetPresenter.
    required property QtObject presenter
    readonly property weatherContent weather: presenter.content

    objectName: "weatherWidget"
    title: "Weather"
    visible: presenter.available

    Item {
        implicitHeight: 0

        // An open arc turning, at the small control size.
        ProgressRing {
            id: spinner

            objectName: "weatherSpinner"
            anchors.centerIn: parent
            width: 16
            height: 16
            visible: widget.weather.view === "loading"
            fraction: 0.7
            lineWidth: 2
            color: Vumo.stone.x300

            RotationAnimator on rotation {
                running: spinner.visible
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
            }
        }

        WidgetEmptyState {
            objectName: "weatherEmptyState"
            anchors.fill: parent
            visible: widget.weather.view === "emptyState"
            symbol: widget.weather.symbol
            message: widget.weather.message
            detail: widget.weather.detail
            actionTitle: widget.weather.actionTitle
            actionEnabled: widget.weather.actionEnabled
            onAction: widget.presenter.act()
        }

        Column {
            id: reading

            objectName: "weatherReading"
            anchors.centerIn: parent
            width: parent.width - 12
            visible: widget.weather.view === "reading"
            spacing: 6
            // A slot shorter than the reading shrinks it whole, so that no line is cut off.
            scale: implicitHeight > parent.height && parent.height > 0 ? parent.height / implicitHeight : 1

            Symbol {
                objectName: "weatherSymbol"
                anchors.horizontalCenter: parent.horizontalCenter
                name: widget.weather.symbol
                size: 30
                color: Vumo.stone.x100
            }

            Text {
                objectName: "weatherTemperature"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: widget.weather.temperature
                font.pixelSize: 26
                font.weight: Font.Medium
                color: Vumo.stone.x100
            }

            Column {
                width: parent.width
                spacing: 1

                Text {
                    objectName: "weatherCondition"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: widget.weather.condition
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 11
                    color: Vumo.stone.x300
                }
                Text {
                    objectName: "weatherRange"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    visible: widget.weather.range !== ""
                    text: widget.weather.range
                    font.pixelSize: 10
                    color: Vumo.stone.x400
                }
                Text {
                    objectName: "weatherPlace"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    visible: widget.weather.place !== ""
                    text: widget.weather.place
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 10
                    color: Vumo.stone.x400
                }
            }

            // The service's name, which opens its sources.
            Item {
                id: attribution

                objectName: "weatherAttribution"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(attributionLabel.implicitWidth, reading.width)
                height: 12
                Accessible.role: Accessible.Button
                Accessible.name: widget.weather.attributionHelp !== "" ? widget.weather.attributionHelp
                                                                        : widget.weather.attributionLabel
                Accessible.onPressAction: widget.presenter.openSources()

                Text {
                    id: attributionLabel

                    anchors.fill: parent
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: widget.weather.attributionLabel
                    elide: Text.ElideRight
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    color: Vumo.stone.x300
                }

                HoverHandler {
                    id: attributionHover
                }
                ControlTap {
                    onTapped: widget.presenter.openSources()
                }
                HelpTip {
                    text: widget.weather.attributionHelp
                    shown: attributionHover.hovered && widget.weather.attributionHelp !== ""
                }
            }
        }
    }
}
