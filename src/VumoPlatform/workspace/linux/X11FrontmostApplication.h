#pragma once

#include "VumoPlatform/workspace/FrontmostApplication.h"

struct xcb_connection_t;

namespace vumo::platform {

// The X11 window manager's active window (_NET_ACTIVE_WINDOW) and the application it names: its
// _GTK_APPLICATION_ID, else its _KDE_NET_WM_DESKTOP_FILE, else its WM_CLASS matched to the installed
// desktop entries. Without a display, or with no active window, there is none.
class X11FrontmostApplication final : public FrontmostApplication {
public:
    X11FrontmostApplication();
    ~X11FrontmostApplication() override;
    X11FrontmostApplication(const X11FrontmostApplication&) = delete;
    X11FrontmostApplication& operator=(const X11FrontmostApplication&) = delete;

    std::optional<QString> applicationId() const override;

private:
    xcb_connection_t* m_connection = nullptr;
};

} // namespace vumo::platform
