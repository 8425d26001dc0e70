#pragma once

#include "VumoKit/activity/ActivityPayloadFields.h"
#include "VumoServices/tray/TrayItem.h"

#include <vector>

namespace vumo::app {

// The pill that tells of files a drop, or a file action's results, added to the Tray; a click opens
// the Tray.
kit::ActivityPayloadFields trayAddedPill(const std::vector<services::TrayItem>& added);

} // namespace vumo::app
