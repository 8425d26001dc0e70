import QtQuick
import VumoUI
import VumoSettingsViews

// A rounded dark card that groups rows and sliders. Its content stacks flush, top to bottom, each
// child as wide as the card; the rows' own hairlines separate them.
Item {
    id: card

    default property alias content: column.data
    // The page the card lies on, which its corners are painted back to.
    property color surround: Vumo.ink.x950

    width: parent ? parent.width : implicitWidth
    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    CardBackdrop {
        objectName: "cardBackdrop"
        anchors.fill: parent
        anchors.margins: -margin
        fill: Vumo.ink.x850
        radius: Vumo.radius.settingsCard
    }

    Column {
        id: column

        objectName: "cardContent"
        width: card.width
        spacing: 0
    }

    CardRim {
        objectName: "cardRim"
        anchors.fill: parent
        anchors.margins: -margin
        surround: card.surround
        radius: Vumo.radius.settingsCard
    }
}
