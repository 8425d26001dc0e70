#pragma once

#include "VumoKit/support/Date.h"
#include "VumoPlatform/runtime/Scheduler.h"

#include <QObject>

namespace vumo::kit {
class ClockSource;
}

namespace vumo::app {

// The clock of a view that shows running time: now() is read from the clock source and refreshed
// every `interval` seconds, but only while the view is shown, so a view off screen costs no wake-ups.
// Main thread only.
class ViewClock : public QObject {
    Q_OBJECT

public:
    // The clock and scheduler must outlive this object.
    ViewClock(const kit::ClockSource& clock, platform::Scheduler& scheduler, kit::TimeInterval interval,
              QObject* parent = nullptr);
    ~ViewClock() override;

    kit::Date now() const { return m_now; }
    bool isRunning() const { return m_timer != 0; }
    // Showing the view reads the time at once and starts the ticks; hiding it stops them.
    void setShown(bool shown);
    // Reads the time now, between ticks: what the user just did is shown at the time it was done.
    void readNow();

signals:
    // now() was read again.
    void ticked();

private:
    void tick();

    const kit::ClockSource& m_clock;
    platform::Scheduler& m_scheduler;
    kit::TimeInterval m_interval;
    kit::Date m_now;
    platform::Scheduler::TimerId m_timer = 0;
};

} // namespace vumo::app
