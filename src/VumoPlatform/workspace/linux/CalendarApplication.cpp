// GLib before Qt: its headers use `signals` as a name.
#include <gio/gio.h>

#include "VumoPlatform/workspace/linux/CalendarApplication.h"

#include "VumoPlatform/support/Logging.h"

#include <memory>

namespace vumo::platform {

namespace {

struct GObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using AppInfoPtr = std::unique_ptr<GAppInfo, GObjectDeleter>;

// An empty `url` starts the application with no URI at all.
bool launch(GAppInfo* application, const QUrl& url) {
    const std::unique_ptr<GAppLaunchContext, GObjectDeleter> context(g_app_launch_context_new());
    const QByteArray link = url.toEncoded();
    // The list node only borrows the bytes of `link`, which must therefore outlive the launch;
    // g_list_free() below frees the node and leaves the string alone.
    GList* uris = url.isEmpty() ? nullptr : g_list_append(nullptr, const_cast<char*>(link.constData()));
    GError* error = nullptr;
    const bool started = g_app_info_launch_uris(application, uris, context.get(), &error);
    g_list_free(uris);
    if (!started) {
        qCWarning(platformLog) << "Cannot open the calendar with" << g_app_info_get_id(application) << "-"
                               << (error ? error->message : "unknown error");
        g_clear_error(&error);
    }
    return started;
}

} // namespace

bool openCalendarLink(const QUrl& url) {
    const QByteArray scheme = url.scheme().toUtf8();
    // The first handler found decides the result: if its launch fails, the default calendar
    // application is not tried.
    if (const AppInfoPtr handler(g_app_info_get_default_for_uri_scheme(scheme.constData())); handler) {
        return launch(handler.get(), url);
    }
    // This application is registered for calendar files, not for the link's scheme, so it gets an
    // empty URL.
    if (const AppInfoPtr calendar(g_app_info_get_default_for_type("text/calendar", FALSE)); calendar) {
        return launch(calendar.get(), QUrl());
    }
    return false;
}

} // namespace vumo::platform
