#pragma once

#include "VumoKit/support/Date.h"
#include "VumoKit/support/Signal.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoServices/bluetooth/BluetoothService.h"

#include <QObject>

#include <functional>

namespace vumo::kit {
class SettingsStore;
}
namespace vumo::platform {
class DiagnosticsLog;
}

namespace vumo::app {

// Starts Bluetooth a while after launch, so that its devices' first reports stay off the way to the
// first panel, follows its authorisation coming and going, and keeps the status of the last start.
// Main thread only.
class BluetoothStarter final : public QObject {
public:
    static constexpr kit::TimeInterval startDelay = 3.0;

    // Everything given by reference outlives the starter; `skip` (the developer's switch) never starts
    // Bluetooth.
    BluetoothStarter(services::BluetoothService& bluetooth, const kit::SettingsStore& settings,
                     platform::Scheduler& scheduler, const platform::DiagnosticsLog& log, bool skip,
                     QObject* parent = nullptr);

    // Follows the authorisation and starts Bluetooth `startDelay` from now, when activities are on.
    void start();
    // Cancels the delayed start and stops following the authorisation; the service keeps running.
    void stop();

    services::BluetoothService::StartResult status() const { return m_status; }
    // `changed` after every change of status(), until the subscription is dropped.
    [[nodiscard]] kit::Subscription observeStatus(std::function<void()> changed) {
        return m_statusChanged.connect(std::move(changed));
    }
    // Asks for Bluetooth access and starts Bluetooth when it is granted; a refusal changes nothing.
    void requestPermission();

private:
    void startWhenIdle();
    // Starts Bluetooth that became available after the starter tried, and asks for it again once lost.
    void followAuthorization();
    void setStatus(services::BluetoothService::StartResult status);
    void trace(const QString& message) const;

    services::BluetoothService& m_bluetooth;
    const kit::SettingsStore& m_settings;
    platform::Scheduler& m_scheduler;
    const platform::DiagnosticsLog& m_log;
    bool m_skip;
    services::BluetoothService::StartResult m_status =
        services::BluetoothService::StartResult::needsPermission;
    platform::Scheduler::TimerId m_timer = 0;
    bool m_tried = false; // the delayed start has run
    kit::Subscription m_authorization;
    kit::Signal<> m_statusChanged;
};

} // namespace vumo::app
