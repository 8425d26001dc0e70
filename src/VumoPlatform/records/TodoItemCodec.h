#pragma once

#include "VumoPlatform/files/JsonListFile.h"

#include "VumoKit/todos/TodoItem.h"

#include <QJsonObject>

#include <optional>

namespace vumo::platform {

// One to-do as an element of "todos.json": dates as seconds since 2001-01-01 UTC, the id as
// upper-case text, "completedAt" left out when there is none.
JsonRecord todoItemToJson(const kit::TodoItem& item);
// None when a required key is missing or of the wrong type; "completedAt" may be absent or null,
// other keys are ignored.
std::optional<kit::TodoItem> todoItemFromJson(const QJsonObject& object);

} // namespace vumo::platform
