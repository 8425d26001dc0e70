#include "VumoNotch/window/X11DragSourceFilter.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace vumo::app {

namespace {

std::uint32_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const std::uint32_t value = reply ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
    std::free(reply);
    return value;
}

} // namespace

X11DragSourceFilter::X11DragSourceFilter(std::uint32_t target) : m_target(target) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr) {
        return;
    }
    m_enter = atom(x11->connection(), "XdndEnter");
    m_position = atom(x11->connection(), "XdndPosition");
    m_drop = atom(x11->connection(), "XdndDrop");
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11DragSourceFilter::~X11DragSourceFilter() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool X11DragSourceFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
        return false;
    }
    const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (client->window == m_target && client->format == 32 &&
        (client->type == m_enter || client->type == m_position || client->type == m_drop)) {
        m_source = client->data.data32[0];
        m_dropTime = client->type == m_drop ? client->data.data32[2] : 0;
    }
    // Qt goes on to handle the drag itself.
    return false;
}

} // namespace vumo::app
