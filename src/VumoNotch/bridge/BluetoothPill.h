#pragma once

#include "VumoKit/activity/ActivityPayloadFields.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoServices/bluetooth/BluetoothEvent.h"

#include <optional>

namespace vumo::app {

// The pill for a device's connection or low battery; none where the settings silence it.
std::optional<kit::ActivityPayloadFields> bluetoothPill(const services::BluetoothEvent& event,
                                                        const kit::SettingsStore& settings);

} // namespace vumo::app
