#pragma once

#include "VumoNotch/settings/ActivityPanesContext.h"
#include "VumoNotch/settings/AppsPanesContext.h"
#include "VumoNotch/settings/GeneralAndAboutPanesContext.h"
#include "VumoNotch/settings/InformationPanesContext.h"
#include "VumoNotch/settings/RudaPanesContext.h"
#include "VumoNotch/settings/SettingsCore.h"

namespace vumo::app {

// Everything the settings window's panes reach the application through, group by group. The window
// holds it whole; its PaneFacts hands each pane's model the core and its own group, and nothing else.
// Main thread.
class SettingsContext : public SettingsCore,
                        public ActivityPanesContext,
                        public RudaPanesContext,
                        public AppsPanesContext,
                        public InformationPanesContext,
                        public GeneralAndAboutPanesContext {};

} // namespace vumo::app
