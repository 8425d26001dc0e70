#pragma once

#include "VumoKit/activity/ActivityPayloadFields.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoServices/focus/FocusModeState.h"

#include <optional>

namespace vumo::app {

// The pill announcing a Focus turning on or off; none while the Focus pill is switched off.
std::optional<kit::ActivityPayloadFields> focusPill(const services::FocusModeState& state,
                                                    const kit::SettingsStore& settings);

} // namespace vumo::app
