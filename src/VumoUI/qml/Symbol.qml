import QtQuick
import VumoUI

// One system symbol, drawn by name from the symbol font; a name the catalogue does not know shows
// the fallback glyph. A numbered symbol carries its number inside the glyph.
Text {
    id: symbol

    property string name
    property real size: 13
    readonly property string number: SymbolCatalogue.number(name)
    readonly property bool mirrored: SymbolCatalogue.mirrored(name)

    text: SymbolCatalogue.glyph(name)
    color: Vumo.stone.x100
    font.family: SymbolCatalogue.fontFamily
    font.pixelSize: Math.max(1, Math.round(size))
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    transform: Scale {
        origin.x: symbol.width / 2
        xScale: symbol.mirrored ? -1 : 1
    }

    Loader {
        anchors.centerIn: parent
        // The arrow's circle sits 1/24 of the glyph below its middle.
        anchors.verticalCenterOffset: symbol.font.pixelSize / 24
        active: symbol.number !== ""

        sourceComponent: Text {
            objectName: "symbolNumber"
            text: symbol.number
            color: symbol.color
            // As large as the arrow's circle holds, in bold: anything smaller is a smudge at the
            // sizes the card draws its arrows.
            font.pixelSize: Math.max(1, Math.round(symbol.font.pixelSize * 0.36))
            font.weight: Font.Bold
            // Upright in a flipped glyph.
            transform: Scale {
                origin.x: width / 2
                xScale: symbol.mirrored ? -1 : 1
            }
        }
    }
}
