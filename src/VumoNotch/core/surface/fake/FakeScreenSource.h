#pragma once

#include "VumoNotch/core/surface/ScreenSource.h"

#include <functional>
#include <vector>

namespace vumo::app {

// Screens given as plain facts; changing them tells the handler, as many times as asked.
class FakeScreenSource final : public ScreenSource {
public:
    std::vector<platform::ScreenFacts> screens() const override { return list; }
    kit::Point pointerLocation() const override { return pointer; }
    void setChangeHandler(std::function<void()> h) override { handler = std::move(h); }

    void change(std::vector<platform::ScreenFacts> screens, int notifications = 1) {
        list = std::move(screens);
        for (int i = 0; i < notifications && handler; ++i) {
            handler();
        }
    }

    std::vector<platform::ScreenFacts> list;
    kit::Point pointer;
    std::function<void()> handler;
};

} // namespace vumo::app
