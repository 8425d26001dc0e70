#pragma once

#include "VumoKit/activity/ImageData.h"
#include "VumoKit/activity/TintName.h"

#include <optional>
#include <string>
#include <variant>

namespace vumo::kit {

namespace glyph {

// A system symbol image, in the pill's usual colour.
struct Symbol {
    std::string name;
    friend bool operator==(const Symbol&, const Symbol&) = default;
};

// A system symbol image painted with a named tint.
struct SymbolTinted {
    std::string name;
    TintName tint;
    friend bool operator==(const SymbolTinted&, const SymbolTinted&) = default;
};

// Album art; absent data and empty data are different pictures.
struct Artwork {
    std::optional<ImageData> data;
    friend bool operator==(const Artwork&, const Artwork&) = default;
};

// A ring filled to a fraction from 0 to 1.
struct ProgressRing {
    double fraction;
    friend bool operator==(const ProgressRing&, const ProgressRing&) = default;
};

// The live image of a mirrored menu-bar item, drawn at a width-to-height ratio.
struct Mirrored {
    std::string sourceID;
    double aspect;
    friend bool operator==(const Mirrored&, const Mirrored&) = default;
};

struct None {
    friend bool operator==(const None&, const None&) = default;
};

} // namespace glyph

// The picture at the leading edge of a pill.
using ActivityGlyph = std::variant<glyph::Symbol, glyph::SymbolTinted, glyph::Artwork, glyph::ProgressRing,
                                   glyph::Mirrored, glyph::None>;

} // namespace vumo::kit
