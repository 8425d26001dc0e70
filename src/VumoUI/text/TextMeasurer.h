#pragma once

#include <QFont>

#include <string_view>

namespace vumo::ui {

// One-line width of a UTF-8 text in the default design at a size and weight, unrounded.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual double width(std::string_view text, double size, QFont::Weight weight) const = 0;
};

} // namespace vumo::ui
