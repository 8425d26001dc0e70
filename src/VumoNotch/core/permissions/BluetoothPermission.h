#pragma once

#include "VumoNotch/core/permissions/Permission.h"
#include "VumoPlatform/bluetooth/BluetoothStack.h"

namespace vumo::app {

// The Bluetooth permission's state from the stack's authorisation: allowed is granted, undecided is
// not determined, restricted (no Bluetooth service to ask) is unavailable and denied is denied; a
// value added later is unknown.
PermissionState bluetoothPermissionState(platform::BluetoothAuthorization authorization);

} // namespace vumo::app
