#pragma once

#include "VumoKit/support/Date.h"

#include <QDate>

#include <optional>

namespace vumo::services {

// Days of the user's calendar, in the user's current time zone.

// The day `date` falls on; invalid when the instant is beyond what the calendar can express.
QDate localDay(kit::Date date);
// The first instant of `day`, which is not midnight when a clock change skips it; none for an
// invalid or unrepresentable day.
std::optional<kit::Date> startOfLocalDay(QDate day);

} // namespace vumo::services
