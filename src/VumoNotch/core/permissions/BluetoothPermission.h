#pragma once

#include "VumoNotch/core/permissions/Permission.h"
#include "VumoPlatform/bluetooth/BluetoothStack.h"

namespace vumo::app {

// The Bluetooth permission's state from the stack's authorisation: allowed is granted, undecided is
// not determined, restricted and denied are denied; a value added later is unknown.
PermissionState bluetoothPermissionState(platform::BluetoothAuthorization authorization);

} // namespace vumo::app
