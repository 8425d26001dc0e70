#pragma once

#include <cstdint>
#include <optional>

namespace vumo::platform {

// Reads and writes a display's brightness. Calls may block briefly: callers make them from their
// own serial queue, one at a time.
class DisplayBrightness {
public:
    using DisplayId = std::uint32_t;

    virtual ~DisplayBrightness() = default;

    // Whether the platform offers a reader and a writer at all.
    virtual bool isBound() const = 0;
    virtual DisplayId mainDisplay() const = 0;
    // The level as the platform reports it (not necessarily within 0...1), or absent on failure.
    virtual std::optional<float> brightness(DisplayId display) = 0;
    // Hands the level to the platform; true when it took the request.
    virtual bool setBrightness(DisplayId display, float level) = 0;
};

} // namespace vumo::platform
