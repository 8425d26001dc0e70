#pragma once

#include "VumoNotch/views/KeyedListModel.h"
#include "VumoServices/timers/VumoTimer.h"

#include <QString>

namespace vumo::app {

// One countdown as its row shows it at the widget's clock.
struct TimerRow {
    services::VumoTimer timer;
    QString timeText;
    double progress = 0;

    static TimerRow at(const services::VumoTimer& timer, kit::Date now);

    friend bool operator==(const TimerRow&, const TimerRow&) = default;
};

// The timer widget's rows, keyed by the countdown's id, so a row that stays keeps its delegate while
// others come and go. Main thread only.
class TimerRowListModel final : public KeyedListModel<TimerRow, TimerRow> {
    Q_OBJECT
public:
    enum Role {
        timerIdRole = Qt::UserRole + 1,
        timeTextRole,
        progressRole,
        runningRole,
    };

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The countdown of the row with this id; null when there is none.
    const services::VumoTimer* timer(const QString& id) const;

protected:
    bool sameKey(const TimerRow& kept, const TimerRow& row) const override {
        return kept.timer.id == row.timer.id;
    }
    TimerRow make(const TimerRow& row) override { return row; }
    QList<int> refresh(TimerRow& kept, const TimerRow& row) override;
};

} // namespace vumo::app
