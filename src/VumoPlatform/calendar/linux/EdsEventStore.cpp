// Longer than 500 lines: every evolution-data-server object lives on the one calendar thread with its
// own GLib loop (the registry, the clients, their views and fetches), so they stay in one file.
// GLib's headers name a struct field `signals`, which Qt's keyword macro would rewrite.
#include <camel/camel.h>
#include <libecal/libecal.h>

#include "VumoPlatform/calendar/linux/EdsEventStore.h"

#include "VumoPlatform/support/Logging.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDateTime>
#include <QSet>
#include <QTimeZone>

#include <cmath>
#include <thread>

namespace vumo::platform {

namespace {

const QString registryBusName = QStringLiteral("org.gnome.evolution.dataserver.Sources5");

// Covers any zone difference and an occurrence moved within its week.
constexpr time_t windowMargin = 7 * 24 * 3600;

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct SourceList {
    GList* list;
    ~SourceList() { g_list_free_full(list, g_object_unref); }
};

QString ownedText(gchar* text) {
    QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

std::optional<QString> nonEmpty(const gchar* text) {
    if (text == nullptr || *text == '\0') {
        return std::nullopt;
    }
    return QString::fromUtf8(text);
}

// The user's zone as TZ or the system sets it; floating times and all-day dates are read in it.
ICalTimezone* userZone() {
    const QByteArray id = QTimeZone::systemTimeZoneId();
    if (ICalTimezone* zone = i_cal_timezone_get_builtin_timezone(id.constData())) {
        return zone;
    }
    return i_cal_timezone_get_utc_timezone();
}

time_t secondsOf(const ICalTime* time, ICalTimezone* fallbackZone) {
    ICalTimezone* zone = i_cal_time_get_timezone(time);
    if (zone == nullptr) {
        zone = i_cal_time_is_utc(time) ? i_cal_timezone_get_utc_timezone() : fallbackZone;
    }
    return i_cal_time_as_timet_with_zone(time, zone);
}

} // namespace

// The calendar thread. Apart from construction, destruction and post(), everything here runs on it, and
// every EDS object is made, used and released there.
class EdsEventStore::CalendarThread {
public:
    explicit CalendarThread(std::function<void()> changed)
        : m_changed(std::move(changed)), m_context(g_main_context_new()),
          m_loop(g_main_loop_new(m_context, FALSE)) {
        m_thread = std::thread([this] { run(); });
        post([this] { connectRegistry(); });
    }

    ~CalendarThread() {
        post([this] {
            m_stopping = true;
            release();
            g_main_loop_quit(m_loop);
        });
        m_thread.join();
        g_main_loop_unref(m_loop);
        // Tasks still queued are freed here without running.
        g_main_context_unref(m_context);
    }

    CalendarThread(const CalendarThread&) = delete;
    CalendarThread& operator=(const CalendarThread&) = delete;

