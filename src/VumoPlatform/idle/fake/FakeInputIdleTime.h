#pragma once

#include "VumoPlatform/idle/InputIdleTime.h"

namespace vumo::platform {

// Answers whatever the test sets, and counts the questions.
class FakeInputIdleTime final : public InputIdleTime {
public:
    std::optional<double> seconds = 0.0;
    mutable int reads = 0;

    std::optional<double> secondsSinceLastInput() const override {
        ++reads;
        return seconds;
    }
};

} // namespace vumo::platform
