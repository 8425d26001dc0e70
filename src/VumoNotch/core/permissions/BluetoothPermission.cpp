/*
 * Translates the Bluetooth stack's authorisation into a permission state with one switch. It has
 * no default case, so a compiler that checks enum switches can point out a value left unhandled.
 */
#include "VumoNotch/core/permissions/BluetoothPermission.h"

namespace vumo::app {

PermissionState bluetoothPermissionState(platform::BluetoothAuthorization authorization) {
    switch (authorization) {
    case platform::BluetoothAuthorization::allowedAlways:
        return PermissionState::granted;
    case platform::BluetoothAuthorization::notDetermined:
        return PermissionState::notDetermined;
    case platform::BluetoothAuthorization::restricted:
    case platform::BluetoothAuthorization::denied:
        return PermissionState::denied;
    }
    return PermissionState::unknown;
}

} // namespace vumo::app
