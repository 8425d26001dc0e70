// GLib's headers come before Qt's: GLib names a struct member `signals`, a Qt keyword macro.
#include <gio/gdesktopappinfo.h>

#include "VumoPlatform/workspace/linux/X11FrontmostApplication.h"

#include "VumoPlatform/support/Xcb.h"
#include "VumoPlatform/workspace/WindowClassMatch.h"

#include <QByteArray>
#include <QList>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace vumo::platform {

namespace {

// The raw bytes of a window property, whatever its type; none when the window lacks it.
std::optional<QByteArray> property(xcb_connection_t* connection, xcb_window_t window, const char* name) {
    const auto found = xcb::property(connection, window, xcb::atom(connection, name), 1024);
    return found ? std::optional(found->value) : std::nullopt;
}

// Built anew on each call from GIO's list, so entries installed meanwhile can show up. An entry
// without a StartupWMClass gets a null string there.
std::vector<DesktopEntryName> installedEntries() {
    std::vector<DesktopEntryName> entries;
    GList* all = g_app_info_get_all();
    for (GList* item = all; item != nullptr; item = item->next) {
        auto* info = static_cast<GAppInfo*>(item->data);
        // An application without an id has nothing to be named by, and the cast below needs a
        // GDesktopAppInfo.
        if (!G_IS_DESKTOP_APP_INFO(info) || g_app_info_get_id(info) == nullptr) {
            continue;
        }
        const char* wmClass = g_desktop_app_info_get_startup_wm_class(G_DESKTOP_APP_INFO(info));
        entries.push_back({desktopIdFromName(QString::fromUtf8(g_app_info_get_id(info))),
                           wmClass ? QString::fromUtf8(wmClass) : QString()});
    }
    // g_app_info_get_all hands over the list and a reference to each item, so both are released.
    // The entries hold QString copies by then.
    g_list_free_full(all, g_object_unref);
    return entries;
}

} // namespace

X11FrontmostApplication::X11FrontmostApplication() {
    m_connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even when it fails, and that object must be disconnected too.
    // A null m_connection afterwards means "no display" to the other methods.
    if (xcb_connection_has_error(m_connection) != 0) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
}

X11FrontmostApplication::~X11FrontmostApplication() {
    // The notifier watches m_watch's file descriptor, so it must go before the disconnect closes
    // that descriptor.
    m_notifier.reset();
    if (m_watch) {
        xcb_disconnect(m_watch);
    }
    if (m_connection) {
        xcb_disconnect(m_connection);
    }
}

kit::Subscription X11FrontmostApplication::observeChanges(std::function<void()> changed) {
    // Later observers share the first one's connection. If connecting fails, m_watch stays null,
    // so the next call tries again; the subscription is returned either way.
    if (!m_watch && m_connection) {
        xcb_connection_t* watch = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(watch) != 0) {
            xcb_disconnect(watch);
        } else {
            m_watch = watch;
            m_activeWindowAtom = xcb::atom(m_watch, "_NET_ACTIVE_WINDOW");
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_watch)).data->root;
            const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(m_watch, root, XCB_CW_EVENT_MASK, &mask);
            // xcb buffers requests: without the flush the server might not learn of the event
            // mask, and nothing would wake the notifier.
            xcb_flush(m_watch);
            m_notifier =
                std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_watch), QSocketNotifier::Read);
            QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                             [this] { readEvents(); });
        }
    }
    return m_changed.connect(std::move(changed));
}

// One call however many changes came together: the observers read the newest state.
void X11FrontmostApplication::readEvents() {
    bool activeChanged = false;
    // Drains the queue: one wake of the notifier can stand for several events, and those already
    // read into xcb's queue would not make the socket readable again.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_watch)) {
        // The top bit marks an event sent by another client. XCB_PROPERTY_NOTIFY is 28, so a sent
        // one arrives as 156, and 156 & 0x7f is 28 again.
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
            reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == m_activeWindowAtom) {
            activeChanged = true;
        }
        std::free(event);
    }
    if (activeChanged) {
        m_changed.send();
    }
}

std::optional<QString> X11FrontmostApplication::applicationId() const {
    if (!m_connection) {
        return std::nullopt;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const auto active = property(m_connection, screen->root, "_NET_ACTIVE_WINDOW");
    // Fewer bytes than a window id cannot be copied out below.
    if (!active || active->size() < static_cast<int>(sizeof(xcb_window_t))) {
        return std::nullopt;
    }
    xcb_window_t window = XCB_WINDOW_NONE;
    std::memcpy(&window, active->constData(), sizeof window);
    // The property can exist and still hold no window.
    if (window == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    // An empty id counts as missing, so the next property gets its turn, and WM_CLASS after both.
    for (const char* name : {"_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"}) {
        if (const auto value = property(m_connection, window, name)) {
            if (const QString id = desktopIdFromName(QString::fromUtf8(*value)); !id.isEmpty()) {
                return id;
            }
        }
    }
    const auto wmClass = property(m_connection, window, "WM_CLASS");
    if (!wmClass) {
        return std::nullopt;
    }
    // Two strings, each ended by a NUL: instance, then class.
    const QList<QByteArray> parts = wmClass->split('\0');
    // "navigator\0Firefox\0" splits into "navigator", "Firefox" and an empty tail. value() gives
    // an empty array for an index past the end, so a property without a NUL leaves the class
    // empty.
    const QString instance = parts.value(0).isEmpty() ? QString() : QString::fromLocal8Bit(parts.value(0));
    const QString windowClass = QString::fromLocal8Bit(parts.value(1));
    if (instance.isEmpty() && windowClass.isEmpty()) {
        return std::nullopt;
    }
    // The installed entries are listed only here, when neither id property gave an answer.
    return desktopEntryForWindowClass(instance, windowClass, installedEntries());
}

} // namespace vumo::platform
