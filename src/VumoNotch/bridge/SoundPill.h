#pragma once

#include "VumoKit/activity/ActivityPayloadFields.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoServices/audio/AudioState.h"

#include <optional>

namespace vumo::app {

// The volume pill for an output state; none while the sound pill is switched off.
std::optional<kit::ActivityPayloadFields> soundPill(const services::AudioState& state,
                                                    const kit::SettingsStore& settings);

} // namespace vumo::app
