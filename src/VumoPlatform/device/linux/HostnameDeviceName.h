#pragma once

#include "VumoPlatform/device/DeviceName.h"

#include <QDBusConnection>
#include <QObject>

namespace vumo::platform {

// systemd-hostnamed's PrettyHostname (the name set in the desktop's settings), else the host name.
// hostnamed is started on demand, and a system without it answers with an error at once.
class HostnameDeviceName final : public QObject, public DeviceName {
public:
    explicit HostnameDeviceName(QDBusConnection systemBus, QObject* parent = nullptr);

    void read(std::function<void(QString name)> done) override;
    // A system bus that answered only after launch, used from now on as if it had been there from the
    // start. Main thread.
    void attach(QDBusConnection systemBus) { m_bus = std::move(systemBus); }

private:
    QDBusConnection m_bus;
};

} // namespace vumo::platform
