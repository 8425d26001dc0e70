#pragma once

#include "VumoPlatform/display/DisplayBrightness.h"

#include <vector>

namespace vumo::platform {

// A display whose reported level the test sets; records every write.
class FakeDisplayBrightness final : public DisplayBrightness {
public:
    bool bound = true;
    std::optional<float> level = 0.5f; // absent: the read fails
    bool acceptsWrites = true;
    std::vector<float> writes;

    bool isBound() const override { return bound; }
    DisplayId mainDisplay() const override { return 1; }
    std::optional<float> brightness(DisplayId) override { return level; }
    bool setBrightness(DisplayId, float value) override {
        writes.push_back(value);
        return acceptsWrites;
    }
};

} // namespace vumo::platform
