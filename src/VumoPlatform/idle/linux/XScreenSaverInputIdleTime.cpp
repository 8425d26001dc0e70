/*
 * Measures how long the user has been idle by asking the X server over a private xcb connection.
 * The constructor decides whether the question can be asked at all; after that
 * secondsSinceLastInput() collects a reply, keeps it with its time of asking, and sends the next
 * question.
 */
#include "VumoPlatform/idle/linux/XScreenSaverInputIdleTime.h"

#include "VumoPlatform/support/Logging.h"

#include <xcb/screensaver.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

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
    // The root window of the first screen is the drawable the query needs.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_available = true;
}

XScreenSaverInputIdleTime::~XScreenSaverInputIdleTime() {
    // xcb_connect returns an object even when it fails, and that must be released too.
    xcb_disconnect(m_connection);
}

void XScreenSaverInputIdleTime::ask() const {
    m_pending = xcb_screensaver_query_info(m_connection, m_root).sequence;
    m_askedAt = std::chrono::steady_clock::now();
    xcb_flush(m_connection);
}

std::optional<double> XScreenSaverInputIdleTime::secondsSinceLastInput() const {
    if (!m_available) {
        return std::nullopt;
    }
    if (!m_pending) {
        ask();
    }
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    bool answered = true;
    if (m_lastSeconds) {
        // Polling gives 0 while the reply is still on its way. An error counts as answered, so the
        // next question still goes out.
        answered = xcb_poll_for_reply(m_connection, *m_pending, &reply, &error) != 0;
    } else {
        // The first question waits.
        reply = xcb_wait_for_reply(m_connection, *m_pending, &error);
    }
    if (reply != nullptr) {
        // The server counts milliseconds: 2500 becomes 2.5.
        m_lastSeconds = static_cast<xcb_screensaver_query_info_reply_t*>(reply)->ms_since_user_input / 1000.0;
        m_lastAskedAt = m_askedAt;
    }
    std::free(reply);
    std::free(error);
    if (xcb_connection_has_error(m_connection) != 0) {
        // A broken connection is not reopened; later calls return none at once.
        m_available = false;
        m_lastSeconds.reset();
        return std::nullopt;
    }
    // At most one question is in flight: an unanswered one stays pending for the next call.
    if (answered) {
        ask();
    }
    if (!m_lastSeconds) {
        return std::nullopt;
    }
    // An answer of 2.5 whose question went out a second ago gives 3.5.
    const std::chrono::duration<double> aged = std::chrono::steady_clock::now() - m_lastAskedAt;
    return *m_lastSeconds + aged.count();
}

} // namespace vumo::platform
