#pragma once

#include "VumoPlatform/eventtap/EventTapSystem.h"

#include <QObject>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <memory>

class QSocketNotifier;

namespace vumo::platform {

// Media keys on X11, over a connection of its own to $DISPLAY served from the main event loop.
// Listening takes XInput 2.1 raw key events, which arrive whoever holds the keyboard; intercepting
// also grabs the interceptable keys (any modifiers, keyboard frozen until we answer), so a key the
// callback declines is replayed to the focused window. A key another client has grabbed refuses the
// whole tap. Input monitoring counts as granted when XInput 2.1 is there (not under XWayland, which
// hands no global keys to X clients); accessibility when the display is open.
class X11EventTapSystem final : public EventTapSystem {
public:
    X11EventTapSystem();
    ~X11EventTapSystem() override; // after every tap it created
    X11EventTapSystem(const X11EventTapSystem&) = delete;
    X11EventTapSystem& operator=(const X11EventTapSystem&) = delete;

    InputMonitoringAccess inputMonitoringAccess() const override;
    bool requestInputMonitoringAccess() override;
    bool isAccessibilityTrusted() const override;
    bool requestAccessibilityTrust() override;
    std::unique_ptr<EventTapPort> createTap(bool listenOnly, Callback callback) override;

private:
    class Port;

    bool connected() const;
    void drainLater();
    void drain();
    void handle(const xcb_generic_event_t* event);

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_key_symbols_t* m_symbols = nullptr;
    std::uint8_t m_xinputOpcode = 0;
    std::uint8_t m_xkbFirstEvent = 0;
    bool m_hasRawKeys = false;
    QObject m_context;
    std::unique_ptr<QSocketNotifier> m_notifier;
    Port* m_port = nullptr;
};

} // namespace vumo::platform
