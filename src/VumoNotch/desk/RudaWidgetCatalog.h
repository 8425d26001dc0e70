#pragma once

#include "VumoNotch/desk/RudaWidgets.h"

namespace vumo::app {

// Every kind of Desk widget the application can show, by widget id.
RudaWidgetKinds rudaWidgetKinds(const RudaWidgetEnvironment& environment);

// Makes the presenter of a notch's expanded now-playing card.
PresenterMaker mediaCardMaker(const RudaWidgetEnvironment& environment);

} // namespace vumo::app
