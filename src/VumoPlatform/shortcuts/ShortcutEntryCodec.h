#pragma once

#include "VumoPlatform/files/JsonListFile.h"

#include "VumoKit/shortcuts/ShortcutEntry.h"

#include <QJsonObject>

#include <optional>

namespace vumo::platform {

// The JSON object of one entry in "shortcuts.json". Kept here rather than with the service, so
// anything that imports older entries reads them the same way.
struct ShortcutEntryCodec {
    // Keys "id", "shortcutName", "customName", "symbol", "textInput"; absent optional fields are
    // left out.
    static JsonRecord encode(const kit::ShortcutEntry& entry);
    // None when a required key is missing or a value has the wrong type. Unknown keys are ignored;
    // null stands for an absent optional field.
    static std::optional<kit::ShortcutEntry> decode(const QJsonObject& object);
};

} // namespace vumo::platform
