#pragma once

#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoServices/tray/TrayItem.h"

#include <QFileSystemWatcher>

#include <cstddef>
#include <functional>
#include <vector>

namespace vumo::app {

// Takes Tray items out of the Tray once a drag has really moved their files away. A receiver's
// "move" proves nothing: some report it without ever taking the drop, and a move to another file
// system is still copying when the drag returns. Removing at once could delete the only copy, so
// each item waits until its stored file is gone, however long that takes; while it stays, so does
// the item. One per application; main thread only.
class TrayMoveWatch {
public:
    // Seconds between the checks that back up the folder watch (a full watch table, a missed event).
    static constexpr kit::TimeInterval recheckInterval = 5;

    explicit TrayMoveWatch(platform::Scheduler& scheduler);
    ~TrayMoveWatch();
    TrayMoveWatch(const TrayMoveWatch&) = delete;
    TrayMoveWatch& operator=(const TrayMoveWatch&) = delete;

    // Calls `remove` with each item, once, as soon as nothing is left at its `storedPath` (at once
    // when nothing is there now). An item already waiting keeps waiting with the newer `remove`; an
    // item without a stored path is never removed.
    void removeWhenGone(std::vector<services::TrayItem> items,
                        std::function<void(const services::TrayItem&)> remove);

    std::size_t waitingCount() const { return m_waiting.size(); }

private:
    struct Waiting {
        services::TrayItem item;
        std::function<void(const services::TrayItem&)> remove;
    };

    void check();
    void watchFolders();

    platform::Scheduler& m_scheduler;
    QFileSystemWatcher m_watcher;
    std::vector<Waiting> m_waiting;
    platform::Scheduler::TimerId m_recheck = 0;
};

} // namespace vumo::app
