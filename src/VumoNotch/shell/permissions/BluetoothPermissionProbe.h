#pragma once

#include "VumoKit/support/Date.h"
#include "VumoPlatform/bluetooth/BluetoothStack.h"
#include "VumoPlatform/runtime/Scheduler.h"

#include <QObject>

#include <functional>

namespace vumo::app {

// Asks the Bluetooth stack for access and answers once: as soon as the stack has decided, or from
// whatever it says 2.0 s after the request. Holds at most one pending answer. Main thread.
class BluetoothPermissionProbe final : public QObject {
public:
    static constexpr kit::TimeInterval fallbackDelay = 2.0;
    // The stack tells nobody when it decides, so the probe looks this often until the fallback.
    static constexpr kit::TimeInterval checkInterval = 0.1;

    BluetoothPermissionProbe(platform::BluetoothStack& stack, platform::Scheduler& scheduler);
    ~BluetoothPermissionProbe() override;

    // `completion` gets whether access is granted. A request still pending is dropped, never answered.
    void request(std::function<void(bool granted)> completion);

private:
    void check(bool fallback);
    void cancelTimers();

    platform::BluetoothStack& m_stack;
    platform::Scheduler& m_scheduler;
    std::function<void(bool)> m_completion;
    platform::Scheduler::TimerId m_checkTimer = 0;
    platform::Scheduler::TimerId m_fallbackTimer = 0;
};

} // namespace vumo::app
