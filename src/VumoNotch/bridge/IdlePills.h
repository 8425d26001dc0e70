#pragma once

#include "VumoKit/activity/ActivityPayloadFields.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/support/Date.h"
#include "VumoServices/idle/ScreenLockEvent.h"

#include <optional>
#include <string>

namespace vumo::app {

// The system sound a lock or unlock plays; none while lock sounds are off.
std::optional<std::string> lockSound(services::ScreenLockEvent event, const kit::SettingsStore& settings);

// "Welcome back" on unlocking, where the settings show it; nothing on locking.
std::optional<kit::ActivityPayloadFields> lockPill(services::ScreenLockEvent event,
                                                   const kit::SettingsStore& settings);

// "Until 14:30" in local time for a keep-awake that ends, "Until you turn it off" for one that
// does not.
std::string keepAwakeSubtitle(std::optional<kit::Date> until);

// Staying awake (until `until`) or sleep allowed again.
kit::ActivityPayloadFields keepAwakePill(bool on, std::optional<kit::Date> until);
// Nothing on the desktop granted keep-awake (no screen saver service, no logind): sleep stays allowed,
// and the pill says why.
kit::ActivityPayloadFields keepAwakeRefusedPill();

} // namespace vumo::app
