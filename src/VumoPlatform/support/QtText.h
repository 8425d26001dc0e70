#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace vumo::platform {

// The core speaks UTF-8 std::string; Qt speaks QString. These are the one way between them.
inline QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A std::string would otherwise fit the string_view and the optional overloads alike.
inline QString toQString(const std::string& text) {
    return toQString(std::string_view(text));
}

inline std::optional<std::string> toStdString(const std::optional<QString>& text) {
    if (!text) {
        return std::nullopt;
    }
    return text->toStdString();
}

inline std::optional<QString> toQString(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    return toQString(*text);
}

} // namespace vumo::platform
