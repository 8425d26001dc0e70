#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>

#include <functional>

namespace vumo::dbus {

// One D-Bus signal handed to a function on the thread that made this object, for as long as the
// object lives. With a `service` name only that name's owner is heard; an empty `path` hears
// every object. `argumentMatch` filters on the leading string arguments.
class SignalConnection final : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(const QDBusMessage& message)>;

    SignalConnection(QDBusConnection bus, QString service, QString path, QString interface, QString name,
                     QStringList argumentMatch, Handler handler);
    ~SignalConnection() override;

    bool isConnected() const { return m_connected; }

private slots:
    void deliver(const QDBusMessage& message);

private:
    QDBusConnection m_bus;
    QString m_service;
    QString m_path;
    QString m_interface;
    QString m_name;
    QStringList m_argumentMatch;
    Handler m_handler;
    bool m_connected = false;
};

} // namespace vumo::dbus
