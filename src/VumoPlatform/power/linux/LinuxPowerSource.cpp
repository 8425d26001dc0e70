/*
 * Follows the battery and the power-saver profile over the system bus, and turns to the kernel's
 * power_supply folder when UPower names no display device. The first observer starts the watches.
 * Their callbacks store raw values in main-thread members, set a done flag and call settle(),
 * which publishes a reading under the mutex once the three flags are set and then sends the
 * notices. The readers copy that published reading and nothing else. When the last subscription is
 * dropped the watches stop, and a later observer starts them afresh.
 */
#include "VumoPlatform/power/linux/LinuxPowerSource.h"

#include "VumoDBus/Calls.h"
#include "VumoDBus/Values.h"
#include "VumoPlatform/dbus/PropertyWatch.h"
#include "VumoPlatform/sysfs/UeventMonitor.h"

#include <QDBusObjectPath>
#include <QPointer>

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

LinuxPowerSource::LinuxPowerSource(QDBusConnection systemBus, Scheduler& scheduler,
                                   const QString& powerSupplyRoot, QObject* parent)
    : QObject(parent), m_bus(std::move(systemBus)), m_scheduler(scheduler), m_powerSupply(powerSupplyRoot) {}

LinuxPowerSource::~LinuxPowerSource() {
    // Cancels a pending kernel read too; its timer callback holds a plain pointer to this object
    // and must not run after it is gone.
    stopWatching();
}

std::vector<PowerSourceDescription> LinuxPowerSource::describe(const QVariantMap& device, bool onBattery) {
    // No battery present gives an empty list rather than an absent one: the device was read and
    // there is nothing to show.
    if (!dbus::value(device.value(QStringLiteral("IsPresent"))).toBool()) {
        return {};
    }
    PowerSourceDescription d;
    bool ok = false;
    // The percentage is taken on a scale of 100, so 42.0 becomes 42 of 100. If it does not convert
    // to a number, both capacities stay absent.
    const double percentage = dbus::value(device.value(QStringLiteral("Percentage"))).toDouble(&ok);
    if (ok) {
        d.currentCapacity = percentage;
        d.maxCapacity = 100.0;
    }
    const uint state = dbus::value(device.value(QStringLiteral("State"))).toUInt();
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
    // The state does not settle whether the machine is plugged in, so the manager's flag does:
    // state 0 with onBattery false gives isOnMains true.
    default:
        d.isOnMains = !onBattery;
        break;
    }
    const auto seconds = [&](const char* key) -> std::optional<double> {
        bool valid = false;
        const qlonglong value = dbus::value(device.value(QString::fromLatin1(key))).toLongLong(&valid);
        return valid ? std::optional(static_cast<double>(value)) : std::nullopt;
    };
    d.timeToFullCharge = seconds("TimeToFull");
    d.timeToEmpty = seconds("TimeToEmpty");
    return {d};
}

bool LinuxPowerSource::isReady() const {
    std::lock_guard lock(m_mutex);
    return m_ready;
}

std::optional<std::vector<PowerSourceDescription>> LinuxPowerSource::powerSources() const {
    std::lock_guard lock(m_mutex);
    return m_sources;
}

bool LinuxPowerSource::lowPowerMode() const {
    std::lock_guard lock(m_mutex);
    return m_lowPower;
}

kit::Subscription LinuxPowerSource::observe(std::function<void(Change)> changed) {
    auto connection = m_changed.connect(std::move(changed));
    // The slot is connected before the watches start, so this observer cannot miss the ready
    // notice. One that joins after the first reading gets no such notice and has to ask isReady().
    if (!m_watching) {
        startWatching();
    }
    // The connection goes first, so that the last observer to leave finds a count of 0 and stops
    // the watches. The QPointer is null once this object is destroyed, so a subscription may
    // outlive it.
    return kit::Subscription([guard = QPointer<LinuxPowerSource>(this), connection]() mutable {
        connection.reset();
        if (guard && guard->m_changed.slotCount() == 0) {
            guard->stopWatching();
        }
    });
}

void LinuxPowerSource::attach(QDBusConnection systemBus) {
    m_bus = std::move(systemBus);
    if (m_watching) {
        // The running watches were created with the old bus, so they are rebuilt. Observers get
        // ready again once the new bus has answered; until then powerSources() still returns the
        // last reading.
        stopWatching();
        startWatching();
    }
}

