/*
 * Mirrors BlueZ's object tree in m_objects and turns changes of it into connect, disconnect and
 * access notices. load() fills the mirror with one asynchronous call, and the three signal
 * handlers then edit it in place, comparing isConnected() before and after each edit to find the
 * edges. A change of bus or daemon goes through vanished(), which empties the mirror and reports
 * the losses, before a new load() starts. m_loadGeneration ties each reply to the state it was
 * requested in.
 */
#include "VumoPlatform/bluetooth/linux/BlueZBluetoothStack.h"

#include "VumoDBus/Calls.h"
#include "VumoDBus/SignalConnection.h"

#include <QDBusServiceWatcher>

#include <utility>

namespace vumo::platform {

namespace {
const QString bluez = QStringLiteral("org.bluez");
const QString device1 = QStringLiteral("org.bluez.Device1");
const QString battery1 = QStringLiteral("org.bluez.Battery1");
const QString objectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");

// An empty string becomes nullopt, so callers can fall back to another property, as recordOf()
// does from Alias to Address.
std::optional<std::string> text(const QVariantMap& properties, const QString& key) {
    const QString value = dbus::value(properties.value(key)).toString();
    return value.isEmpty() ? std::nullopt : std::optional(value.toStdString());
}
} // namespace

BlueZBluetoothStack::BlueZBluetoothStack(QDBusConnection systemBus, QObject* parent)
    : QObject(parent), m_bus(std::move(systemBus)) {
    dbus::registerTypes();
    // Subscribing comes before the request, so that no change can slip between BlueZ's answer and
    // the first signal heard.
    listen();
    load();
}

BlueZBluetoothStack::~BlueZBluetoothStack() = default;

void BlueZBluetoothStack::attach(QDBusConnection systemBus) {
    m_bus = std::move(systemBus);
    listen();
    // Whatever the old bus said is gone with it; BlueZ found on the new one arrives as a daemon that
    // appeared late does.
    vanished();
    m_loading = false;
    // A request still open on the old bus would make load() return at once, so the flag is
    // cleared, and the new generation makes its late reply count for nothing.
    ++m_loadGeneration;
    load();
}

void BlueZBluetoothStack::listen() {
    // attach() calls this a second time; the connections to the earlier bus go first.
    m_signals.clear();
    const auto add = [this](const QString& path, const QString& interface, const QString& name,
                            void (BlueZBluetoothStack::*handler)(const QDBusMessage&)) {
        m_signals.push_back(std::make_unique<dbus::SignalConnection>(
            m_bus, bluez, path, interface, name, QStringList{},
            [this, handler](const QDBusMessage& message) { (this->*handler)(message); }));
    };
    add(QStringLiteral("/"), objectManager, QStringLiteral("InterfacesAdded"),
        &BlueZBluetoothStack::interfacesAdded);
    add(QStringLiteral("/"), objectManager, QStringLiteral("InterfacesRemoved"),
        &BlueZBluetoothStack::interfacesRemoved);
    // No path is given because each device reports under its own; propertiesChanged() reads the
    // path from the message.
    add(QString(), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
        &BlueZBluetoothStack::propertiesChanged);

    m_watcher = std::make_unique<QDBusServiceWatcher>(bluez, m_bus, QDBusServiceWatcher::WatchForOwnerChange);
    connect(m_watcher.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                // Runs for every change of owner, including a direct handover from one daemon to
                // another, where the old devices must be dropped before the new ones are read.
                vanished();
                // An answer still on its way comes from the daemon that is gone.
                m_loading = false;
                ++m_loadGeneration;
                if (!newOwner.isEmpty()) {
                    load();
                }
            });
}

void BlueZBluetoothStack::load() {
    if (m_loading) {
        return;
    }
    m_loading = true;
    auto call = QDBusMessage::createMethodCall(bluez, QStringLiteral("/"), objectManager,
                                               QStringLiteral("GetManagedObjects"));
    dbus::asyncCall(m_bus, call, this, [this, generation = m_loadGeneration](const QDBusMessage& reply) {
        // With generation 0 captured and the counter now at 1, the reply is dropped before
        // m_loading is touched, since that flag by now belongs to the newer request.
        if (generation != m_loadGeneration) {
            return;
        }
        m_loading = false;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            setLoaded(false);
            return;
        }
        // The reply replaces the whole cache. Devices already connected in it cause no connect
        // notification; they are found through pairedDevices().
        m_objects = dbus::cast<dbus::ManagedObjects>(reply.arguments().first());
        setLoaded(true);
    });
}

