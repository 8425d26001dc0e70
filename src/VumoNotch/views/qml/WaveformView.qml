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
        anchors.fill: parent
        isPlaying: waveform.isPlaying
        minHeight: waveform.minHeight
        maxHeight: waveform.maxHeight
        barWidth: waveform.barWidth
        spacing: waveform.spacing
        color: Vumo.stone.x200
    }
}