    // Any thread: runs `task` on the calendar thread, later even when called there, unless the thread
    // stops first.
    void post(std::function<void()> task) {
        GSource* source = g_idle_source_new();
        g_source_set_callback(
            source,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(task)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
        g_source_attach(source, m_context);
        g_source_unref(source);
    }

    Snapshot read(const Query& query) {
        Snapshot snapshot;
        if (m_stopping) {
            return snapshot;
        }
        if (m_registry == nullptr) {
            connectRegistry();
            if (m_registry == nullptr) {
                return snapshot;
            }
        }
        const SourceList sources{
            e_source_registry_list_enabled(m_registry.get(), E_SOURCE_EXTENSION_CALENDAR)};
        for (GList* item = sources.list; item != nullptr; item = item->next) {
            snapshot.calendars.push_back(calendarOf(E_SOURCE(item->data)));
        }
        if (query.hard) {
            refreshAccounts(sources.list);
        }
        if (query.window) {
            ICalTimezone* zone = userZone();
            for (GList* item = sources.list; item != nullptr; item = item->next) {
                auto* source = E_SOURCE(item->data);
                const QString uid = QString::fromUtf8(e_source_get_uid(source));
                if (!query.calendarIds.isEmpty() && !query.calendarIds.contains(uid)) {
                    continue;
                }
                if (OpenCalendar* calendar = open(source, uid)) {
                    e_cal_client_set_default_timezone(calendar->client.get(), zone);
                    readEvents(*calendar, *query.window, zone, snapshot.events);
                }
            }
        }
        if (query.hard) {
            // Remote calendars re-sync in the background; what they find arrives as a change notice.
            for (const auto& [uid, calendar] : m_open) {
                if (e_client_check_refresh_supported(E_CLIENT(calendar->client.get()))) {
                    e_client_refresh(E_CLIENT(calendar->client.get()), nullptr, nullptr, nullptr);
                }
            }
        }
        return snapshot;
    }

private:
    struct OpenCalendar {
        CalendarThread* owner;
        QString uid;
        GObjectPtr<ECalClient> client;
        GObjectPtr<ECalClientView> view;
        // The view first reports what the calendar already holds; only what follows is a change.
        bool populated = false;

        ~OpenCalendar() {
            g_signal_handlers_disconnect_by_data(client.get(), this);
            if (view) {
                g_signal_handlers_disconnect_by_data(view.get(), this);
                e_cal_client_view_stop(view.get(), nullptr);
            }
        }
    };

    void run() {
        g_main_context_push_thread_default(m_context);
        g_main_loop_run(m_loop);
        // Let what the released objects still had queued finish before the context goes.
        for (int round = 0; round < 100 && g_main_context_iteration(m_context, FALSE); ++round) {
        }
        g_main_context_pop_thread_default(m_context);
    }

    void connectRegistry() {
        if (m_stopping || m_registry != nullptr) {
            return;
        }
        GError* error = nullptr;
        m_registry.reset(e_source_registry_new_sync(nullptr, &error));
        if (m_registry == nullptr) {
            if (!m_registryFailureReported) {
                qCWarning(platformLog) << "The calendar store is not available:"
                                       << (error != nullptr ? error->message : "no reason given");
                m_registryFailureReported = true;
            }
            g_clear_error(&error);
            return;
        }
        m_registryFailureReported = false;
        for (const char* signal : {"source-added", "source-changed", "source-enabled", "source-disabled"}) {
            g_signal_connect(m_registry.get(), signal, G_CALLBACK(&CalendarThread::sourceChanged), this);
        }
        g_signal_connect(m_registry.get(), "source-removed", G_CALLBACK(&CalendarThread::sourceRemoved),
                         this);
    }

    void release() {
        m_open.clear();
        if (m_registry) {
            g_signal_handlers_disconnect_by_data(m_registry.get(), this);
            m_registry.reset();
        }
    }

    Calendar calendarOf(ESource* source) const {
        Calendar calendar;
        calendar.id = QString::fromUtf8(e_source_get_uid(source));
        calendar.title = ownedText(e_source_dup_display_name(source));
        auto* extension = E_SOURCE_SELECTABLE(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR));
        gchar* color = e_source_selectable_dup_color(extension);
        calendar.color = nonEmpty(color);
        g_free(color);
        return calendar;
    }

    // Online accounts list their calendars anew; the registry reports what changed.
    void refreshAccounts(GList* sources) {
        QSet<QString> accounts;
        for (GList* item = sources; item != nullptr; item = item->next) {
            GObjectPtr<ESource> account(e_source_registry_find_extension(
                m_registry.get(), E_SOURCE(item->data), E_SOURCE_EXTENSION_COLLECTION));
            if (!account) {
                continue;
            }
            const QString uid = QString::fromUtf8(e_source_get_uid(account.get()));
            if (!accounts.contains(uid)) {
                accounts.insert(uid);
                e_source_registry_refresh_backend(m_registry.get(), e_source_get_uid(account.get()), nullptr,
                                                  nullptr, nullptr);
            }
        }
    }

    OpenCalendar* open(ESource* source, const QString& uid) {
        if (auto found = m_open.find(uid); found != m_open.end()) {
            return found->second.get();
        }
        GError* error = nullptr;
        // No wait for the backend to report itself online: a local calendar never does, so the whole
        // wait would be spent, and a remote one answers from its cache meanwhile.
        EClient* client =
            e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, guint32(-1), nullptr, &error);
        if (client == nullptr) {
            if (!m_failureReported.contains(uid)) {
                qCWarning(platformLog) << "Cannot open the calendar" << uid << ":"
                                       << (error != nullptr ? error->message : "no reason given");
                m_failureReported.insert(uid);
            }
            g_clear_error(&error);
            return nullptr;
        }
        m_failureReported.remove(uid);
        auto calendar = std::make_unique<OpenCalendar>();
        calendar->owner = this;
        calendar->uid = uid;
        calendar->client.reset(E_CAL_CLIENT(client));
        g_signal_connect(client, "backend-died", G_CALLBACK(&CalendarThread::backendDied), calendar.get());
        watch(*calendar);
        return m_open.emplace(uid, std::move(calendar)).first->second.get();
    }

