#pragma once

#include "VumoKit/support/Date.h"

#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace vumo::app {

// The last brightness and keyboard-illumination key presses: a level change within `window` of
// one counts as caused by the key. Written from the key handler's thread, read on the main thread.
class KeyIntent {
public:
    static constexpr kit::TimeInterval window = 1.2;
    static constexpr std::string_view brightness = "brightness";
    static constexpr std::string_view illumination = "illumination";

    void stamp(std::string_view channel, kit::Date now);
    // A stamp exists and `now` is less than `window` after it.
    bool isRecent(std::string_view channel, kit::Date now) const;

private:
    mutable std::mutex m_lock;
    std::map<std::string, kit::Date, std::less<>> m_stamps;
};

} // namespace vumo::app
