#pragma once

#include "VumoKit/support/LevelChangeFilter.h"
#include "VumoPlatform/display/DisplayBrightness.h"
#include "VumoPlatform/runtime/NewestStream.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoPlatform/runtime/SerialQueue.h"
#include "VumoServices/brightness/BrightnessState.h"

#include <optional>

namespace vumo::services {

// Reads and sets the main display's brightness and, while started, polls it every 0.2 s so that a
// change by anyone reaches the notch. Every call into the platform runs on the service's queue.
class BrightnessService final {
public:
    using DisplayId = platform::DisplayBrightness::DisplayId;
    static constexpr const char* queueLabel = "app.tolvane.notch.brightness";
    static constexpr std::size_t stateCapacity = 2;
    static constexpr kit::TimeInterval pollInterval = 0.2;

    // Binds the platform's control at once: `source` is settled here for good.
    BrightnessService(platform::DisplayBrightness& display, platform::SerialQueue& queue,
                      platform::Scheduler& scheduler);
    ~BrightnessService();
    BrightnessService(const BrightnessService&) = delete;
    BrightnessService& operator=(const BrightnessService&) = delete;

    platform::NewestStream<BrightnessState>& states() { return m_states; }
    BrightnessState::Source source() const { return m_source; }
    bool isAvailable() const { return m_source != BrightnessState::Source::unavailable; }

    DisplayId mainDisplay();
    std::optional<double> read(DisplayId display);
    // Writes the level clamped to 0...1 (not a number: 0); true when the platform took it.
    bool set(double level, DisplayId display);
    BrightnessState currentState();

    // Polls only when the source is available; starting again keeps one timer.
    void start();
    void stop();

private:
    // On the queue.
    std::optional<double> readOnQueue(DisplayId display);
    void tick();

    platform::DisplayBrightness& m_display;
    platform::SerialQueue& m_queue;
    platform::Scheduler& m_scheduler;
    BrightnessState::Source m_source = BrightnessState::Source::unavailable;
    platform::NewestStream<BrightnessState> m_states{stateCapacity};
    platform::Scheduler::TimerId m_pollTimer = 0;
    kit::LevelChangeFilter m_changes; // touched on the queue only
};

} // namespace vumo::services
