/*
 * Answers the questions about a possible drag from two sources. The change count comes from a
 * watch on the drag selection that lives as long as this object, while the button and the Alt key
 * are queried afresh at each call.
 */
#include "VumoPlatform/input/linux/XFixesDragPasteboardWatch.h"

#include "VumoPlatform/support/Logging.h"
#include "VumoPlatform/support/XcbSelectionWatch.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace vumo::platform {

XFixesDragPasteboardWatch::XFixesDragPasteboardWatch()
    : m_selection(std::make_unique<xcb::SelectionWatch>(QByteArrayLiteral("XdndSelection"))) {
    if (!m_selection->isWatching()) {
        qCWarning(platformLog, "drag selection watch: no X server with XFixes");
    }
}

// Defined here, where the selection watch is a complete type, as its unique_ptr needs for
// deletion.
XFixesDragPasteboardWatch::~XFixesDragPasteboardWatch() = default;

bool XFixesDragPasteboardWatch::isWatching() const {
    return m_selection->isWatching();
}

long XFixesDragPasteboardWatch::changeCount() const {
    return static_cast<long>(m_selection->ownerSets());
}

// Makes a round trip to the server on Qt's connection, which is borrowed and must not be closed
// here. Without a working selection watch, or when the query fails, the button reads as up.
bool XFixesDragPasteboardWatch::leftButtonDown() const {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!isWatching() || x11 == nullptr) {
        return false;
    }
    xcb_connection_t* c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_pointer_reply_t* pointer = xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr);
    const bool down = pointer && (pointer->mask & XCB_KEY_BUT_MASK_BUTTON_1) != 0;
    std::free(pointer);
    return down;
}

bool XFixesDragPasteboardWatch::altKeyDown() const {
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

} // namespace vumo::platform
