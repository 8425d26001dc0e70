/*
 * Connects drags out of the Tray to the store they came from, by way of a watch on the moved
 * files.
 */
#include "VumoNotch/shell/TrayViewServices.h"

#include "VumoServices/tray/TrayStore.h"

#include <algorithm>

namespace vumo::app {

TrayViewServices::TrayViewServices(QQmlEngine& engine, platform::Scheduler& scheduler,
                                   TrayDragState& dragState)
    : m_dragSupport(m_session, dragState), m_moves(scheduler), m_preview({engine, m_previewQueue}) {}

void TrayViewServices::takeMovesOff(services::TrayStore& store) {
    m_dragSupport.setOnMovedOut([this, &store](const QStringList& paths) {
        // The items are copied, matched by stored path, because the store's list may change while
        // the files are still being watched.
        std::vector<services::TrayItem> moved;
        for (const services::TrayItem& item : store.items()) {
            if (paths.contains(item.storedPath)) {
                moved.push_back(item);
            }
        }
        m_moves.removeWhenGone(std::move(moved), [&store](const services::TrayItem& item) {
            // The user may have removed it meanwhile.
            const auto& items = store.items();
            // Compared by id against the list as it is now, not as it was when the drag ended; an
            // item no longer there is skipped.
            if (std::any_of(items.begin(), items.end(),
                            [&](const services::TrayItem& kept) { return kept.id == item.id; })) {
                store.remove(item);
            }
        });
    });
}

} // namespace vumo::app