    void watch(OpenCalendar& calendar) {
        GError* error = nullptr;
        ECalClientView* view = nullptr;
        if (!e_cal_client_get_view_sync(calendar.client.get(), "#t", &view, nullptr, &error)) {
            qCWarning(platformLog) << "Changes to the calendar" << calendar.uid
                                   << "will not be noticed:" << (error != nullptr ? error->message : "");
            g_clear_error(&error);
            return;
        }
        calendar.view.reset(view);
        // Only that something changed matters, so the view need not carry whole events.
        GSList* fields = g_slist_append(nullptr, const_cast<char*>("UID"));
        e_cal_client_view_set_fields_of_interest(view, fields, nullptr);
        g_slist_free(fields);
        for (const char* signal : {"objects-added", "objects-modified", "objects-removed"}) {
            g_signal_connect(view, signal, G_CALLBACK(&CalendarThread::objectsChanged), &calendar);
        }
        g_signal_connect(view, "complete", G_CALLBACK(&CalendarThread::viewComplete), &calendar);
        e_cal_client_view_start(view, &error);
        if (error != nullptr) {
            qCWarning(platformLog) << "Changes to the calendar" << calendar.uid
                                   << "will not be noticed:" << error->message;
            g_clear_error(&error);
        }
    }

    struct Reading {
        const OpenCalendar* calendar;
        ICalTimezone* zone;
        time_t windowStart;
        time_t windowEnd;
        std::vector<Event>* events;
        // The zones occurrence names were given in, by TZID, found once per read.
        std::map<QByteArray, ICalTimezone*> zones;
    };

    void readEvents(const OpenCalendar& calendar, const std::pair<kit::Date, kit::Date>& window,
                    ICalTimezone* zone, std::vector<Event>& events) {
        const auto start = time_t(std::floor(window.first.secondsSince1970()));
        const auto end = time_t(std::ceil(window.second.secondsSince1970()));
        if (end <= start) {
            return;
        }
        Reading reading{&calendar, zone, start, end, &events, {}};
        // EDS picks the events of a span in the calendar factory's zone, not the client's, and gives a
        // moved occurrence only when its original start is in the span; so it reads a wider span and
        // the window is applied here.
        e_cal_client_generate_instances_sync(calendar.client.get(), start - windowMargin, end + windowMargin,
                                             nullptr, &CalendarThread::instanceFound, &reading);
    }

    static gboolean instanceFound(ICalComponent* component, ICalTime* instanceStart, ICalTime* instanceEnd,
                                  gpointer data, GCancellable*, GError**) {
        addInstance(*static_cast<Reading*>(data), component, instanceStart, instanceEnd);
        return TRUE;
    }

    static void addInstance(Reading& reading, ICalComponent* component, ICalTime* instanceStart,
                            ICalTime* instanceEnd) {
        const bool allDay = i_cal_time_is_date(instanceStart);
        const time_t start = secondsOf(instanceStart, reading.zone);
        time_t end = secondsOf(instanceEnd, reading.zone);
        if (allDay && end <= start) {
            // An all-day event without an end lasts its one day.
            GObjectPtr<ICalTime> nextDay(i_cal_time_clone(instanceStart));
            i_cal_time_adjust(nextDay.get(), 1, 0, 0, 0);
            end = secondsOf(nextDay.get(), reading.zone);
        }
        const bool overlaps = end > start ? start < reading.windowEnd && end > reading.windowStart
                                          : start < reading.windowEnd && start >= reading.windowStart;
        if (!overlaps) {
            return;
        }

        Event event;
        event.start = kit::Date::fromSecondsSince1970(double(start));
        // An all-day event's end date is the day after its last; it ends at that day's last second, so
        // a one-day event stays within its day.
        event.end = kit::Date::fromSecondsSince1970(double(allDay ? end - 1 : end));
        event.isAllDay = allDay;
        event.calendarId = reading.calendar->uid;
        if (const auto uid = nonEmpty(i_cal_component_get_uid(component))) {
            event.calendarItemIdentifier = *uid;
            QString identifier = reading.calendar->uid + u'/' + *uid;
            if (const auto occurrence = occurrenceOf(reading, component)) {
                identifier += u'/' + *occurrence;
            }
            event.eventIdentifier = identifier;
        } else {
            event.calendarItemIdentifier = reading.calendar->uid;
        }
        event.title = nonEmpty(i_cal_component_get_summary(component));
        event.location = nonEmpty(i_cal_component_get_location(component));
        event.notes = descriptionsOf(component);
        event.url = urlOf(component);
        reading.events->push_back(std::move(event));
    }

