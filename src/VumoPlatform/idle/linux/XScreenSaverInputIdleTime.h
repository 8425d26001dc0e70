#pragma once

#include "VumoPlatform/idle/InputIdleTime.h"

#include <cstdint>

struct xcb_connection_t;

namespace vumo::platform {

// The X server's own count of the time since the last input event (the MIT-SCREEN-SAVER
// extension), over a connection of its own to $DISPLAY. Without an X server, or without the
// extension, it cannot tell.
class XScreenSaverInputIdleTime final : public InputIdleTime {
public:
    XScreenSaverInputIdleTime();
    ~XScreenSaverInputIdleTime() override;
    XScreenSaverInputIdleTime(const XScreenSaverInputIdleTime&) = delete;
    XScreenSaverInputIdleTime& operator=(const XScreenSaverInputIdleTime&) = delete;

    std::optional<double> secondsSinceLastInput() const override;

private:
    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    bool m_available = false;
};

} // namespace vumo::platform
