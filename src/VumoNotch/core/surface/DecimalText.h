#pragma once

#include <charconv>
#include <cmath>
#include <iterator>
#include <string>

namespace vumo::app {

// The shortest decimal that reads back exactly, always with a fraction: 185 is "185.0".
inline std::string decimalText(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    char buffer[32];
    const auto end = std::to_chars(std::begin(buffer), std::end(buffer), value).ptr;
    std::string text(buffer, end);
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return text;
}

} // namespace vumo::app
