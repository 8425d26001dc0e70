import QtQuick
import VumoUI

// The band over the detail's top edge under which scrolled content fades out. It takes no clicks.
Rectangle {
    height: 48
    enabled: false
    gradient: Gradient {
        GradientStop { position: 0.0; color: Vumo.ink.x950 }
        GradientStop { position: 0.7; color: Vumo.ink.x950 }
        GradientStop { position: 1.0; color: Qt.rgba(Vumo.ink.x950.r, Vumo.ink.x950.g, Vumo.ink.x950.b, 0) }
    }
}
