#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vumo::platform {

// Assertions that keep the display from sleeping while the user is idle.
class DisplaySleepAssertions {
public:
    using AssertionID = std::uint32_t; // 0 is never an assertion
    using Answer = std::function<void(std::optional<AssertionID>)>;

    virtual ~DisplaySleepAssertions() = default;

    // Asks for an assertion named `name`. `answer` runs once on the main thread, possibly before
    // this returns: the held assertion, or none when it was refused.
    virtual void create(const std::string& name, Answer answer) = 0;
    // Releasing an unknown or released assertion does nothing.
    virtual void release(AssertionID id) = 0;
};

} // namespace vumo::platform
