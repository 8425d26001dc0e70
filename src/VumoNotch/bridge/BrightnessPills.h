#pragma once

#include "VumoKit/activity/ActivityPayloadFields.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoServices/brightness/BrightnessState.h"

#include <optional>

namespace vumo::app {

// The display's brightness pill; none while it is switched off.
std::optional<kit::ActivityPayloadFields> displayPill(const services::BrightnessState& state,
                                                      const kit::SettingsStore& settings);

// The keyboard light's pill, always a bar.
kit::ActivityPayloadFields keyboardBacklightPill(double level);

} // namespace vumo::app
