/*
 * Reads the XDND client messages before Qt does. Normally it only notes the source window and the
 * times sent to the target window, and lets Qt handle the drag. While m_holding is set it swallows
 * the messages instead, answers the source with a refusal and reports a drop through a callback.
 * Without an X11 application the filter is never installed.
 */
#include "VumoNotch/window/X11DragSourceFilter.h"

#include "VumoPlatform/support/Xcb.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

namespace vumo::app {

X11DragSourceFilter::X11DragSourceFilter(std::uint32_t target) : m_target(target) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr) {
        return;
    }
    m_connection = x11->connection();
    m_enter = platform::xcb::atom(m_connection, "XdndEnter");
    m_position = platform::xcb::atom(m_connection, "XdndPosition");
    m_leave = platform::xcb::atom(m_connection, "XdndLeave");
    m_drop = platform::xcb::atom(m_connection, "XdndDrop");
    m_status = platform::xcb::atom(m_connection, "XdndStatus");
    m_finished = platform::xcb::atom(m_connection, "XdndFinished");
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11DragSourceFilter::~X11DragSourceFilter() {
    // The application object may already be gone when this is destroyed.
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool X11DragSourceFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Messages sent by other clients carry the top bit, so a client message, 33, arrives as 161
    // and has to be masked.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
        return false;
    }
    const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
    // Only in this format is the data made of 32-bit words, as it is read below.
    if (client->format != 32) {
        return false;
    }
    const bool toTarget = client->type == m_enter || client->type == m_position || client->type == m_drop;
    // Only the type is compared: while holding, a drag message to any window is refused, not just
    // one to the target.
    if (m_holding && (toTarget || client->type == m_leave)) {
        refuse(*client);
        if (client->type == m_drop && m_onRefusedDrop) {
            // Queued, so the callback runs after this native event has been dealt with.
            QMetaObject::invokeMethod(QCoreApplication::instance(), m_onRefusedDrop, Qt::QueuedConnection);
        }
        return true;
    }
    if (client->window == m_target && toTarget) {
        // The source window is word 0 in each of these messages, but the time is word 2 of a drop
        // and word 3 of a position. An enter or a position sets the drop time back to 0.
        m_source = client->data.data32[0];
        m_dropTime = client->type == m_drop ? client->data.data32[2] : 0;
        if (client->type == m_position) {
            m_positionTime = client->data.data32[3];
        }
    }
    // Qt goes on to handle the drag itself.
    return false;
}

void X11DragSourceFilter::refuse(const xcb_client_message_event_t& message) {
    // A position is answered with a status and a drop with its end, as the protocol asks of a target.
    xcb_client_message_event_t answer{};
    answer.response_type = XCB_CLIENT_MESSAGE;
    answer.format = 32;
    // The roles swap: the source named in word 0 receives the answer, and the window it addressed
    // goes into word 0 in return.
    answer.window = message.data.data32[0];
    answer.data.data32[0] = message.window;
    if (message.type == m_position) {
        answer.type = m_status;
    } else if (message.type == m_drop) {
        answer.type = m_finished;
    } else {
        // Enter and leave expect no answer.
        return;
    }
    // Flags, rectangle and action all zero: not accepted, no action.
    xcb_send_event(m_connection, 0, answer.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&answer));
    // Sends the answer now, as the source may be waiting for it.
    xcb_flush(m_connection);
}

} // namespace vumo::app
