/*
 * Matches Tray items to deleted files by exact path text, using a set so that each item costs one
 * lookup. Items without a stored source path are never returned, and URLs that are not local files
 * are ignored.
 */
#include "VumoNotch/desk/tray/TrayUndoneItems.h"

#include <QSet>

namespace vumo::app {

std::vector<services::TrayItem> undoneTrayItems(const std::vector<services::TrayItem>& items,
                                                const QList<QUrl>& deleted) {
    QSet<QString> paths;
    for (const QUrl& url : deleted) {
        if (url.isLocalFile()) {
            paths.insert(url.toLocalFile());
        }
    }
    std::vector<services::TrayItem> undone;
    for (const auto& item : items) {
        if (item.originalPath && paths.contains(*item.originalPath)) {
            undone.push_back(item);
        }
    }
    return undone;
}

} // namespace vumo::app
