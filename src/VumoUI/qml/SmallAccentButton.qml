import QtQuick
import QtQuick.Controls.Basic
import VumoUI

// A small filled capsule on the accent, for an action inside a card or a row. It neither scales nor
// animates when pressed; only its fill darkens.
Button {
    id: button

    leftPadding: 12
    rightPadding: 12
    topPadding: 5
    bottomPadding: 5
    font.pixelSize: 11
    font.weight: Font.DemiBold

    contentItem: Text {
        text: button.text
        font: button.font
        color: Vumo.accent.on
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        implicitHeight: 16
        radius: height / 2
        color: button.down ? Vumo.accent.x600 : Vumo.accent.x500
    }
}
