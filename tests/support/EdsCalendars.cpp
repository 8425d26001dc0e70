// GLib's headers use names that Qt defines as macros.
#include <libecal/libecal.h>

#include "support/EdsCalendars.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <ctime>

namespace vumo::test {

bool pinBerlinTimeZone() {
    // Changing the variable is not enough by itself: tzset makes the C library read it again. The
    // result is always true, so the call can serve as a variable's initialiser.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    return true;
}

const char* const berlinTimeZone = R"(BEGIN:VTIMEZONE
TZID:Europe/Berlin
BEGIN:DAYLIGHT
TZOFFSETFROM:+0100
TZOFFSETTO:+0200
TZNAME:CEST
DTSTART:19700329T020000
RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU
END:DAYLIGHT
BEGIN:STANDARD
TZOFFSETFROM:+0200
TZOFFSETTO:+0100
TZNAME:CET
DTSTART:19701025T030000
RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU
END:STANDARD
END:VTIMEZONE
)";

// Keeps GLib types out of the header and owns one reference to the registry, or null when
// connecting failed.
struct EdsCalendars::Registry {
    ESourceRegistry* registry = nullptr;
    ~Registry() {
        if (registry != nullptr) {
            g_object_unref(registry);
        }
    }
};

EdsCalendars::EdsCalendars() : m_registry(std::make_unique<Registry>()) {
    GError* error = nullptr;
    // Blocks until the registry answers. On failure the pointer stays null and the object still
    // exists, so isConnected is what tells the two apart.
    m_registry->registry = e_source_registry_new_sync(nullptr, &error);
    if (m_registry->registry == nullptr) {
        ADD_FAILURE() << "no calendar registry: " << (error != nullptr ? error->message : "");
        g_clear_error(&error);
    }
}

// Defined here because unique_ptr needs the complete Registry to delete it.
EdsCalendars::~EdsCalendars() = default;

bool EdsCalendars::isConnected() const {
    return m_registry->registry != nullptr;
}

void* EdsCalendars::registry() const {
    // A borrowed pointer: the reference stays with this object, so a caller must not release it or
    // use it after this object is gone.
    return m_registry->registry;
}

bool EdsCalendars::addLocalCalendar(const QString& uid, const QString& title, const QString& file,
                                    const QString& color, bool enabled) {
    if (!isConnected()) {
        return false;
    }
    GError* error = nullptr;
    ESource* source = e_source_new_with_uid(uid.toUtf8().constData(), nullptr, &error);
    if (source == nullptr) {
        ADD_FAILURE() << "cannot make calendar " << uid.toStdString() << ": " << error->message;
        g_clear_error(&error);
        return false;
    }
    e_source_set_parent(source, "local-stub");
    e_source_set_display_name(source, title.toUtf8().constData());
    e_source_set_enabled(source, enabled);
    // Asking for an extension creates it when missing, and having this one is what makes the
    // source a calendar.
    auto* calendar = E_SOURCE_SELECTABLE(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR));
    e_source_backend_set_backend_name(E_SOURCE_BACKEND(calendar), "local");
    if (!color.isEmpty()) {
        e_source_selectable_set_color(calendar, color.toUtf8().constData());
    }
    GFile* gfile = g_file_new_for_path(file.toUtf8().constData());
    // Points the local backend at the test's own .ics instead of a file in its default place.
    e_source_local_set_custom_file(
        E_SOURCE_LOCAL(e_source_get_extension(source, E_SOURCE_EXTENSION_LOCAL_BACKEND)), gfile);
    g_object_unref(gfile);
    // The list takes over the only reference held here, so freeing it below releases the source as
    // well, whether or not the registry accepted it. Until then the source must not be released
    // separately.
    GList* sources = g_list_append(nullptr, source);
    const bool created =
        e_source_registry_create_sources_sync(m_registry->registry, sources, nullptr, &error);
    g_list_free_full(sources, g_object_unref);
    if (!created) {
        ADD_FAILURE() << "the registry refused calendar " << uid.toStdString() << ": " << error->message;
        g_clear_error(&error);
    }
    return created;
}

} // namespace vumo::test
