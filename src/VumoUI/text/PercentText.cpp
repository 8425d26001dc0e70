#include "VumoUI/text/PercentText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <system_error>

namespace vumo::ui {

namespace {

std::int64_t wholePercent(double fraction) {
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    if (std::isnan(fraction)) {
        return 0;
    }
    // 2^63 is exact in a double; anything at or beyond it cannot be converted.
    constexpr double limit = 9223372036854775808.0;
    const double scaled = fraction * 100.0;
    if (scaled >= limit) {
        return highest;
    }
    if (scaled <= -limit) {
        return lowest;
    }

    // The shortest decimal that reads back as this double, in scientific form: d.ddddde±x.
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, fraction, std::chars_format::scientific);
    if (error != std::errc{}) {
        return static_cast<std::int64_t>(scaled);
    }
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const auto exponentAt = text.find('e');
    int exponent = 0;
    std::from_chars(text.data() + exponentAt + 1 + (text[exponentAt + 1] == '+' ? 1 : 0),
                    text.data() + text.size(), exponent);
    const bool negative = text.front() == '-';
    std::string digits;
    for (const char c : text.substr(0, exponentAt)) {
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        }
    }
    // The value is 0.digits × 10^(exponent + 1); times 100 the whole part has exponent + 3 digits
    // and the digit after them decides the rounding.
    const int wholeDigits = exponent + 3;
    if (wholeDigits < 0) {
        return 0;
    }
    const auto wholeCount = static_cast<std::size_t>(wholeDigits);
    const bool roundsUp = wholeCount < digits.size() && digits[wholeCount] >= '5';
    std::string whole = digits.substr(0, std::min(digits.size(), wholeCount));
    whole.append(wholeCount - whole.size(), '0');
    std::uint64_t magnitude = 0;
    if (!whole.empty()) {
        const auto parsed = std::from_chars(whole.data(), whole.data() + whole.size(), magnitude);
        if (parsed.ec != std::errc{}) {
            return negative ? lowest : highest;
        }
    }
    if (roundsUp) {
        ++magnitude;
    }
    if (magnitude > static_cast<std::uint64_t>(highest)) {
        return negative ? lowest : highest;
    }
    const auto value = static_cast<std::int64_t>(magnitude);
    return negative ? -value : value;
}

} // namespace

std::string percentText(double fraction) {
    return std::to_string(wholePercent(fraction)) + "%";
}

} // namespace vumo::ui
