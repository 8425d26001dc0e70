/*
 * Keeps a list of items whose stored files still exist and calls each one's callback once its file
 * is gone. New items, folder changes and a repeating timer all lead to the same check, which
 * splits off the gone items, brings the watched folders and the timer up to date, and then runs
 * the callbacks.
 */
#include "VumoNotch/desk/tray/TrayMoveWatch.h"

#include "VumoPlatform/files/FileNames.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace vumo::app {

namespace {

QString folderOf(const services::TrayItem& item) {
    return QFileInfo(item.storedPath).absolutePath();
}

} // namespace

TrayMoveWatch::TrayMoveWatch(platform::Scheduler& scheduler) : m_scheduler(scheduler) {
    QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, [this] { check(); });
}

TrayMoveWatch::~TrayMoveWatch() {
    // The timer's callback captures this object, so it must not fire after destruction.
    m_scheduler.cancel(m_recheck);
}

void TrayMoveWatch::removeWhenGone(std::vector<services::TrayItem> items,
                                   std::function<void(const services::TrayItem&)> remove) {
    for (services::TrayItem& item : items) {
        if (item.storedPath.isEmpty()) {
            continue;
        }
        // Matched by id, so an item passed twice waits once. The entry already listed keeps its
        // item, stored path included, and takes only the new callback.
        const auto same = std::find_if(m_waiting.begin(), m_waiting.end(),
                                       [&](const Waiting& waiting) { return waiting.item.id == item.id; });
        if (same != m_waiting.end()) {
            same->remove = remove;
        } else {
            m_waiting.push_back({std::move(item), remove});
        }
    }
    check();
}

void TrayMoveWatch::check() {
    std::vector<Waiting> gone;
    // The partition is stable, so the callbacks run in the order in which the items began waiting.
    const auto firstGone =
        std::stable_partition(m_waiting.begin(), m_waiting.end(), [](const Waiting& waiting) {
            return platform::entryExists(waiting.item.storedPath);
        });
    std::move(firstGone, m_waiting.end(), std::back_inserter(gone));
    m_waiting.erase(firstGone, m_waiting.end());
    watchFolders();
    // The list is settled before anyone is told, so a `remove` that comes back here finds it whole.
    for (const Waiting& waiting : gone) {
        if (waiting.remove) {
            waiting.remove(waiting.item);
        }
    }
}

void TrayMoveWatch::watchFolders() {
    // A set, because two items in one folder need one watch, which stays until the last of them
    // has left.
    QSet<QString> wanted;
    for (const Waiting& waiting : m_waiting) {
        wanted.insert(folderOf(waiting.item));
    }
    for (const QString& folder : m_watcher.directories()) {
        if (!wanted.contains(folder)) {
            m_watcher.removePath(folder);
        }
    }
    const QStringList watched = m_watcher.directories();
    for (const QString& folder : wanted) {
        if (!watched.contains(folder)) {
            // A folder that cannot be watched is still looked at by the recheck.
            m_watcher.addPath(folder);
        }
    }
    // Zero stands for no timer: it runs only while something waits, and a second one is never
    // started beside it.
    if (m_waiting.empty() && m_recheck != 0) {
        m_scheduler.cancel(m_recheck);
        m_recheck = 0;
    } else if (!m_waiting.empty() && m_recheck == 0) {
        m_recheck = m_scheduler.scheduleRepeating(recheckInterval, [this] { check(); });
    }
}

} // namespace vumo::app
