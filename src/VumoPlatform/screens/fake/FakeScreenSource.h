#pragma once

#include "VumoPlatform/screens/ScreenSource.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vumo::platform {

// Screens given as plain facts; changing them tells the handler, as many times as asked.
class FakeScreenSource final : public ScreenSource {
public:
    // A screen without a camera housing, so the notch is the user's handle, under a 32 pt top bar.
    static ScreenFacts plainScreen(std::uint32_t displayID, kit::Rect frame) {
        ScreenFacts screen;
        screen.displayID = displayID;
        screen.frame = frame;
        screen.visibleFrame = {frame.origin, {frame.width(), frame.height() - 32}};
        return screen;
    }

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
