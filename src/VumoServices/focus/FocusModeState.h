#pragma once

#include <optional>
#include <string>

namespace vumo::services {

// Whether a Focus is on and, when known, which one.
struct FocusModeState {
    static constexpr const char* defaultSymbol = "moon.fill";

    bool isActive = false;
    std::optional<std::string> modeName;
    std::string symbol = defaultSymbol;

    std::string displayName() const { return modeName.value_or("Focus"); }

    friend bool operator==(const FocusModeState&, const FocusModeState&) = default;
};

} // namespace vumo::services
