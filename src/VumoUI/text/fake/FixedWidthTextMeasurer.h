#pragma once

#include "VumoUI/text/TextMeasurer.h"

namespace vumo::ui {

// Every character (code point) is `advance` × size wide, whatever the weight.
class FixedWidthTextMeasurer final : public TextMeasurer {
public:
    explicit FixedWidthTextMeasurer(double advance = 0.5) : m_advance(advance) {}

    double width(std::string_view text, double size, QFont::Weight) const override {
        double characters = 0;
        for (const char c : text) {
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                characters += 1;
            }
        }
        return characters * m_advance * size;
    }

private:
    double m_advance;
};

} // namespace vumo::ui
