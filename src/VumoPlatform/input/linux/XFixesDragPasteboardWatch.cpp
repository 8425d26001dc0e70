#include "VumoPlatform/input/linux/XFixesDragPasteboardWatch.h"

#include "VumoPlatform/support/Logging.h"
#include "VumoPlatform/support/Xcb.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>

namespace vumo::platform {

XFixesDragPasteboardWatch::XFixesDragPasteboardWatch() : m_connection(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(m_connection) != 0) {
        qCWarning(platformLog, "drag selection watch: no X server");
        return;
    }
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    if (!extension || !extension->present) {
        qCWarning(platformLog, "drag selection watch: the X server has no XFixes");
        return;
    }
    m_firstEvent = extension->first_event;
    // XFixes answers nothing before its version is asked.
    std::free(xcb_xfixes_query_version_reply(
        m_connection,
        xcb_xfixes_query_version(m_connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
    const xcb_atom_t selection = xcb::atom(m_connection, "XdndSelection");
    if (selection == XCB_ATOM_NONE) {
        return;
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    xcb_xfixes_select_selection_input(m_connection, m_root, selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    xcb_flush(m_connection);
    m_watching = true;
}

XFixesDragPasteboardWatch::~XFixesDragPasteboardWatch() {
    xcb_disconnect(m_connection);
}

long XFixesDragPasteboardWatch::changeCount() const {
    if (!m_watching) {
        return m_changeCount;
    }
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        if ((event->response_type & 0x7f) == m_firstEvent + XCB_XFIXES_SELECTION_NOTIFY) {
            ++m_changeCount;
        }
        std::free(event);
    }
    return m_changeCount;
}

bool XFixesDragPasteboardWatch::leftButtonDown() const {
    if (!m_watching) {
        return false;
    }
    xcb_query_pointer_reply_t* pointer =
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr);
    const bool down = pointer && (pointer->mask & XCB_KEY_BUT_MASK_BUTTON_1) != 0;
    std::free(pointer);
    return down;
}

bool XFixesDragPasteboardWatch::altKeyDown() const {
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

} // namespace vumo::platform
