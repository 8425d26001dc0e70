#pragma once

#include "VumoUI/text/TextMeasurer.h"

namespace vumo::ui {

// Measures with the fonts the views draw with (fontFor).
class FontTextMeasurer final : public TextMeasurer {
public:
    double width(std::string_view text, double size, QFont::Weight weight) const override;
};

} // namespace vumo::ui
