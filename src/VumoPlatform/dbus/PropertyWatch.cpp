/*
 * Turns change signals and explicit requests into full property reads. refresh() arms one timer,
 * the timer calls read(), and the reply goes to one of the two handlers. A request made while a
 * read is out is remembered and leads to one more read after the reply.
 */
#include "VumoPlatform/dbus/PropertyWatch.h"

#include "VumoDBus/Calls.h"
#include "VumoDBus/SignalConnection.h"

#include <QPointer>

namespace vumo::platform {

namespace {
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
} // namespace

PropertyWatch::PropertyWatch(QDBusConnection bus, QString service, QString path, QString interface,
                             Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_service(std::move(service)), m_path(std::move(path)),
      m_interface(std::move(interface)), m_scheduler(scheduler) {}

PropertyWatch::~PropertyWatch() {
    stop();
}

void PropertyWatch::start(ReadHandler onRead, std::function<void()> onFailed) {
    m_onRead = std::move(onRead);
    m_onFailed = std::move(onFailed);
    if (!m_changed) {
        m_changed = std::make_unique<dbus::SignalConnection>(
            m_bus, m_service, m_path, propertiesInterface, QStringLiteral("PropertiesChanged"),
            QStringList{m_interface}, [this](const QDBusMessage&) { refresh(); });
    }
    refresh();
}

void PropertyWatch::stop() {
    m_changed.reset();
    if (m_settle != 0) {
        m_scheduler.cancel(m_settle);
        m_settle = 0;
    }
    m_reading = false;
    m_dirty = false;
    // Replies still on their way carry the old number and return before they touch m_reading,
    // which may by then belong to the read of a new run.
    ++m_generation;
    m_onRead = nullptr;
    m_onFailed = nullptr;
}

void PropertyWatch::refresh() {
    if (m_reading) {
        // The reply on its way may have been put together before this change, so one more read has
        // to follow it.
        m_dirty = true;
        return;
    }
    // The armed timer covers this request too. It is not pushed back, so steady signals cannot
    // delay the read for ever.
    if (m_settle != 0) {
        return;
    }
    m_settle = m_scheduler.scheduleOnce(settleDelay, [guard = QPointer<PropertyWatch>(this)] {
        if (guard) {
            guard->m_settle = 0;
            guard->read();
        }
    });
}

void PropertyWatch::read() {
    m_reading = true;
    m_dirty = false;
    dbus::getAll(m_bus, m_service, m_path, m_interface, this,
                 [this, generation = m_generation](bool ok, const QVariantMap& properties) {
                     if (generation != m_generation) {
                         return;
                     }
                     m_reading = false;
                     // Handlers may stop or restart the watch, so take what is needed first.
                     const bool again = m_dirty;
                     if (ok && m_onRead) {
                         m_onRead(properties);
                     } else if (!ok && m_onFailed) {
                         m_onFailed();
                     }
                     // A handler that called stop() has raised the generation, so the remembered
                     // request ends with the old run.
                     if (again && generation == m_generation) {
                         refresh();
                     }
                 });
}

} // namespace vumo::platform