void BlueZBluetoothStack::setLoaded(bool loaded) {
    // Only a change is announced, so a repeated load() that succeeds again, or fails again, stays
    // silent.
    if (loaded != m_loaded) {
        m_loaded = loaded;
        m_authorizationChanged.send();
    }
}

kit::Subscription BlueZBluetoothStack::observeAuthorization(std::function<void()> changed) {
    return m_authorizationChanged.connect(std::move(changed));
}

void BlueZBluetoothStack::vanished() {
    // Devices of a daemon that went away are no longer connected.
    std::vector<BluetoothDeviceRecord> lost;
    for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it) {
        if (isConnected(it.key())) {
            // The record is built while the cache still holds the device, then marked as
            // disconnected by hand.
            lost.push_back(recordOf(it.key()));
            lost.back().isConnected = false;
        }
    }
    m_objects.clear();
    // Cache and flag are both reset before anyone is told, so a handler that calls back already
    // gets nullopt from pairedDevices(). The old flag value keeps a second call from announcing
    // the loss twice.
    const bool wasLoaded = std::exchange(m_loaded, false);
    // The devices' ends are told before the loss of access, which stops whoever listens to them.
    for (const auto& record : lost) {
        notifyDisconnected(record);
    }
    if (wasLoaded) {
        m_authorizationChanged.send();
    }
}

BluetoothAuthorization BlueZBluetoothStack::authorization() const {
    return m_loaded ? BluetoothAuthorization::allowedAlways : BluetoothAuthorization::notDetermined;
}

void BlueZBluetoothStack::requestAuthorization() {
    // The outcome is not known on return; a change of access arrives through
    // observeAuthorization().
    load();
}

bool BlueZBluetoothStack::isConnected(const QDBusObjectPath& path) const {
    const auto object = m_objects.constFind(path);
    // An unknown path or an object without Device1 counts as not connected, so callers need not
    // check first.
    return object != m_objects.cend() && object->contains(device1) &&
           dbus::value(object->value(device1).value(QStringLiteral("Connected"))).toBool();
}

BluetoothDeviceRecord BlueZBluetoothStack::recordOf(const QDBusObjectPath& path) const {
    const QVariantMap device = m_objects.value(path).value(device1);
    auto address = text(device, QStringLiteral("Address"));
    auto alias = text(device, QStringLiteral("Alias"));
    // The address stands in when there is no alias. A path that is not cached yields a record with
    // no texts, not an error.
    return {address, text(device, QStringLiteral("Name")), alias ? alias : address, isConnected(path)};
}

std::optional<std::vector<BluetoothDeviceRecord>> BlueZBluetoothStack::pairedDevices() const {
    if (!m_loaded) {
        // No answer from BlueZ is kept apart from an answer without devices, which gives an empty
        // list.
        return std::nullopt;
    }
    // Every device BlueZ keeps, in object-path order; a connected one is in use, paired or not.
    std::vector<BluetoothDeviceRecord> devices;
    for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it) {
        if (it->contains(device1)) {
            devices.push_back(recordOf(it.key()));
        }
    }
    return devices;
}

std::vector<BluetoothBatteryReport> BlueZBluetoothStack::batteryReports() const {
    std::vector<BluetoothBatteryReport> reports;
    for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it) {
        // Both interfaces are needed: the address comes from Device1 and the percentage from
        // Battery1.
        if (!it->contains(device1) || !it->contains(battery1)) {
            continue;
        }
        const auto address = text(it->value(device1), QStringLiteral("Address"));
        bool ok = false;
        const double percentage =
            dbus::value(it->value(battery1).value(QStringLiteral("Percentage"))).toDouble(&ok);
        // The flag tells a real reading of 0 percent, which is reported, from a value that is no
        // number, which is skipped.
        if (address && ok) {
            reports.push_back({*address, {{"BatteryPercent", percentage}}});
        }
    }
    return reports;
}

