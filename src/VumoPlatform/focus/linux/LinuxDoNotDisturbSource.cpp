// GIO first: its headers use names that Qt defines as macros.
#include <gio/gio.h>

#include "VumoPlatform/focus/linux/LinuxDoNotDisturbSource.h"

#include "VumoDBus/Values.h"
#include "VumoPlatform/dbus/PropertyWatch.h"

#include <QDBusConnection>

namespace vumo::platform {

namespace {

constexpr const char* notificationsSchema = "org.gnome.desktop.notifications";
constexpr const char* showBanners = "show-banners";

// The settings object for the schema, or null when it is not installed: GSettings aborts the process
// when asked for an unknown schema or key, so both are looked up first.
GSettings* notificationSettings() {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) {
        return nullptr;
    }
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, notificationsSchema, TRUE);
    if (!schema) {
        return nullptr;
    }
    GSettings* settings = nullptr;
    if (g_settings_schema_has_key(schema, showBanners)) {
        settings = g_settings_new_full(schema, nullptr, nullptr);
    }
    g_settings_schema_unref(schema);
    return settings;
}

} // namespace

LinuxDoNotDisturbSource::LinuxDoNotDisturbSource(Scheduler& scheduler, QObject* parent) : QObject(parent) {
    m_settings = notificationSettings();
    if (!m_settings) {
        followNotificationServer(scheduler);
        return;
    }
    m_handler = g_signal_connect(m_settings, "changed::show-banners", G_CALLBACK(&settingChanged), this);
    // GSettings reports changes only of keys that were read since the handler was connected.
    g_settings_get_boolean(m_settings, showBanners);
}

LinuxDoNotDisturbSource::~LinuxDoNotDisturbSource() {
    if (m_settings) {
        g_signal_handler_disconnect(m_settings, m_handler);
        g_object_unref(m_settings);
    }
}

void LinuxDoNotDisturbSource::settingChanged(GSettings*, const char*, void* self) {
    static_cast<LinuxDoNotDisturbSource*>(self)->m_changes.send();
}

void LinuxDoNotDisturbSource::followNotificationServer(Scheduler& scheduler) {
    m_serverWatch =
        new PropertyWatch(QDBusConnection::sessionBus(), QStringLiteral("org.freedesktop.Notifications"),
                          QStringLiteral("/org/freedesktop/Notifications"),
                          QStringLiteral("org.freedesktop.Notifications"), scheduler, this);
    m_serverWatch->start(
        [this](const QVariantMap& properties) {
            const QVariant inhibited = dbus::value(properties.value(QStringLiteral("Inhibited")));
            m_inhibited =
                inhibited.typeId() == QMetaType::Bool ? std::optional(inhibited.toBool()) : std::nullopt;
            m_changes.send();
        },
        [this] { m_inhibited.reset(); });
}

kit::Subscription LinuxDoNotDisturbSource::observe(std::function<void()> observer) {
    return m_changes.connect(std::move(observer));
}

std::optional<bool> LinuxDoNotDisturbSource::isEnabled() const {
    if (m_settings) {
        return !g_settings_get_boolean(m_settings, showBanners);
    }
    return m_inhibited;
}

} // namespace vumo::platform
