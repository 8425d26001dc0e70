import QtQuick
import VumoUI

// The explanation under a pane: wraps onto as many lines as it needs, never wider than a reading line.
Text {
    width: parent ? Math.min(430, parent.width) : 430
    textFormat: Text.PlainText
    font: Vumo.type.settingsFootnote
    color: Vumo.stone.x400
    wrapMode: Text.Wrap
}
