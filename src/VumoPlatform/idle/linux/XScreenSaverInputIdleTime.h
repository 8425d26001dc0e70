#pragma once

#include "VumoPlatform/idle/InputIdleTime.h"

#include <chrono>
#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace vumo::platform {

// The X server's own count of the time since the last input event (the MIT-SCREEN-SAVER
// extension), over a connection of its own to $DISPLAY. Without an X server, or without the
// extension, it cannot tell.
//
// Asked once a second from the main thread's tick, it never waits for the server: each question
// takes the answer to the one before, aged by the time since it was asked, and sends the next. So
// input made since the last question shows one question late; only the first waits.
class XScreenSaverInputIdleTime final : public InputIdleTime {
public:
    XScreenSaverInputIdleTime();
    ~XScreenSaverInputIdleTime() override;
    XScreenSaverInputIdleTime(const XScreenSaverInputIdleTime&) = delete;
    XScreenSaverInputIdleTime& operator=(const XScreenSaverInputIdleTime&) = delete;

    std::optional<double> secondsSinceLastInput() const override;

private:
    // Sends the next question.
    void ask() const;

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    // False too once the connection has broken.
    mutable bool m_available = false;
    // The question on its way, and when it went.
    mutable std::optional<unsigned int> m_pending;
    mutable std::chrono::steady_clock::time_point m_askedAt;
    // The last answer, and when its question went.
    mutable std::optional<double> m_lastSeconds;
    mutable std::chrono::steady_clock::time_point m_lastAskedAt;
};

} // namespace vumo::platform
