#pragma once

#include "VumoServices/calendar/CalendarEvent.h"

#include <QString>

#include <optional>

namespace vumo::services {

// A calendar's colour as the store keeps it ("#rgb", "#rrggbb", a colour name …) in sRGB; grey when
// the calendar has none or the text names no colour.
CalendarColor calendarColor(const std::optional<QString>& storeColor);

} // namespace vumo::services
