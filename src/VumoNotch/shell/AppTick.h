#pragma once

#include "VumoKit/support/Date.h"
#include "VumoNotch/bridge/ActivitySurface.h"
#include "VumoPlatform/runtime/Scheduler.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace vumo::kit {
class ActivityCoordinator;
}

namespace vumo::app {

// The one repeating quarter-second step that drives time in the application. Each step runs the
// duties of the slots that are due, in slot order, then brings the notches back in line with the
// coordinator once a drawer has closed, and finally lets the coordinator expire its current payload.
// Main thread only.
class AppTick {
public:
    static constexpr kit::TimeInterval interval = 0.25;

    // In the order they run on a step that is due for several.
    enum class Slot {
        drag,      // every step
        calendar,  // every 60th step (15 s)
        clipboard, // every 2nd step (0.5 s)
        buddy,     // every 4th step (1 s)
    };
    static constexpr std::size_t slotCount = static_cast<std::size_t>(Slot::buddy) + 1;
    static constexpr std::int64_t period(Slot slot) {
        constexpr std::array<std::int64_t, 4> periods{1, 60, 2, 4};
        static_assert(periods.size() == slotCount);
        return periods[static_cast<std::size_t>(slot)];
    }

    // The surface must outlive the tick.
    AppTick(kit::ActivityCoordinator& coordinator, ActivitySurface& surface);
    ~AppTick();
    AppTick(const AppTick&) = delete;
    AppTick& operator=(const AppTick&) = delete;

    // Duties of one slot run in the order they were added.
    void addDuty(Slot slot, std::function<void()> duty);
    // Steps every `interval` from now on; the scheduler must outlive the tick.
    void start(platform::Scheduler& scheduler);

    void step();
    // Steps taken so far; the first step is number 1.
    std::int64_t count() const { return m_count; }

private:
    void resyncAfterDrawerClosed();

    kit::ActivityCoordinator& m_coordinator;
    ActivitySurface& m_surface;
    std::array<std::vector<std::function<void()>>, slotCount> m_duties;
    std::int64_t m_count = 0;
    bool m_drawerWasOpen = false;
    platform::Scheduler* m_scheduler = nullptr;
    platform::Scheduler::TimerId m_timer = 0;
};

} // namespace vumo::app
