#pragma once

#include "VumoPlatform/runtime/Scheduler.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace vumo::dbus {
class SignalConnection;
}

namespace vumo::platform {

// Follows the properties of one interface of one object: reads them all once at start and again
// after PropertiesChanged. A burst of signals (daemons often send one per property) becomes one
// read, taken once the burst has settled, so the reader never sees a half-applied change.
// Lives on the main thread; signals are only taken from the owner of `service`.
class PropertyWatch final : public QObject {
public:
    using ReadHandler = std::function<void(const QVariantMap& properties)>;

    static constexpr kit::TimeInterval settleDelay = 0.05;

    PropertyWatch(QDBusConnection bus, QString service, QString path, QString interface, Scheduler& scheduler,
                  QObject* parent = nullptr);
    ~PropertyWatch() override;

    // `onRead` gets every successful read; `onFailed` every read the peer did not answer.
    // Starting again replaces the handlers; it never connects twice.
    void start(ReadHandler onRead, std::function<void()> onFailed = {});
    void stop();
    // Asks for a read, coalesced with any other request of the moment.
    void refresh();

private:
    void read();

    QDBusConnection m_bus;
    QString m_service;
    QString m_path;
    QString m_interface;
    Scheduler& m_scheduler;
    ReadHandler m_onRead;
    std::function<void()> m_onFailed;
    std::unique_ptr<dbus::SignalConnection> m_changed;
    bool m_reading = false;
    bool m_dirty = false;
    Scheduler::TimerId m_settle = 0;
    // Bumped by stop(): a reply to a read of an earlier run is dropped.
    quint64 m_generation = 0;
};

} // namespace vumo::platform
