import QtQuick
import VumoUI

// A thin bar along the right edge of a list or page that shows how far it is scrolled, while there is
// more than fits. It takes no clicks: the wheel and the keys scroll.
Rectangle {
    id: indicator

    // The Flickable it reports on; the bar is its sibling.
    required property Flickable flickable

    visible: flickable.visibleArea.heightRatio < 1
    x: flickable.x + flickable.width - width - 2
    y: flickable.y + flickable.visibleArea.yPosition * flickable.height
    width: 5
    height: Math.max(20, flickable.visibleArea.heightRatio * flickable.height)
    radius: width / 2
    color: Vumo.ink.x600
}
