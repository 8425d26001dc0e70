#pragma once

#include "VumoPlatform/power/PowerSource.h"
#include "VumoPlatform/power/linux/SysfsPowerSupply.h"

#include "VumoPlatform/runtime/Scheduler.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

#include <memory>
#include <mutex>

namespace vumo::platform {

class PropertyWatch;
class UeventMonitor;

// UPower's display device (the combined battery the desktop shows) and power-profiles-daemon's
// "power-saver" profile as low-power mode, followed through their change signals; where UPower
// does not answer, the kernel's power_supply class, re-read on its device events. Readings are
// kept here, so reading never waits for the bus. Main thread but for the readers.
class LinuxPowerSource final : public QObject, public PowerSource {
public:
    LinuxPowerSource(QDBusConnection systemBus, Scheduler& scheduler,
                     const QString& powerSupplyRoot = QStringLiteral("/sys/class/power_supply"),
                     QObject* parent = nullptr);
    ~LinuxPowerSource() override;

    bool isReady() const override;
    std::optional<std::vector<PowerSourceDescription>> powerSources() const override;
    bool lowPowerMode() const override;
    kit::Subscription observe(std::function<void(Change)> changed) override;
    // A system bus that answered only after launch, used from now on as if it had been there from the
    // start. Main thread.
    void attach(QDBusConnection systemBus);

    // The description of a UPower device's properties; `onBattery` decides when its state is unknown.
    static std::vector<PowerSourceDescription> describe(const QVariantMap& device, bool onBattery);

private:
    void startWatching();
    void stopWatching();
    void watchDisplayDevice(const QString& path);
    void watchPowerSupply();
    void readPowerSupply();
    void settle();

    QDBusConnection m_bus;
    Scheduler& m_scheduler;
    std::unique_ptr<PropertyWatch> m_manager;
    std::unique_ptr<PropertyWatch> m_display;
    std::unique_ptr<PropertyWatch> m_profiles;
    SysfsPowerSupply m_powerSupply;
    std::unique_ptr<UeventMonitor> m_uevents;
    Scheduler::TimerId m_powerSupplyRead = 0;
    bool m_watching = false;
    quint64 m_generation = 0;

    // Gathered on the main thread; a reading is complete once each peer answered or failed.
    bool m_managerDone = false;
    bool m_displayDone = false;
    bool m_profilesDone = false;
    bool m_upowerAnswers = false;
    bool m_onBattery = false;
    QVariantMap m_device;
    std::optional<std::vector<PowerSourceDescription>> m_powerSupplySources;
    bool m_powerSaver = false;

    mutable std::mutex m_mutex; // guards the published reading below
    bool m_ready = false;
    std::optional<std::vector<PowerSourceDescription>> m_sources;
    bool m_lowPower = false;

    kit::Signal<Change> m_changed;
};

} // namespace vumo::platform
