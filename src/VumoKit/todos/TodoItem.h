#pragma once

#include "VumoKit/support/Date.h"
#include "VumoKit/support/Uuid.h"

#include <optional>
#include <string>

namespace vumo::kit {

// One to-do of the local to-do file.
struct TodoItem {
    Uuid id;
    std::string title; // UTF-8
    bool isDone = false;
    bool isFavorite = false;
    Date createdAt;
    // When it was last marked done; none while it is not done.
    std::optional<Date> completedAt;

    friend bool operator==(const TodoItem&, const TodoItem&) = default;
};

} // namespace vumo::kit
