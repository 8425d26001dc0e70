/*
 * Publishes the battery and the power-saver profile as UPower and the profile service report them,
 * with an absent source list when UPower does not answer. The first subscriber starts the watches
 * and the last to leave stops them. In between, the reply to GetDisplayDevice leads to one watch
 * on the manager and one on the device, and each callback stores its part and calls settle(). That
 * method waits for the outstanding parts, replaces the reading under the mutex and notifies
 * afterwards, so readers on other threads see complete readings.
 */
#include "VumoPlatform/power/linux/UPowerPowerSource.h"

#include "VumoPlatform/dbus/DBusCall.h"
#include "VumoPlatform/dbus/DBusTypes.h"
#include "VumoPlatform/dbus/PropertyWatch.h"

#include <QDBusObjectPath>
#include <QPointer>

// kit::Signal::emit() would otherwise meet Qt's `emit` keyword macro.
#undef emit

namespace vumo::platform {

namespace {
const QString upower = QStringLiteral("org.freedesktop.UPower");
const QString upowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString deviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
const QString profiles = QStringLiteral("net.hadess.PowerProfiles");
const QString profilesPath = QStringLiteral("/net/hadess/PowerProfiles");

// UPower's device states.
enum : uint {
    unknown = 0,
    charging = 1,
    discharging = 2,
    empty = 3,
    fullyCharged = 4,
    pendingCharge = 5,
    pendingDischarge = 6
};
} // namespace

UPowerPowerSource::UPowerPowerSource(QDBusConnection systemBus, Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_bus(std::move(systemBus)), m_scheduler(scheduler) {}

UPowerPowerSource::~UPowerPowerSource() = default;

std::vector<PowerSourceDescription> UPowerPowerSource::describe(const QVariantMap& device, bool onBattery) {
    // The empty list says that there is no battery; settle() keeps it apart from the absent list,
    // which says that UPower could not be read.
    if (!dbusValue(device.value(QStringLiteral("IsPresent"))).toBool()) {
        return {};
    }
    PowerSourceDescription d;
    bool ok = false;
    const double percentage = dbusValue(device.value(QStringLiteral("Percentage"))).toDouble(&ok);
    // Both capacities are set together or not at all, so a reader never gets 80 without the 100 it
    // is measured against.
    if (ok) {
        d.currentCapacity = percentage;
        d.maxCapacity = 100.0;
    }
    const uint state = dbusValue(device.value(QStringLiteral("State"))).toUInt();
    // A battery held at a charge limit, state 5, is neither charging nor charged here, yet on
    // mains below.
    d.isCharging = state == charging;
    d.isCharged = state == fullyCharged;
    // A charge limit holds the battery below full on mains ("pending charge"): still plugged in.
    switch (state) {
    case charging:
    case fullyCharged:
    case pendingCharge:
        d.isOnMains = true;
        break;
    case discharging:
    case empty:
    case pendingDischarge:
        d.isOnMains = false;
        break;
    // For state 0 or a number not listed the manager's flag decides: onBattery true gives
    // isOnMains false.
    default:
        d.isOnMains = !onBattery;
        break;
    }
    // A value that does not convert stays absent, so it cannot be mistaken for a reported 0.
    const auto seconds = [&](const char* key) -> std::optional<double> {
        bool valid = false;
        const qlonglong value = dbusValue(device.value(QString::fromLatin1(key))).toLongLong(&valid);
        return valid ? std::optional(static_cast<double>(value)) : std::nullopt;
    };
    d.timeToFullCharge = seconds("TimeToFull");
    d.timeToEmpty = seconds("TimeToEmpty");
    return {d};
}

bool UPowerPowerSource::isReady() const {
    std::lock_guard lock(m_mutex);
    return m_ready;
}

std::optional<std::vector<PowerSourceDescription>> UPowerPowerSource::powerSources() const {
    std::lock_guard lock(m_mutex);
    return m_sources;
}

bool UPowerPowerSource::lowPowerMode() const {
    std::lock_guard lock(m_mutex);
    return m_lowPower;
}

kit::Subscription UPowerPowerSource::observe(std::function<void(Change)> changed) {
    auto connection = m_changed.connect(std::move(changed));
    // Connecting comes first, so the reading started here cannot complete before the observer
    // listens. Later observers share the running watches and are not sent ready for a reading
    // already in.
    if (!m_watching) {
        startWatching();
    }
    // The slot is released before the count is taken; in the other order the last observer would
    // still count itself and the watches would run on. The QPointer guards against a subscription
    // dropped after this object is destroyed.
    return kit::Subscription([guard = QPointer<UPowerPowerSource>(this), connection]() mutable {
        connection.reset();
        if (guard && guard->m_changed.slotCount() == 0) {
            guard->stopWatching();
        }
    });
}

void UPowerPowerSource::startWatching() {
    m_watching = true;
    // Ties the reply below to this start. If a stop and a new start come in between, the number
    // has moved on by 2 and the old reply is ignored.
    const quint64 generation = ++m_generation;
    m_profiles = std::make_unique<PropertyWatch>(m_bus, profiles, profilesPath, profiles, m_scheduler);
    m_profiles->start(
        [this](const QVariantMap& properties) {
            m_powerSaver = dbusValue(properties.value(QStringLiteral("ActiveProfile"))).toString() ==
                           QLatin1String("power-saver");
            m_profilesDone = true;
            settle();
        },
        [this] {
            // A missing profile service reads as normal mode and must not hold back the battery's
            // reading.
            m_powerSaver = false;
            m_profilesDone = true;
            settle();
        });

    auto call =
        QDBusMessage::createMethodCall(upower, upowerPath, upower, QStringLiteral("GetDisplayDevice"));
    dbusAsyncCall(m_bus, call, this, [this, generation](const QDBusMessage& reply) {
        if (generation != m_generation) {
            return;
        }
        const QString path = reply.type() == QDBusMessage::ReplyMessage
                                 ? reply.arguments().value(0).value<QDBusObjectPath>().path()
                                 : QString();
        // With no device to watch, both UPower parts are marked done at once, so an absent list is
        // published as soon as the profile part is in.
        if (path.isEmpty()) {
            m_upowerAnswers = false;
            m_managerDone = m_displayDone = true;
            settle();
            return;
        }
        watchDisplayDevice(path);
    });
}

void UPowerPowerSource::watchDisplayDevice(const QString& path) {
    m_upowerAnswers = true;
    m_manager = std::make_unique<PropertyWatch>(m_bus, upower, upowerPath, upower, m_scheduler);
    m_manager->start(
        [this](const QVariantMap& properties) {
            m_onBattery = dbusValue(properties.value(QStringLiteral("OnBattery"))).toBool();
            m_managerDone = true;
            settle();
        },
        [this] {
            // The last known m_onBattery stays in use; it matters only for a device state that
            // does not tell about the mains.
            m_managerDone = true;
            settle();
        });
    m_display = std::make_unique<PropertyWatch>(m_bus, upower, path, deviceInterface, m_scheduler);
    m_display->start(
        [this](const QVariantMap& properties) {
            m_device = properties;
            // A failed read clears this flag, so a good one after it has to set it again for the
            // sources to come back.
            m_upowerAnswers = true;
            m_displayDone = true;
            settle();
        },
        [this] {
            // m_device keeps its old properties, but with this flag off settle() passes over them
            // and publishes an absent list.
            m_upowerAnswers = false;
            m_displayDone = true;
            settle();
        });
}

void UPowerPowerSource::stopWatching() {
    m_watching = false;
    // The bus call cannot be recalled from here, so its reply is made stale instead.
    ++m_generation;
    m_manager.reset();
    m_display.reset();
    m_profiles.reset();
    // The next start must wait for fresh answers; a flag left set would let settle() publish
    // before that part has reported.
    m_managerDone = m_displayDone = m_profilesDone = false;
    std::lock_guard lock(m_mutex);
    m_ready = false;
}

void UPowerPowerSource::settle() {
    if (!m_managerDone || !m_displayDone || !m_profilesDone) {
        return;
    }
    std::optional<std::vector<PowerSourceDescription>> sources;
    if (m_upowerAnswers) {
        sources = describe(m_device, m_onBattery);
    }
    bool becameReady = false;
    bool sourcesChanged = false;
    bool lowPowerChanged = false;
    {
        // Comparing and replacing happen under one lock, so a reader gets either the old reading
        // or the new one. Sending waits until the lock is released, since observers may call the
        // locking readers straight from their callback.
        std::lock_guard lock(m_mutex);
        becameReady = !m_ready;
        sourcesChanged = sources != m_sources;
        lowPowerChanged = m_powerSaver != m_lowPower;
        m_ready = true;
        m_sources = std::move(sources);
        m_lowPower = m_powerSaver;
    }
    // The first reading after a start is sent as ready alone, even where it differs from the
    // values kept from an earlier watch.
    if (becameReady) {
        m_changed.emit(Change::ready);
        return;
    }
    if (sourcesChanged) {
        m_changed.emit(Change::powerSources);
    }
    if (lowPowerChanged) {
        m_changed.emit(Change::lowPowerMode);
    }
}

} // namespace vumo::platform
