/*
 * Keeps one QTimer for each pending id in m_timers. Both schedule calls go through start(), and a
 * one-shot timer takes itself out through cancel() as it fires, so the map holds just the timers
 * that can still fire.
 */
#include "VumoPlatform/runtime/QtScheduler.h"

#include "VumoPlatform/runtime/QtMilliseconds.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace vumo::platform {

QtScheduler::~QtScheduler() {
    for (auto& [id, timer] : m_timers) {
        delete timer;
    }
}

Scheduler::TimerId QtScheduler::scheduleOnce(kit::TimeInterval delay, std::function<void()> action) {
    return start(delay, false, std::move(action));
}

Scheduler::TimerId QtScheduler::scheduleRepeating(kit::TimeInterval interval, std::function<void()> action) {
    return start(interval, true, std::move(action));
}

void QtScheduler::cancel(TimerId id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) {
        return;
    }
    it->second->stop();
    // Not deleted at once: cancel() may be running inside this timer's own timeout handler.
    it->second->deleteLater();
    m_timers.erase(it);
}

Scheduler::TimerId QtScheduler::start(kit::TimeInterval interval, bool repeating,
                                      std::function<void()> action) {
    const int ms = qtMilliseconds(interval);
    auto* timer = new QTimer(this);
    // Precise up to 1999 ms; from 2000 ms on, Qt may shift the timeout slightly to save wakeups.
    timer->setTimerType(ms < 2000 ? Qt::PreciseTimer : Qt::CoarseTimer);
    timer->setSingleShot(!repeating);
    timer->setInterval(ms);
    const TimerId id = ++m_nextId;
    connect(timer, &QTimer::timeout, this, [this, id, repeating, action = std::move(action)] {
        // Removed before the action runs, so the action finds its own id already finished.
        if (!repeating) {
            cancel(id);
        }
        action();
    });
    m_timers.emplace(id, timer);
    timer->start();
    return id;
}

} // namespace vumo::platform
