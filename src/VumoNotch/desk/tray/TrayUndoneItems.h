#pragma once

#include "VumoServices/tray/TrayItem.h"

#include <QList>
#include <QUrl>

#include <vector>

namespace vumo::app {

// The Tray items that came from files a file action's undo deleted: those whose stored source is
// among `deleted`, in the Tray's order.
std::vector<services::TrayItem> undoneTrayItems(const std::vector<services::TrayItem>& items,
                                                const QList<QUrl>& deleted);

} // namespace vumo::app