void LinuxPowerSource::startWatching() {
    m_watching = true;
    // Each start and each stop takes a new number, and the reply below counts only if its number
    // is still current. Start, stop, start gives 1, 2, 3: a late reply carrying 1 is dropped
    // instead of setting up the watches a second time.
    const quint64 generation = ++m_generation;
    m_profiles = std::make_unique<PropertyWatch>(m_bus, profiles, profilesPath, profiles, m_scheduler);
    m_profiles->start(
        [this](const QVariantMap& properties) {
            m_powerSaver = dbus::value(properties.value(QStringLiteral("ActiveProfile"))).toString() ==
                           QLatin1String("power-saver");
            m_profilesDone = true;
            settle();
        },
        [this] {
            // Without a profile service the low-power mode counts as off, and the part still
            // counts as done, or no reading would ever be published.
            m_powerSaver = false;
            m_profilesDone = true;
            settle();
        });

    auto call =
        QDBusMessage::createMethodCall(upower, upowerPath, upower, QStringLiteral("GetDisplayDevice"));
    dbus::asyncCall(m_bus, call, this, [this, generation](const QDBusMessage& reply) {
        if (generation != m_generation) {
            return;
        }
        // An error reply and an empty object path both end as an empty path, which selects the
        // kernel's folder.
        const QString path = reply.type() == QDBusMessage::ReplyMessage
                                 ? reply.arguments().value(0).value<QDBusObjectPath>().path()
                                 : QString();
        if (path.isEmpty()) {
            watchPowerSupply();
        } else {
            watchDisplayDevice(path);
        }
    });
}

void LinuxPowerSource::watchPowerSupply() {
    m_upowerAnswers = false;
    m_uevents = std::make_unique<UeventMonitor>(QStringLiteral("power_supply"), [this] {
        // A plug sends one event per supply: read once they are all in.
        if (m_powerSupplyRead == 0) {
            // The timer id doubles as the pending mark: three events before it fires cause one
            // read. It is cleared before that read so that a later event can schedule another.
            m_powerSupplyRead = m_scheduler.scheduleOnce(PropertyWatch::settleDelay, [this] {
                m_powerSupplyRead = 0;
                readPowerSupply();
            });
        }
    });
    // This path has no manager or display watch to set these flags, and settle() would wait for
    // them for ever.
    m_managerDone = m_displayDone = true;
    readPowerSupply();
}

void LinuxPowerSource::readPowerSupply() {
    m_powerSupplySources = m_powerSupply.read();
    settle();
}

void LinuxPowerSource::watchDisplayDevice(const QString& path) {
    m_upowerAnswers = true;
    m_manager = std::make_unique<PropertyWatch>(m_bus, upower, upowerPath, upower, m_scheduler);
    m_manager->start(
        [this](const QVariantMap& properties) {
            m_onBattery = dbus::value(properties.value(QStringLiteral("OnBattery"))).toBool();
            m_managerDone = true;
            settle();
        },
        [this] {
            // m_onBattery keeps its value here; describe() looks at it only when the device's
            // state does not tell.
            m_managerDone = true;
            settle();
        });
    m_display = std::make_unique<PropertyWatch>(m_bus, upower, path, deviceInterface, m_scheduler);
    m_display->start(
        [this](const QVariantMap& properties) {
            m_device = properties;
            m_upowerAnswers = true;
            m_displayDone = true;
            settle();
        },
        [this] {
            // A read that fails once UPower has answered (it may be restarting) keeps the last reading.
            if (m_device.isEmpty()) {
                m_upowerAnswers = false;
            }
            m_displayDone = true;
            settle();
        });
}

void LinuxPowerSource::stopWatching() {
    m_watching = false;
    // Makes a GetDisplayDevice reply that is still on its way come to nothing.
    ++m_generation;
    m_manager.reset();
    m_display.reset();
    m_profiles.reset();
    m_uevents.reset();
    if (m_powerSupplyRead != 0) {
        m_scheduler.cancel(m_powerSupplyRead);
        m_powerSupplyRead = 0;
    }
    m_powerSupplySources.reset();
    m_managerDone = m_displayDone = m_profilesDone = false;
    std::lock_guard lock(m_mutex);
    // Only the ready mark is withdrawn: the sources and the mode stay readable, and the next
    // complete reading is announced as ready.
    m_ready = false;
}

void LinuxPowerSource::settle() {
    if (!m_managerDone || !m_displayDone || !m_profilesDone) {
        return;
    }
    const auto sources =
        m_upowerAnswers ? std::optional(describe(m_device, m_onBattery)) : m_powerSupplySources;
    bool becameReady = false;
    bool sourcesChanged = false;
    bool lowPowerChanged = false;
    {
        // The lock covers just the comparison and the update. The notices go out after it is
        // released, because an observer that calls powerSources() from its callback would
        // otherwise block on this same mutex.
        std::lock_guard lock(m_mutex);
        becameReady = !m_ready;
        sourcesChanged = sources != m_sources;
        lowPowerChanged = m_powerSaver != m_lowPower;
        m_ready = true;
        m_sources = sources;
        m_lowPower = m_powerSaver;
    }
    // Ready stands for the whole first reading, so its separate changes are not sent as well.
    if (becameReady) {
        m_changed.send(Change::ready);
        return;
    }
    // The mode first: a reader of the power sources also takes the mode in, and the mode's own
    // notice would then find nothing new.
    if (lowPowerChanged) {
        m_changed.send(Change::lowPowerMode);
    }
    if (sourcesChanged) {
        m_changed.send(Change::powerSources);
    }
}

} // namespace vumo::platform
