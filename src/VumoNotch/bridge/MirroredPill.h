#pragma once

#include "VumoKit/activity/ActivityPayloadFields.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoServices/mirrored/MirroredActivity.h"

namespace vumo::app {

// The pill of a live activity mirrored from the phone: its live picture and name, for the user's
// mirrored-activity duration; a click presses the menu-bar item. One dedupe key per activity, so a
// new report replaces its pill in place.
kit::ActivityPayloadFields mirroredPill(const services::MirroredActivity& activity,
                                        const kit::SettingsStore& settings);

} // namespace vumo::app
