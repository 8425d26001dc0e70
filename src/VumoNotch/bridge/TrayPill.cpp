/*
 * Builds one kind of tray notice whose wording depends on how many files arrived: a single file
 * shows its name and size, any other number shows a count.
 */
#include "VumoNotch/bridge/TrayPill.h"

#include "VumoNotch/bridge/PillParts.h"

#include <string>

namespace vumo::app {

kit::ActivityPayloadFields trayAddedPill(const std::vector<services::TrayItem>& added) {
    kit::ActivityPayloadFields pill{
        .kind = kit::ActivityKind::fileTray,
        .priority = kit::ActivityPriority::queued,
        .dedupeKey = "tray-add",
        .leading = pill::symbol("tray.and.arrow.down.fill"),
        .duration = 4,
        .interaction = kit::interaction::OpenRuda{kit::RudaTab::tray},
    };
    if (added.size() == 1) {
        pill.title = added.front().displayName.toStdString();
        pill.subtitle = added.front().formattedSize().toStdString();
        return pill;
    }
    const std::string count = std::to_string(added.size());
    pill.title = count + " files added";
    // An empty list still yields a pill, titled "0 files added", but without the trailing number.
    if (!added.empty()) {
        pill.trailing = kit::trailing::Text{count};
    }
    return pill;
}

} // namespace vumo::app