    // An occurrence is named by its original start, which moving it leaves alone. Times in a zone are
    // given in UTC, so the same start written in another zone names the same occurrence.
    static std::optional<QString> occurrenceOf(Reading& reading, ICalComponent* component) {
        GObjectPtr<ICalTime> original(i_cal_component_get_recurrenceid(component));
        if (!original || i_cal_time_is_null_time(original.get()) ||
            !i_cal_time_is_valid_time(original.get())) {
            return std::nullopt;
        }
        if (!i_cal_time_is_date(original.get())) {
            ICalTimezone* zone = i_cal_time_is_utc(original.get()) ? i_cal_timezone_get_utc_timezone()
                                                                   : i_cal_time_get_timezone(original.get());
            if (zone == nullptr) {
                zone = recurrenceZone(reading, component);
            }
            if (zone != nullptr) {
                const time_t seconds = i_cal_time_as_timet_with_zone(original.get(), zone);
                return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(u"yyyyMMdd'T'HHmmss'Z'");
            }
        }
        return ownedText(i_cal_time_as_ical_string(original.get()));
    }

    // The zone a RECURRENCE-ID's TZID names: the calendar's own definition, else the built-in one.
    static ICalTimezone* recurrenceZone(Reading& reading, ICalComponent* component) {
        GObjectPtr<ICalProperty> property(
            i_cal_component_get_first_property(component, I_CAL_RECURRENCEID_PROPERTY));
        if (!property) {
            return nullptr;
        }
        GObjectPtr<ICalParameter> parameter(
            i_cal_property_get_first_parameter(property.get(), I_CAL_TZID_PARAMETER));
        const gchar* tzid = parameter ? i_cal_parameter_get_tzid(parameter.get()) : nullptr;
        if (tzid == nullptr || *tzid == '\0') {
            return nullptr;
        }
        const auto [known, added] = reading.zones.try_emplace(QByteArray(tzid), nullptr);
        if (added) {
            ICalTimezone* zone = nullptr;
            if (!e_cal_client_get_timezone_sync(reading.calendar->client.get(), tzid, &zone, nullptr,
                                                nullptr)) {
                zone = nullptr;
            }
            known->second = zone != nullptr ? zone : i_cal_timezone_get_builtin_timezone(tzid);
        }
        return known->second;
    }

    static std::optional<QString> descriptionsOf(ICalComponent* component) {
        QStringList descriptions;
        for (GObjectPtr<ICalProperty> property(
                 i_cal_component_get_first_property(component, I_CAL_DESCRIPTION_PROPERTY));
             property;
             property.reset(i_cal_component_get_next_property(component, I_CAL_DESCRIPTION_PROPERTY))) {
            if (const auto text = nonEmpty(i_cal_property_get_description(property.get()))) {
                descriptions.append(*text);
            }
        }
        if (descriptions.isEmpty()) {
            return std::nullopt;
        }
        return descriptions.join(u'\n');
    }

    static std::optional<QUrl> urlOf(ICalComponent* component) {
        GObjectPtr<ICalProperty> property(i_cal_component_get_first_property(component, I_CAL_URL_PROPERTY));
        if (!property) {
            return std::nullopt;
        }
        const auto text = nonEmpty(i_cal_property_get_url(property.get()));
        if (!text) {
            return std::nullopt;
        }
        QUrl url(text->trimmed(), QUrl::StrictMode);
        if (!url.isValid() || url.isRelative()) {
            return std::nullopt;
        }
        return url;
    }

    void drop(const QString& uid) { m_open.erase(uid); }

    static void sourceChanged(ESourceRegistry*, ESource* source, gpointer data) {
        if (e_source_has_extension(source, E_SOURCE_EXTENSION_CALENDAR)) {
            static_cast<CalendarThread*>(data)->m_changed();
        }
    }

