/*
 * Holds countdowns as rows whose time text and progress were worked out for one moment.
 * TimerRow::at builds such a row from a timer and a time, and data only reads the finished values.
 * refresh compares the old row with the new one to name the roles that changed, so the display
 * moves on only when new rows are brought in.
 */
#include "VumoNotch/desk/timers/TimerRowListModel.h"

#include "VumoNotch/desk/timers/TimerDisplay.h"
#include "VumoPlatform/support/QtText.h"

namespace vumo::app {

TimerRow TimerRow::at(const services::VumoTimer& timer, kit::Date now) {
    return {timer, TimerDisplay::timeText(timer.remaining(now)), TimerDisplay::ringFraction(timer, now)};
}

QVariant TimerRowListModel::data(const QModelIndex& index, int role) const {
    const TimerRow* row = at(index.row());
    if (!index.isValid() || row == nullptr) {
        return {};
    }
    switch (role) {
    case timerIdRole:
        return platform::toQString(row->timer.id.toString());
    case timeTextRole:
        return row->timeText;
    case progressRole:
        return row->progress;
    case runningRole:
        return row->timer.isRunning();
    default:
        return {};
    }
}

QHash<int, QByteArray> TimerRowListModel::roleNames() const {
    return {{timerIdRole, "timerId"},
            {timeTextRole, "timeText"},
            {progressRole, "progress"},
            {runningRole, "running"}};
}

// The result points into the stored rows, so it must not be kept across an update.
const services::VumoTimer* TimerRowListModel::timer(const QString& id) const {
    for (const TimerRow& row : rows()) {
        if (platform::toQString(row.timer.id.toString()) == id) {
            return &row.timer;
        }
    }
    return nullptr;
}

QList<int> TimerRowListModel::refresh(TimerRow& kept, const TimerRow& row) {
    QList<int> roles;
    // Each value is compared by itself: 9.8 s and 9.3 s left both read "0:10", so only the
    // progress is reported.
    if (kept.timeText != row.timeText) {
        roles << timeTextRole;
    }
    if (kept.progress != row.progress) {
        roles << progressRole;
    }
    if (kept.timer.isRunning() != row.timer.isRunning()) {
        roles << runningRole;
    }
    // Replaced last, since the comparisons need the old values, and even without a changed role,
    // so that timer() hands out the current countdown.
    kept = row;
    return roles;
}

} // namespace vumo::app
