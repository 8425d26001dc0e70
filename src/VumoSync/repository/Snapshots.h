#pragma once

#include "VumoKit/support/Date.h"
#include "VumoKit/support/Uuid.h"

#include <QString>

#include <optional>

namespace vumo::sync {

// Plain copies of the records the rest of the application sees; `id` is the record's uuid.

struct TodoSnapshot {
    kit::Uuid id;
    QString title;
    bool isDone = false;
    bool isFavorite = false;
    kit::Date createdAt;

    friend bool operator==(const TodoSnapshot&, const TodoSnapshot&) = default;
};

struct TimerSnapshot {
    kit::Uuid id;
    QString label;
    double total = 0;

    friend bool operator==(const TimerSnapshot&, const TimerSnapshot&) = default;
};

struct ShortcutSnapshot {
    kit::Uuid id;
    QString shortcutName;
    std::optional<QString> customName;
    QString symbol;
    std::optional<QString> textInput;

    // The user's label when there is one, even an empty one; the shortcut's name otherwise.
    QString displayName() const { return customName.value_or(shortcutName); }

    friend bool operator==(const ShortcutSnapshot&, const ShortcutSnapshot&) = default;
};

} // namespace vumo::sync
