import QtQuick
import VumoUI

// One system symbol, drawn by name from the symbol font; a name the catalogue does not know shows
// the fallback glyph.
Text {
    id: symbol

    property string name
    property real size: 13

    text: SymbolCatalogue.glyph(name)
    color: Vumo.stone.x100
    font.family: SymbolCatalogue.fontFamily
    font.pixelSize: Math.max(1, Math.round(size))
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
