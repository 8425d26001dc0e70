// GLib's headers come before Qt's: GLib names a struct member `signals`, a Qt keyword macro.
#include <gio/gdesktopappinfo.h>

#include "VumoPlatform/workspace/linux/X11FrontmostApplication.h"

#include "VumoPlatform/support/Xcb.h"
#include "VumoPlatform/workspace/WindowClassMatch.h"

#include <QByteArray>
#include <QList>

#include <xcb/xcb.h>

#include <cstring>

namespace vumo::platform {

namespace {

// The raw bytes of a window property, whatever its type; none when the window lacks it.
std::optional<QByteArray> property(xcb_connection_t* connection, xcb_window_t window, const char* name) {
    const auto found = xcb::property(connection, window, xcb::atom(connection, name), 1024);
    return found ? std::optional(found->value) : std::nullopt;
}

std::vector<DesktopEntryName> installedEntries() {
    std::vector<DesktopEntryName> entries;
    GList* all = g_app_info_get_all();
    for (GList* item = all; item != nullptr; item = item->next) {
        auto* info = static_cast<GAppInfo*>(item->data);
        if (!G_IS_DESKTOP_APP_INFO(info) || g_app_info_get_id(info) == nullptr) {
            continue;
        }
        const char* wmClass = g_desktop_app_info_get_startup_wm_class(G_DESKTOP_APP_INFO(info));
        entries.push_back({desktopIdFromName(QString::fromUtf8(g_app_info_get_id(info))),
                           wmClass ? QString::fromUtf8(wmClass) : QString()});
    }
    g_list_free_full(all, g_object_unref);
    return entries;
}

} // namespace

X11FrontmostApplication::X11FrontmostApplication() {
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection) != 0) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
}

X11FrontmostApplication::~X11FrontmostApplication() {
    if (m_connection) {
        xcb_disconnect(m_connection);
    }
}

std::optional<QString> X11FrontmostApplication::applicationId() const {
    if (!m_connection) {
        return std::nullopt;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const auto active = property(m_connection, screen->root, "_NET_ACTIVE_WINDOW");
    if (!active || active->size() < static_cast<int>(sizeof(xcb_window_t))) {
        return std::nullopt;
    }
    xcb_window_t window = XCB_WINDOW_NONE;
    std::memcpy(&window, active->constData(), sizeof window);
    if (window == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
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
    const QString instance = parts.value(0).isEmpty() ? QString() : QString::fromLocal8Bit(parts.value(0));
    const QString windowClass = QString::fromLocal8Bit(parts.value(1));
    if (instance.isEmpty() && windowClass.isEmpty()) {
        return std::nullopt;
    }
    return desktopEntryForWindowClass(instance, windowClass, installedEntries());
}

} // namespace vumo::platform
