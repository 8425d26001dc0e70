import QtQuick
import VumoUI

// A miniature of the Desk's media widget in one layout ("stacked", "compact", "artwork", "minimal"),
// centred: abstract shapes for the artwork, the text lines, the progress bar and the transport
// controls, arranged so the four layouts tell apart at a glance.
Item {
    id: preview

    // The layout's raw value.
    property string value
    readonly property Item arrangement: value === "stacked" ? stacked
        : value === "compact" ? compact
        : value === "artwork" ? artwork
        : value === "minimal" ? minimal : null

    implicitWidth: (arrangement === compact ? compact.naturalSpan
                    : arrangement ? arrangement.implicitWidth : 0) + 2 * 6
    implicitHeight: arrangement ? arrangement.implicitHeight : 0

    // The artwork placeholder.
    component Art: Rectangle {
        property real side

        objectName: "art"
        width: side
        height: side
        radius: 0.24 * side
        color: Vumo.ink.x700
    }

    // Text lines: a taller, lighter title over thinner, darker lines.
    component Lines: Column {
        id: lines

        property var widths: []
        property bool centred: false

        objectName: "lines"
        spacing: 2

        Repeater {
            model: lines.widths

            Rectangle {
                required property real modelData
                required property int index

                x: lines.centred ? (lines.width - width) / 2 : 0
                width: modelData
                height: index === 0 ? 3 : 2
                radius: height / 2
                color: index === 0 ? Vumo.stone.x300 : Vumo.ink.x600
            }
        }
    }

    // A progress bar at 55 %.
    component Progress: Rectangle {
        property real span

        objectName: "progress"
        width: span
        height: 2.5
        radius: height / 2
        color: Vumo.ink.x700

        Rectangle {
            objectName: "progressLevel"
            width: 0.55 * parent.width
            height: parent.height
            radius: height / 2
            color: Vumo.accent.x500
        }
    }

    // The transport controls: the larger, lighter play button between two smaller ones.
    component Dots: Row {
        objectName: "dots"
        spacing: 3

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 2.5
            height: width
            radius: width / 2
            color: Vumo.stone.x400
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 3.5
            height: width
            radius: width / 2
            color: Vumo.stone.x200
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 2.5
            height: width
            radius: width / 2
            color: Vumo.stone.x400
        }
    }

    Column {
        id: stacked

        objectName: "arrangement"
        visible: preview.arrangement === stacked
        anchors.centerIn: parent
        spacing: 2.5

        Row {
            id: stackedTop

            spacing: 3

            Art {
                side: 9
                anchors.verticalCenter: parent.verticalCenter
            }
            Lines {
                widths: [16, 11]
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Progress {
            id: stackedBar

            span: 30
        }
        Item {
            width: Math.max(stackedTop.width, stackedBar.width)
            height: stackedDots.height

            Dots {
                id: stackedDots

                anchors.horizontalCenter: parent.horizontalCenter
            }
        }
    }

    Column {
        id: compact

        // The artwork row spreads over the well, so its controls sit at the trailing end.
        readonly property real naturalSpan: compactArt.width + compactLines.width + compactDots.width
                                            + 3 * compactTop.spacing + 2
        readonly property real span: Math.max(naturalSpan, preview.width - 2 * 6)

        objectName: "arrangement"
        visible: preview.arrangement === compact
        anchors.centerIn: parent
        spacing: 3

        Row {
            id: compactTop

            spacing: 3

            Art {
                id: compactArt

                side: 8
                anchors.verticalCenter: parent.verticalCenter
            }
            Lines {
                id: compactLines

                widths: [13, 9]
                anchors.verticalCenter: parent.verticalCenter
            }
            Item {
                width: Math.max(2, compact.span - compactArt.width - compactLines.width - compactDots.width
                                - 3 * compactTop.spacing)
                height: 1
            }
            Dots {
                id: compactDots

                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Progress {
            span: 30
        }
    }

    Row {
        id: artwork

        objectName: "arrangement"
        visible: preview.arrangement === artwork
        anchors.centerIn: parent
        spacing: 4

        Art {
            side: 20
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2.5

            Lines {
                widths: [15, 10]
            }
            Progress {
                span: 16
            }
            Dots {}
        }
    }

    Column {
        id: minimal

        objectName: "arrangement"
        visible: preview.arrangement === minimal
        anchors.centerIn: parent
        spacing: 3

        Lines {
            x: (minimal.width - width) / 2
            widths: [20, 13]
            centred: true
        }
        Progress {
            x: (minimal.width - width) / 2
            span: 26
        }
        Dots {
            x: (minimal.width - width) / 2
        }
    }
}
