#pragma once

#include "VumoKit/support/Date.h"

#include <QString>

#include <optional>

namespace vumo::app {

// What the Idle & Lock pane says of keep-awake: the switch's label and the footnote under it.
struct KeepAwakeStatus {
    QString label;
    QString footnote;
};

// The end time is the 24-hour "HH:mm" of the local time zone, whatever clock the user's locale keeps.
KeepAwakeStatus keepAwakeStatus(bool keepingAwake, const std::optional<kit::Date>& until);

} // namespace vumo::app
