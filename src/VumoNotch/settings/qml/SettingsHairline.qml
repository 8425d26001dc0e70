import QtQuick
import VumoUI

// The separator along the bottom edge of a row in a card.
Rectangle {
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    height: 1
    color: Vumo.ink.x700
}
