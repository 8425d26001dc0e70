#pragma once

#include "VumoNotch/shell/permissions/BluetoothPermissionProbe.h"
#include "VumoNotch/shell/permissions/CameraAccess.h"
#include "VumoNotch/core/permissions/Permission.h"
#include "VumoNotch/shell/permissions/PermissionPrompt.h"
#include "VumoPlatform/bluetooth/BluetoothStack.h"
#include "VumoPlatform/calendar/EventStore.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoPlatform/screencapture/ScreenCapture.h"
#include "VumoServices/eventtap/EventTapService.h"

#include <QObject>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vumo::app {

// Reads each permission's state from where the system keeps it, afresh at every call and without
// prompting, and asks for a permission. Main thread; every answer arrives on the main thread, after
// the call that asked for it has returned.
class PermissionStates final : public QObject {
public:
    struct Sources {
        services::EventTapService& eventTap;
        platform::ScreenCapture& screenCapture;
        platform::BluetoothStack& bluetooth;
        platform::EventStore& calendars;
        CameraAccess& camera;
    };

    // The input-monitoring answer is read this long after asking: the system updates it late.
    static constexpr kit::TimeInterval inputMonitoringAnswerDelay = 1.0;

    PermissionStates(Sources sources, BluetoothPermissionProbe& bluetoothProbe, PermissionPrompt& prompt,
                     platform::Scheduler& scheduler);

    PermissionState state(Permission permission) const;
    // Asks for `permission` (through the prompt's activation where a system prompt may show) and
    // calls `completion` once with whether it is granted.
    void request(Permission permission, std::function<void(bool granted)> completion);

    // Every permission's title and state name, in declaration order.
    std::vector<std::pair<std::string, std::string>> stateRows() const;

private:
    Sources m_sources;
    BluetoothPermissionProbe& m_bluetoothProbe;
    PermissionPrompt& m_prompt;
    platform::Scheduler& m_scheduler;
};

} // namespace vumo::app
