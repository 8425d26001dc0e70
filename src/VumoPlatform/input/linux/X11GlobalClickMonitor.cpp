/*
 * Reports left and right presses that land outside this application's windows. Starting opens a
 * private X connection, checks for XInput 2, selects raw presses on the root window and lets a
 * socket notifier wake the event loop when data arrives. Each wake-up drains the queued events and
 * runs the callback for those that qualify. Stopping undoes all of this and also cleans up after a
 * start that failed halfway.
 */
#include "VumoPlatform/input/linux/X11GlobalClickMonitor.h"

#include "VumoPlatform/support/Xcb.h"

#include <QCursor>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>

namespace vumo::platform {

using xcb::leftButton;
using xcb::rightButton;

X11GlobalClickMonitor::X11GlobalClickMonitor(QObject* parent) : QObject(parent) {}

X11GlobalClickMonitor::~X11GlobalClickMonitor() {
    stop();
}

bool X11GlobalClickMonitor::start(std::function<void()> onMouseDown) {
    // Drops an earlier watch first, so its connection and notifier are not leaked.
    stop();
    connection = xcb_connect(nullptr, nullptr);
    // xcb_connect() returns an object even when it fails, and that object must still be
    // disconnected, which stop() does.
    if (xcb_connection_has_error(connection) != 0) {
        stop();
        return false;
    }
    // This reply belongs to the connection's cache and must not be freed, unlike the version reply
    // below.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
    if (!extension || !extension->present) {
        stop();
        return false;
    }
    inputOpcode = extension->major_opcode;
    xcb_input_xi_query_version_reply_t* version =
        xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 0), nullptr);
    const bool supported = version && version->major_version >= 2;
    std::free(version);
    if (!supported) {
        stop();
        return false;
    }

    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // The mask must directly follow the head in memory, as the request sends them together. The 1
    // in the head is the mask's length in 32-bit words.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_input_xi_select_events_checked(connection, screen->root, 1, &selection.head));
    if (error) {
        std::free(error);
        stop();
        return false;
    }

    handler = std::move(onMouseDown);
    notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &X11GlobalClickMonitor::readEvents);
    return true;
}

void X11GlobalClickMonitor::stop() {
    if (notifier) {
        // Disabled at once but deleted later, because stop() may be running inside this notifier's
        // own signal. It goes before the connection whose descriptor it watches.
        notifier->setEnabled(false);
        notifier->deleteLater();
        notifier = nullptr;
    }
    handler = nullptr;
    if (connection) {
        xcb_disconnect(connection);
        connection = nullptr;
    }
}

bool X11GlobalClickMonitor::landsOnOwnWindow() {
    // A window that lets clicks through (a glow) does not take them from the window below.
    const QWindow* under = QGuiApplication::topLevelAt(QCursor::pos());
    return under && !under->flags().testFlag(Qt::WindowTransparentForInput);
}

void X11GlobalClickMonitor::readEvents() {
    // The connection is tested again on every pass, because the callback may have called stop().
    while (connection) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (!event) {
            break;
        }
        bool clicked = false;
        // The top bit only marks events sent by another client, so it is masked off. XInput 2
        // events arrive as generic events, told apart by the extension's opcode and then the event
        // type.
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if (generic->extension == inputOpcode && generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
                const auto* press = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event);
                clicked = press->detail == leftButton || press->detail == rightButton;
            }
        }
        std::free(event);
        // Raw events carry no pointer position, so the window test uses where the pointer is now.
        if (clicked && handler && !landsOnOwnWindow()) {
            handler();
        }
    }
}

} // namespace vumo::platform
