// Adds the calendar file given to the running evolution-data-server, then reads a 15-day window of it
// through the calendar store twice (first with the calendar still to be opened, then open) while a 1 ms
// timer measures the main thread's longest stall. For the figure script.
// Usage: vumo-calendar-run <calendar .ics file> <window start, ISO 8601>
// GLib's headers use names that Qt defines as macros.
#include <libecal/libecal.h>

#include "VumoPlatform/calendar/linux/EdsEventStore.h"
#include "support/StallMeter.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

int fail(const char* message) {
    std::fprintf(stderr, "vumo-calendar-run: %s\n", message);
    return 1;
}

bool addCalendar(const char* file) {
    GError* error = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
    if (registry == nullptr) {
        std::fprintf(stderr, "vumo-calendar-run: %s\n", error->message);
        g_clear_error(&error);
        return false;
    }
    ESource* source = e_source_new_with_uid("vumo-bench", nullptr, nullptr);
    e_source_set_parent(source, "local-stub");
    e_source_set_display_name(source, "Bench");
    auto* calendar = E_SOURCE_SELECTABLE(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR));
    e_source_backend_set_backend_name(E_SOURCE_BACKEND(calendar), "local");
    GFile* path = g_file_new_for_path(file);
    e_source_local_set_custom_file(
        E_SOURCE_LOCAL(e_source_get_extension(source, E_SOURCE_EXTENSION_LOCAL_BACKEND)), path);
    g_object_unref(path);
    GList* sources = g_list_append(nullptr, source);
    const bool created = e_source_registry_create_sources_sync(registry, sources, nullptr, &error);
    if (!created) {
        std::fprintf(stderr, "vumo-calendar-run: %s\n", error->message);
        g_clear_error(&error);
    }
    g_list_free_full(sources, g_object_unref);
    g_object_unref(registry);
    return created;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        return fail("usage: vumo-calendar-run <calendar .ics file> <window start>");
    }
    const auto start = vumo::kit::Date::fromIso8601(argv[2]);
    if (!start) {
        return fail("the window start is not an ISO 8601 time");
    }
    if (!addCalendar(argv[1])) {
        return 1;
    }

    vumo::bench::StallMeter stalls;

    vumo::platform::EdsEventStore store;
    const vumo::platform::EventStore::Query query{
        .hard = false, .calendarIds = {"vumo-bench"}, .window = std::pair{*start, *start + 15 * 86400.0}};
    double seconds[2] = {};
    size_t events = 0;
    int round = 0;
    std::function<void()> next = [&] {
        const qint64 began = stalls.nowNs();
        store.fetch(query, [&, began](vumo::platform::EventStore::Snapshot snapshot) {
            seconds[round] = double(stalls.nowNs() - began) / 1e9;
            events = snapshot.events.size();
            if (++round < 2) {
                next();
            } else {
                app.quit();
            }
        });
    };
    QTimer::singleShot(0, [&] {
        stalls.start();
        next();
    });
    app.exec();
    stalls.stop();

    std::printf("%zu events in the window; first fetch (opening the calendar) %.3f s; second fetch %.3f s; "
                "longest main-thread gap %.1f ms (1 ms timer)\n",
                events, seconds[0], seconds[1], stalls.longestMs());
    return events == 0 ? fail("the window held no events") : 0;
}
