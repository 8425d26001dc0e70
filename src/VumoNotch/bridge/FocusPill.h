#pragma once

#include "VumoKit/activity/ActivityPayloadFields.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoServices/focus/FocusModeState.h"

#include <optional>
#include <string>

namespace vumo::app {

// The symbol a Focus is drawn with: its own when the symbol catalogue can draw it, else the Focus's
// moon. A script naming the Focus may give any name, and a question mark would say nothing.
std::string focusSymbol(const services::FocusModeState& state);

// The pill announcing a Focus turning on or off; none while the Focus pill is switched off.
std::optional<kit::ActivityPayloadFields> focusPill(const services::FocusModeState& state,
                                                    const kit::SettingsStore& settings);

} // namespace vumo::app
