#pragma once

#include "VumoPlatform/workspace/FrontmostApplication.h"

#include <cstdint>
#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

namespace vumo::platform {

// The X11 window manager's active window (_NET_ACTIVE_WINDOW) and the application it names: its
// _GTK_APPLICATION_ID, else its _KDE_NET_WM_DESKTOP_FILE, else its WM_CLASS matched to the installed
// desktop entries. Without a display, or with no active window, there is none. Changes of the active
// window arrive as property events of the root window, on a connection of their own.
class X11FrontmostApplication final : public FrontmostApplication {
public:
    X11FrontmostApplication();
    ~X11FrontmostApplication() override;
    X11FrontmostApplication(const X11FrontmostApplication&) = delete;
    X11FrontmostApplication& operator=(const X11FrontmostApplication&) = delete;

    std::optional<QString> applicationId() const override;
    kit::Subscription observeChanges(std::function<void()> changed) override;

private:
    void readEvents();

    xcb_connection_t* m_connection = nullptr;
    // Made with the first observer; a connection that only listens.
    xcb_connection_t* m_watch = nullptr;
    std::uint32_t m_activeWindowAtom = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    kit::Signal<> m_changed;
};

} // namespace vumo::platform
