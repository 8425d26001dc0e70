import QtQuick
import VumoUI

// The still symbol of one HUD speed ("smooth", "fast", "instant"), centred.
Item {
    id: preview

    // The speed's raw value.
    property string value

    implicitWidth: 16
    implicitHeight: 16

    Symbol {
        objectName: "speedSymbol"
        visible: preview.value === "smooth"
        anchors.centerIn: parent
        name: "tortoise.fill"
        size: 13
        color: Vumo.stone.x200
    }

    Symbol {
        objectName: "speedSymbol"
        visible: preview.value === "fast"
        anchors.centerIn: parent
        name: "hare.fill"
        size: 13
        color: Vumo.stone.x200
    }

    Symbol {
        objectName: "speedSymbol"
        visible: preview.value === "instant"
        anchors.centerIn: parent
        name: "bolt.fill"
        size: 13
        color: Vumo.stone.x200
    }
}
