#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace vumo::kit {

// Letter case for text that is ASCII by nature (file extensions, device and driver names): A–Z
// folds to a–z and every other byte stays as it is, whatever the locale.
constexpr char asciiLowercase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string asciiLowercased(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), asciiLowercase);
    return lower;
}

inline bool containsIgnoringAsciiCase(std::string_view text, std::string_view part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [](char a, char b) { return asciiLowercase(a) == asciiLowercase(b); }) != text.end();
}

} // namespace vumo::kit
