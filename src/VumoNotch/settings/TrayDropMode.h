#pragma once

#include "VumoKit/support/RawEnum.h"

#include <array>
#include <string_view>
#include <utility>

namespace vumo::app {

// What happens to a file's original when the Tray takes or gives it: the choice of the File Tray
// pane's two copy-or-move pickers, which map it onto their settings.
enum class TrayDropMode { copy, move };

struct TrayDropModeLook {
    std::string_view title;
    std::string_view subtitle;
};

constexpr TrayDropModeLook look(TrayDropMode mode) {
    return mode == TrayDropMode::copy ? TrayDropModeLook{"Copy", "keep the original"}
                                      : TrayDropModeLook{"Move", "remove the original"};
}

} // namespace vumo::app

template <>
struct vumo::kit::EnumTable<vumo::app::TrayDropMode> {
    using E = vumo::app::TrayDropMode;
    static constexpr std::array cases{std::pair{E::copy, std::string_view{"copy"}},
                                      std::pair{E::move, std::string_view{"move"}}};
};
