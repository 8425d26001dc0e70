/*
 * Keeps a local copy of whether an X selection has an owner. The constructor subscribes to XFixes
 * notices, asks once for the current state and installs the object as a native event filter; from
 * then on nativeEventFilter() alone updates the state. If setup stops early, m_watching stays
 * false and no filter is installed.
 */
#include "VumoPlatform/support/XcbSelectionWatch.h"

#include "VumoPlatform/support/Xcb.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace vumo::platform::xcb {

namespace {

// Null when there is no application object yet or Qt isn't running on X11.
xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

} // namespace

SelectionWatch::SelectionWatch(const QByteArray& selection, QObject* parent) : QObject(parent) {
    xcb_connection_t* c = qtConnection();
    if (c == nullptr) {
        return;
    }
    // This reply is cached and owned by xcb, so it must not be freed.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_xfixes_id);
    m_selection = atom(c, selection.constData());
    if (extension == nullptr || !extension->present || m_selection == XCB_ATOM_NONE) {
        return;
    }
    m_firstEvent = extension->first_event;
    // Selections belong to the display, not to a screen; any root window hears of them.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Watched before it is asked, so that no change falls between the two.
    xcb_xfixes_select_selection_input(c, root, m_selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // If the selection is taken just before this, the queued notice arrives later and still counts
    // in m_ownerSets, but emits nothing because m_owned is already true.
    m_owned = selectionOwned(c, selection.constData());
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_watching = true;
}

SelectionWatch::~SelectionWatch() {
    if (m_watching && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool SelectionWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client. Extension event codes are assigned by
    // the server, hence the offset from m_firstEvent.
    if ((event->response_type & 0x7f) != m_firstEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        return false;
    }
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection != m_selection) {
        return false;
    }
    // A client gives a selection up by setting the owner to none, so the subtype alone doesn't
    // prove ownership.
    const bool owned =
        notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notify->owner != XCB_WINDOW_NONE;
    if (owned) {
        ++m_ownerSets;
    }
    if (owned != m_owned) {
        m_owned = owned;
        emit ownedChanged(owned);
    }
    // Qt's clipboard, and other watches, follow selections through the same notices.
    return false;
}

} // namespace vumo::platform::xcb
