/*
 * Tells whether do not disturb is on from one of two sources, chosen in the constructor and kept
 * for the object's life. With the GSettings key open, each question reads it afresh; without it,
 * the answer is the state last read from the notification server, cached in m_inhibited. Key
 * changes and property reads both go out through m_changes, so observers need not know which
 * source is in use.
 */
#include "VumoPlatform/focus/linux/LinuxDoNotDisturbSource.h"

#include "VumoDBus/Values.h"
#include "VumoPlatform/dbus/PropertyWatch.h"
#include "VumoPlatform/gsettings/GSettingsBoolean.h"

#include <QDBusConnection>

namespace vumo::platform {

LinuxDoNotDisturbSource::LinuxDoNotDisturbSource(Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_banners(GSettingsBoolean::open("org.gnome.desktop.notifications", "show-banners")) {
    if (!m_banners) {
        followNotificationServer(scheduler);
        return;
    }
    // Declared after m_banners, this subscription is destroyed before the object it came from.
    m_bannersWatch = m_banners->observe([this] { m_changes.send(); });
}

LinuxDoNotDisturbSource::~LinuxDoNotDisturbSource() = default;

void LinuxDoNotDisturbSource::followNotificationServer(Scheduler& scheduler) {
    // Owned by this object as its Qt parent.
    auto* serverWatch =
        new PropertyWatch(QDBusConnection::sessionBus(), QStringLiteral("org.freedesktop.Notifications"),
                          QStringLiteral("/org/freedesktop/Notifications"),
                          QStringLiteral("org.freedesktop.Notifications"), scheduler, this);
    serverWatch->start(
        [this](const QVariantMap& properties) {
            const QVariant inhibited = dbus::value(properties.value(QStringLiteral("Inhibited")));
            // An absent or non-boolean property gives no answer rather than a false one.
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
    if (m_banners) {
        // The key has the opposite sense: show-banners true gives false here.
        return !m_banners->value();
    }
    return m_inhibited;
}

} // namespace vumo::platform
