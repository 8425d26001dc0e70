#pragma once

#include "VumoKit/activity/ActivityGlyph.h"
#include "VumoKit/activity/ActivityTrailing.h"
#include "VumoKit/activity/TintName.h"

#include <string>

namespace vumo::app::pill {

// The pieces every pill rule draws from.
inline kit::ActivityGlyph symbol(std::string name) {
    return kit::glyph::Symbol{std::move(name)};
}

inline kit::ActivityGlyph tinted(std::string name, kit::TintName tint) {
    return kit::glyph::SymbolTinted{std::move(name), tint};
}

// A level shown as a bar, or as a percentage where the user asked for one.
inline kit::ActivityTrailing level(double value, bool asPercentage) {
    if (asPercentage) {
        return kit::trailing::Percent{value};
    }
    return kit::trailing::Bar{value};
}

} // namespace vumo::app::pill