kit::Subscription BlueZBluetoothStack::registerForConnectNotifications(DeviceHandler connected) {
    return m_connected.connect(std::move(connected));
}

kit::Subscription BlueZBluetoothStack::registerForDisconnectNotification(const std::string& address,
                                                                         DeviceHandler disconnected) {
    // notifyDisconnected() looks up a record without an address under the empty string, so no
    // handler may be stored there.
    if (address.empty()) {
        return {};
    }
    auto& signal = m_disconnected[address];
    if (!signal) {
        signal = std::make_unique<kit::Signal<BluetoothDeviceRecord>>();
    }
    return signal->connect(std::move(disconnected));
}

void BlueZBluetoothStack::notifyConnected(const BluetoothDeviceRecord& record) {
    m_connected.send(record);
}

void BlueZBluetoothStack::notifyDisconnected(const BluetoothDeviceRecord& record) {
    const auto it = m_disconnected.find(record.address.value_or(std::string()));
    // A device nobody registered for is passed over, and the lookup adds no entry for it.
    if (it != m_disconnected.end()) {
        it->second->send(record);
    }
}

void BlueZBluetoothStack::interfacesAdded(const QDBusMessage& message) {
    const auto path = message.arguments().value(0).value<QDBusObjectPath>();
    const auto interfaces = dbus::cast<dbus::InterfaceMap>(message.arguments().value(1));
    if (path.path().isEmpty() || interfaces.isEmpty()) {
        return;
    }
    const bool wasConnected = isConnected(path);
    auto& object = m_objects[path];
    // Interfaces are merged into the object rather than replacing it, because Battery1 may come
    // later than Device1 and must leave it intact.
    for (auto it = interfaces.cbegin(); it != interfaces.cend(); ++it) {
        object.insert(it.key(), it.value());
    }
    // Battery1 arriving on a connected device finds true before and true after, so nothing is
    // sent.
    if (!wasConnected && isConnected(path)) {
        notifyConnected(recordOf(path));
    }
}

void BlueZBluetoothStack::interfacesRemoved(const QDBusMessage& message) {
    const auto path = message.arguments().value(0).value<QDBusObjectPath>();
    const QStringList interfaces = dbus::cast<QStringList>(message.arguments().value(1));
    if (!m_objects.contains(path)) {
        return;
    }
    const bool wasConnected = isConnected(path);
    // Taken before the removal, since losing Device1 also loses the address that
    // notifyDisconnected() needs.
    auto record = recordOf(path);
    auto& object = m_objects[path];
    for (const QString& interface : interfaces) {
        object.remove(interface);
    }
    if (object.isEmpty()) {
        // This ends the life of what `object` refers to; the check below looks the path up again
        // instead of using it.
        m_objects.remove(path);
    }
    if (wasConnected && !isConnected(path)) {
        record.isConnected = false;
        notifyDisconnected(record);
    }
}

void BlueZBluetoothStack::propertiesChanged(const QDBusMessage& message) {
    const QString interface = message.arguments().value(0).toString();
    if (interface != device1 && interface != battery1) {
        return;
    }
    const QDBusObjectPath path(message.path());
    if (!m_objects.contains(path)) {
        return; // never announced: BlueZ announces every object before it changes
    }
    const auto changed = dbus::cast<QVariantMap>(message.arguments().value(1));
    const QStringList invalidated = dbus::cast<QStringList>(message.arguments().value(2));
    const bool wasConnected = isConnected(path);
    // The record keeps the address and names from before the change, for use if this turns out to
    // be a disconnect.
    auto record = recordOf(path);
    auto& properties = m_objects[path][interface];
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        properties.insert(it.key(), it.value());
    }
    for (const QString& name : invalidated) {
        // Invalidated properties come by name without a new value, so the cached one is dropped
        // rather than left stale.
        properties.remove(name);
    }
    // Compared only after the whole message is applied, so one message gives at most one
    // notification; a battery update gives none.
    const bool connected = isConnected(path);
    if (!wasConnected && connected) {
        notifyConnected(recordOf(path));
    } else if (wasConnected && !connected) {
        record.isConnected = false;
        notifyDisconnected(record);
    }
}

} // namespace vumo::platform
