#pragma once

#include "VumoKit/activity/ActivityPayloadFields.h"
#include "VumoKit/support/Date.h"
#include "VumoServices/calendar/CalendarEvent.h"

namespace vumo::app {

// The pill announcing an event about to start: "in 5 min" counts whole minutes to the start, the
// fraction dropped, and "Starting now" takes over below one minute. A click opens the Desk.
kit::ActivityPayloadFields calendarPill(const services::CalendarEvent& event, kit::Date now);

} // namespace vumo::app
