#pragma once

#include "VumoPlatform/screens/ScreenSource.h"

#include <functional>
#include <vector>

namespace vumo::platform {

// Screens given as plain facts; changing them tells the handler, as many times as asked.
class FakeScreenSource final : public ScreenSource {
public:
    std::vector<ScreenFacts> screens() const override { return list; }
    kit::Point pointerLocation() const override { return pointer; }
    void setChangeHandler(std::function<void()> handler) override { m_handler = std::move(handler); }

    void change(std::vector<ScreenFacts> screens, int notifications = 1) {
        list = std::move(screens);
        for (int i = 0; i < notifications && m_handler; ++i) {
            m_handler();
        }
    }

    std::vector<ScreenFacts> list;
    kit::Point pointer;

private:
    std::function<void()> m_handler;
};

} // namespace vumo::platform
