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
    m_enter = platform::xcb::atom(x11->connection(), "XdndEnter");
    m_position = platform::xcb::atom(x11->connection(), "XdndPosition");
    m_drop = platform::xcb::atom(x11->connection(), "XdndDrop");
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