    static void sourceRemoved(ESourceRegistry*, ESource* source, gpointer data) {
        if (e_source_has_extension(source, E_SOURCE_EXTENSION_CALENDAR)) {
            auto* thread = static_cast<CalendarThread*>(data);
            thread->drop(QString::fromUtf8(e_source_get_uid(source)));
            thread->m_changed();
        }
    }

    static void objectsChanged(ECalClientView*, gpointer, gpointer data) {
        const auto* calendar = static_cast<OpenCalendar*>(data);
        if (calendar->populated) {
            calendar->owner->m_changed();
        }
    }

    static void viewComplete(ECalClientView*, const GError*, gpointer data) {
        static_cast<OpenCalendar*>(data)->populated = true;
    }

    // The calendar factory went away: the client is dropped (later, not inside its own signal), and the
    // next fetch opens the calendar again.
    static void backendDied(EClient*, gpointer data) {
        const auto* calendar = static_cast<OpenCalendar*>(data);
        CalendarThread* thread = calendar->owner;
        thread->post([thread, uid = calendar->uid] {
            thread->drop(uid);
            thread->m_changed();
        });
    }

    const std::function<void()> m_changed;
    GMainContext* const m_context;
    GMainLoop* const m_loop;
    std::thread m_thread;

    bool m_stopping = false;
    GObjectPtr<ESourceRegistry> m_registry;
    bool m_registryFailureReported = false;
    std::map<QString, std::unique_ptr<OpenCalendar>> m_open;
    QSet<QString> m_failureReported;
};

// The registry registers a source type for every mail provider Camel finds, and so loads each
// provider and its libraries: a megabyte. Camel reads its provider folder once, from
// EDS_CAMEL_PROVIDER_DIR when that is set; for that one read it names a folder without provider
// files, and the environment the programs started later inherit stays as it was.
void EdsEventStore::skipMailProviders() {
    static constexpr char variable[] = "EDS_CAMEL_PROVIDER_DIR";
    const std::optional<QByteArray> previous =
        qEnvironmentVariableIsSet(variable) ? std::optional(qgetenv(variable)) : std::nullopt;
    qputenv(variable, "/");
    camel_provider_init();
    if (previous) {
        qputenv(variable, *previous);
    } else {
        qunsetenv(variable);
    }
}

EdsEventStore::EdsEventStore()
    : m_thread(std::make_unique<CalendarThread>([this, main = m_guard.handle()] {
          if (!m_noticePending.exchange(true)) {
              main.postToMain([this] { deliverNotice(); });
          }
      })) {}

EdsEventStore::~EdsEventStore() = default;

EventStore::Authorization EdsEventStore::authorizationStatus() const {
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (bus == nullptr) {
        return Authorization::restricted;
    }
    if (bus->isServiceRegistered(registryBusName).value() ||
        bus->activatableServiceNames().value().contains(registryBusName)) {
        return Authorization::fullAccess;
    }
    return Authorization::restricted;
}

void EdsEventStore::requestFullAccess(AccessCompletion completion) {
    const bool granted = authorizationStatus() == Authorization::fullAccess;
    m_guard.handle().postToMain(
        [completion = std::move(completion), granted] { completion(granted, std::nullopt); });
}

void EdsEventStore::fetch(const Query& query, FetchCompletion completion) {
    const quint64 request = ++m_nextRequest;
    m_pendingFetches.emplace(request, std::move(completion));
    m_thread->post([this, thread = m_thread.get(), main = m_guard.handle(), query, request] {
        Snapshot snapshot = thread->read(query);
        main.postToMain([this, request, snapshot = std::move(snapshot)]() mutable {
            finishFetch(request, std::move(snapshot));
        });
    });
}

void EdsEventStore::setChangeHandler(std::function<void()> handler) {
    m_changeHandler = std::move(handler);
}

void EdsEventStore::finishFetch(quint64 request, Snapshot snapshot) {
    const auto found = m_pendingFetches.find(request);
    if (found == m_pendingFetches.end()) {
        return;
    }
    FetchCompletion completion = std::move(found->second);
    m_pendingFetches.erase(found);
    completion(std::move(snapshot));
}

void EdsEventStore::deliverNotice() {
    // Cleared first: a change while the handler runs gives another call.
    m_noticePending = false;
    if (m_changeHandler) {
        auto handler = m_changeHandler;
        handler();
    }
}

} // namespace vumo::platform
