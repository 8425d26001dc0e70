#include "VumoPlatform/device/linux/HostnameDeviceName.h"

#include "VumoDBus/Calls.h"
#include "VumoPlatform/device/DeviceNameChoice.h"

#include <QSysInfo>

namespace vumo::platform {

namespace {
// hostnamed is activated by the first call and exits when idle, so the first answer may take a
// moment longer than a running peer's.
constexpr int hostnamedTimeoutMs = 3000;
} // namespace

HostnameDeviceName::HostnameDeviceName(QDBusConnection systemBus, QObject* parent)
    : QObject(parent), m_bus(std::move(systemBus)) {}

void HostnameDeviceName::read(std::function<void(QString name)> done) {
    const QString hostname1 = QStringLiteral("org.freedesktop.hostname1");
    dbus::get(
        m_bus, hostname1, QStringLiteral("/org/freedesktop/hostname1"), hostname1,
        QStringLiteral("PrettyHostname"), this,
        [done = std::move(done)](bool ok, const QVariant& value) {
            const QString pretty =
                ok && value.metaType() == QMetaType::fromType<QString>() ? value.toString() : QString();
            done(chooseDeviceName(pretty, QSysInfo::machineHostName()));
        },
        hostnamedTimeoutMs);
}

} // namespace vumo::platform
