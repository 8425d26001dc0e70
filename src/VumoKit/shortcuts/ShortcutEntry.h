#pragma once

#include "VumoKit/support/Uuid.h"

#include <optional>
#include <string>

namespace vumo::kit {

// One chosen shortcut: the name it is run by, an optional label and an optional text handed to it.
// Texts are UTF-8.
struct ShortcutEntry {
    Uuid id;
    std::string shortcutName;
    std::optional<std::string> customName;
    std::string symbol;
    std::optional<std::string> textInput;

    // The label whenever one is set, even an empty one.
    const std::string& displayName() const { return customName ? *customName : shortcutName; }

    friend bool operator==(const ShortcutEntry&, const ShortcutEntry&) = default;
};

} // namespace vumo::kit
