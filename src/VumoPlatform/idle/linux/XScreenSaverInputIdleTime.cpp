#include "VumoPlatform/idle/linux/XScreenSaverInputIdleTime.h"

#include "VumoPlatform/support/Logging.h"

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace vumo::platform {

XScreenSaverInputIdleTime::XScreenSaverInputIdleTime() : m_connection(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(m_connection) != 0) {
        qCWarning(platformLog, "input idle time: no X server");
        return;
    }
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_connection, &xcb_screensaver_id);
    if (!extension || !extension->present) {
        qCWarning(platformLog, "input idle time: the X server has no screen-saver extension");
        return;
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_available = true;
}

XScreenSaverInputIdleTime::~XScreenSaverInputIdleTime() {
    xcb_disconnect(m_connection);
}

std::optional<double> XScreenSaverInputIdleTime::secondsSinceLastInput() const {
    if (!m_available) {
        return std::nullopt;
    }
    xcb_screensaver_query_info_reply_t* info = xcb_screensaver_query_info_reply(
        m_connection, xcb_screensaver_query_info(m_connection, m_root), nullptr);
    if (!info) {
        return std::nullopt;
    }
    const double seconds = info->ms_since_user_input / 1000.0;
    std::free(info);
    return seconds;
}

} // namespace vumo::platform
