#pragma once

#include "VumoPlatform/runtime/Scheduler.h"

#include <QObject>

#include <map>

class QTimer;

namespace vumo::platform {

// Scheduler on QTimer: timers fire in the event loop of the thread that owns this object.
class QtScheduler final : public QObject, public Scheduler {
public:
    explicit QtScheduler(QObject* parent = nullptr) : QObject(parent) {}
    ~QtScheduler() override;

    TimerId scheduleOnce(kit::TimeInterval delay, std::function<void()> action) override;
    TimerId scheduleRepeating(kit::TimeInterval interval, std::function<void()> action) override;
    void cancel(TimerId id) override;

private:
    TimerId start(kit::TimeInterval interval, bool repeating, std::function<void()> action);

    TimerId m_nextId = 0;
    std::map<TimerId, QTimer*> m_timers;
};

} // namespace vumo::platform
