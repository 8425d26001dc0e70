#pragma once

#include <QString>

#include <optional>

namespace vumo::platform {

// The application the user is working in. Main thread only.
class FrontmostApplication {
public:
    virtual ~FrontmostApplication() = default;
    // Its desktop-file id without ".desktop"; none when no window is active or it names no entry.
    virtual std::optional<QString> applicationId() const = 0;
};

} // namespace vumo::platform
