#pragma once

#include "VumoKit/support/Date.h"
#include "VumoServices/calendar/CalendarAccess.h"

#include <QString>

#include <set>
#include <string>
#include <vector>

namespace vumo::app {

// Which calendars feed the notch, as the store keeps it: the empty set shows every calendar, also
// those added later; the set of `noneSentinel` alone shows none; any other set shows exactly the
// calendars named in it (names of calendars that are gone may stay and do no harm).
namespace CalendarVisibility {

// NUL then "none": no calendar can have that identifier.
inline const std::string noneSentinel{"\0none", 5};

using Set = std::set<std::string>;

bool isVisible(const Set& visible, const std::string& id);
// The set after switching `id` on or off, `listed` being the calendars shown now. Switching off while
// every calendar shows names the others explicitly; the set never becomes empty by switching off.
Set setVisible(const Set& visible, const std::vector<std::string>& listed, const std::string& id, bool shown);
inline Set all() {
    return {};
}
inline Set none() {
    return {noneSentinel};
}

// The access card's message and button for a state; empty for `granted`, which has no card.
QString accessMessage(services::CalendarAccess access);
QString accessButton(services::CalendarAccess access);

// "Last refreshed " and the time of day in the locale's medium time style (with seconds), in the
// process's time zone as the TZ variable names it now.
QString lastRefreshed(kit::Date at);

} // namespace CalendarVisibility

} // namespace vumo::app
