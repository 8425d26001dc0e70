#pragma once

#include <string_view>

namespace vumo::ui {

// Marks a system symbol name written in code, so the catalogue test finds every name in use.
// Names written any other way than through this marker, a Symbol item's `name` in QML or one of
// the identifier tables are not checked against the symbol font.
constexpr std::string_view symbolName(std::string_view name) {
    return name;
}

} // namespace vumo::ui
