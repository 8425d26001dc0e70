import QtQuick
import VumoUI
import VumoNotch

// The playing indicator: five capsules that move while media plays and stand still otherwise.
Item {
    id: waveform

    property bool isPlaying: false
    property real barWidth: 2.5
    property real spacing: 2.5
    property real maxHeight: 14
    property real minHeight: 3

    implicitWidth: 5 * barWidth + 4 * spacing
    implicitHeight: maxHeight
    Accessible.ignored: true

    WaveformBars {
        id: bars
        isPlaying: waveform.isPlaying
        minHeight: waveform.minHeight
        maxHeight: waveform.maxHeight
    }

    FrameAnimation {
        running: bars.animating && waveform.visible
        onTriggered: bars.tick()
    }

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: waveform.spacing

        Repeater {
            model: 5

            Rectangle {
                required property int index
                anchors.verticalCenter: parent.verticalCenter
                width: waveform.barWidth
                height: bars.heights.length > index ? bars.heights[index] : waveform.minHeight
                radius: Math.min(width, height) / 2
                color: Vumo.stone.x200
            }
        }
    }
}
