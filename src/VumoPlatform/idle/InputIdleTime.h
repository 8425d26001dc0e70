#pragma once

#include <optional>

namespace vumo::platform {

// How long the user has left keyboard and pointer alone. Main thread.
class InputIdleTime {
public:
    virtual ~InputIdleTime() = default;
    // Seconds since the last input event of any kind; none when the desktop cannot tell.
    virtual std::optional<double> secondsSinceLastInput() const = 0;
};

} // namespace vumo::platform
