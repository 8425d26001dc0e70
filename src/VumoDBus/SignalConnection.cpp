/*
 * Keeps a bus signal subscribed for the object's lifetime: the constructor registers the deliver
 * slot under the stored match values, the destructor removes it, and deliver passes each message
 * to the handler.
 */
#include "VumoDBus/SignalConnection.h"

namespace vumo::dbus {

SignalConnection::SignalConnection(QDBusConnection bus, QString service, QString path, QString interface,
                                   QString name, QStringList argumentMatch, Handler handler)
    : m_bus(std::move(bus)), m_service(std::move(service)), m_path(std::move(path)),
      m_interface(std::move(interface)), m_name(std::move(name)), m_argumentMatch(std::move(argumentMatch)),
      m_handler(std::move(handler)) {
    m_connected = m_bus.connect(m_service, m_path, m_interface, m_name, m_argumentMatch, QString(), this,
                                SLOT(deliver(QDBusMessage)));
}

SignalConnection::~SignalConnection() {
    if (m_connected) {
        // These arguments must repeat the ones given to connect, or the subscription would not be
        // found.
        m_bus.disconnect(m_service, m_path, m_interface, m_name, m_argumentMatch, QString(), this,
                         SLOT(deliver(QDBusMessage)));
    }
}

void SignalConnection::deliver(const QDBusMessage& message) {
    if (m_handler) {
        m_handler(message);
    }
}

} // namespace vumo::dbus
