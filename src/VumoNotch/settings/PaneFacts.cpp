#include "VumoNotch/settings/PaneFacts.h"

#include "VumoNotch/core/permissions/BluetoothPermission.h"
#include "VumoNotch/settings/SettingsContext.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/support/QtText.h"

#include <utility>

namespace vumo::app {

PaneFacts::PaneFacts(SettingsContext& context, QObject* parent) : QObject(parent), m_context(context) {
    refresh();
    m_bluetoothWatch = m_context.observeBluetooth(platform::weakCallback(this, [](PaneFacts* facts) {
        if (facts->refreshActivityFacts()) {
            emit facts->changed();
        }
    }));
}

bool PaneFacts::sandboxed() const {
    return m_context.profile().isSandboxed();
}

void PaneFacts::refresh() {
    const bool canSuppress = m_context.hasAccessibility();
    bool differs = std::exchange(m_canSuppress, canSuppress) != canSuppress;
    differs = refreshActivityFacts() || differs;
    if (differs) {
        emit changed();
    }
}

void PaneFacts::requestAccessibility() {
    if (!sandboxed()) {
        m_context.requestAccessibility();
    }
    // Linux asks nobody: the answer is there at once.
    refresh();
}

void PaneFacts::setReplacesSystemHUDs(bool on) {
    m_context.setReplacesSystemHUDs(on);
}

bool PaneFacts::refreshActivityFacts() {
    const PermissionState bluetooth = bluetoothPermissionState(m_context.bluetoothAuthorization());
    const bool richIdentity = m_context.focusHasRichIdentity();
    const bool differs = bluetooth != m_bluetoothPermission || richIdentity != m_hasRichIdentity;
    m_bluetoothPermission = bluetooth;
    m_hasRichIdentity = richIdentity;
    return differs;
}

QString PaneFacts::bluetoothPermissionName() const {
    return platform::toQString(kit::rawValue(m_bluetoothPermission));
}

void PaneFacts::requestBluetoothPermission() {
    m_context.requestBluetoothPermission();
}

} // namespace vumo::app
