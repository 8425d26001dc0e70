#pragma once

#include <QFont>
#include <QString>

#include <optional>
#include <span>
#include <string_view>

namespace vumo::ui {

// A system symbol name and the glyph of the symbol font drawn for it.
struct SymbolGlyph {
    std::string_view name;
    std::string_view fontGlyphName; // the glyph's name in the font's own catalogue
    char32_t codepoint;
};

// A symbol drawn as its glyph with a number inside, as a skip arrow carries the seconds it skips.
struct NumberedSymbol {
    std::string_view name;
    std::string_view number;
    bool mirrored; // the glyph is drawn flipped left to right, the number upright
};

// Every system symbol name the application draws, mapped to a glyph of the Material Icons font.
// A name missing here is drawn as the fallback glyph, so it stays visible as a question mark.
class SymbolCatalogue {
public:
    static constexpr char fontFamily[] = "Material Icons";
    static constexpr char32_t fallbackCodepoint = 0xE887; // "help"

    static std::span<const SymbolGlyph> entries();
    static std::optional<char32_t> codepoint(std::string_view name);
    // The text to draw in fontFamily: the name's glyph or the fallback glyph.
    static QString glyph(std::string_view name);
    // How the name's glyph carries a number; none for a plain symbol.
    static std::optional<NumberedSymbol> numbered(std::string_view name);

    // The symbol font at a size in points.
    static QFont font(double size);

    static QString fontFilePath();
    // Makes the symbol font available to the application; false when it cannot be found.
    static bool loadFont();
};

} // namespace vumo::ui
