/*
 * Reports left-button drags and left mouse-ups that happen away from this application's windows.
 * Both watches share one private X connection, opened by whichever is requested first and closed
 * together by stop(). A socket notifier wakes the reader, which drains the queued raw events,
 * keeps track of the left button and boils the batch down to at most one drag and one mouse-up
 * report.
 */
#include "VumoPlatform/input/linux/XInputDragMonitor.h"

#include "VumoPlatform/screens/ScreenCoordinates.h"
#include "VumoPlatform/support/Xcb.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>

namespace vumo::platform {

using xcb::leftButton;

namespace {

// Takes Qt's global coordinates, before any conversion to the core's own.
bool overOwnWindow(const QPoint& pointer) {
    // A window that lets the pointer through (a glow) is not where the pointer is.
    const QWindow* under = QGuiApplication::topLevelAt(pointer);
    return under && !under->flags().testFlag(Qt::WindowTransparentForInput);
}

} // namespace

XInputDragMonitor::XInputDragMonitor(QObject* parent) : QObject(parent) {}

XInputDragMonitor::~XInputDragMonitor() {
    stop();
}

bool XInputDragMonitor::watchDrags(std::function<void(kit::Point)> onDrag) {
    if (!connectOnce()) {
        return false;
    }
    m_onDrag = std::move(onDrag);
    return true;
}

bool XInputDragMonitor::watchMouseUps(std::function<void()> onMouseUp) {
    if (!connectOnce()) {
        return false;
    }
    m_onMouseUp = std::move(onMouseUp);
    return true;
}

// The second watch finds the connection open and only adds its callback. Each failure below goes
// through stop(), so no half-open connection remains and a later request starts from scratch. That
// cannot end a running watch, because setup runs only when there is no connection.
bool XInputDragMonitor::connectOnce() {
    if (m_connection) {
        return true;
    }
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection) != 0) {
        stop();
        return false;
    }
    // The connection owns this reply, so it is not freed.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_connection, &xcb_input_id);
    if (!extension || !extension->present) {
        stop();
        return false;
    }
    m_inputOpcode = extension->major_opcode;
    xcb_input_xi_query_version_reply_t* version = xcb_input_xi_query_version_reply(
        m_connection, xcb_input_xi_query_version(m_connection, 2, 0), nullptr);
    const bool supported = version && version->major_version >= 2;
    std::free(version);
    if (!supported) {
        stop();
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    // Head and mask must lie next to each other, since the request reads the mask right behind the
    // head. The 1 is its length in 32-bit words, not in events.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                    XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE};
    xcb_generic_error_t* error = xcb_request_check(
        m_connection, xcb_input_xi_select_events_checked(m_connection, screen->root, 1, &selection.head));
    if (error) {
        std::free(error);
        stop();
        return false;
    }
    // The button may already be down when the watch starts.
    xcb_query_pointer_reply_t* pointer =
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, screen->root), nullptr);
    // Raw motion does not say which buttons are held, so a drag already under way would go
    // unnoticed without this starting value. A failed query counts as up.
    m_leftDown = pointer && (pointer->mask & XCB_KEY_BUT_MASK_BUTTON_1) != 0;
    std::free(pointer);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XInputDragMonitor::readEvents);
    return true;
}

void XInputDragMonitor::stop() {
    if (m_notifier) {
        // Deletion is deferred because stop() may be called from a callback, while this notifier's
        // signal is still being delivered.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    m_onDrag = nullptr;
    m_onMouseUp = nullptr;
    m_leftDown = false;
    if (m_connection) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
}

void XInputDragMonitor::readEvents() {
    // Gathered over the whole batch, while the button state in m_leftDown carries over to the next
    // one.
    bool moved = false;
    bool released = false;
    while (m_connection) {
        xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
        if (!event) {
            break;
        }
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if (generic->extension == m_inputOpcode) {
                // The press layout is used for releases too, and its detail field holds the button
                // number. For motion no field is read.
                const auto* raw = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event);
                switch (generic->event_type) {
                case XCB_INPUT_RAW_BUTTON_PRESS:
                    // A press of another button must not clear a left button that is already held.
                    m_leftDown = m_leftDown || raw->detail == leftButton;
                    break;
                case XCB_INPUT_RAW_BUTTON_RELEASE:
                    if (raw->detail == leftButton) {
                        m_leftDown = false;
                        released = true;
                    }
                    break;
                case XCB_INPUT_RAW_MOTION:
                    // Motion counts only if the left button was down at that point in the queue. A
                    // batch of press, motion, release sets both flags, though the button ends up;
                    // motion followed by a press sets neither.
                    moved = moved || m_leftDown;
                    break;
                default:
                    break;
                }
            }
        }
        std::free(event);
    }
    if (!moved && !released) {
        return;
    }
    // One report per batch: the pointer is read once, where it is now.
    const QPoint pointer = QCursor::pos();
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Over one of this application's windows the whole batch is dropped, releases included. The
    // button state was already updated above, so the next batch still starts from the right value.
    if (overOwnWindow(pointer) || primary == nullptr) {
        return;
    }
    // The drag goes out before the mouse-up, so a batch holding both ends with the release. The
    // conversion is built anew each time from the primary screen's current geometry.
    if (moved && m_onDrag) {
        m_onDrag(ScreenCoordinates(QRectF(primary->geometry())).fromQt(QPointF(pointer)));
    }
    // Tested only now, because the drag callback may have called stop() and emptied this one.
    if (released && m_onMouseUp) {
        m_onMouseUp();
    }
}

} // namespace vumo::platform
