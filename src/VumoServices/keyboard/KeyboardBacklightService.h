#pragma once

#include "VumoKit/support/LevelChangeFilter.h"
#include "VumoKit/support/Signal.h"
#include "VumoPlatform/keyboard/KeyboardBacklight.h"
#include "VumoPlatform/runtime/NewestStream.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoPlatform/runtime/SerialQueue.h"

#include <atomic>
#include <optional>

namespace vumo::services {

// Reads and sets the keyboard backlight and publishes its changes: from the platform's own change
// reports where it has them, else from a 0.2 s poll. Every call into the platform runs on the
// service's queue.
class KeyboardBacklightService final {
public:
    static constexpr const char* queueLabel = "app.tolvane.notch.kbbacklight";
    static constexpr std::size_t levelCapacity = 2;
    static constexpr kit::TimeInterval pollInterval = 0.2;

    KeyboardBacklightService(platform::KeyboardBacklight& backlight, platform::SerialQueue& queue,
                             platform::Scheduler& scheduler);
    ~KeyboardBacklightService();
    KeyboardBacklightService(const KeyboardBacklightService&) = delete;
    KeyboardBacklightService& operator=(const KeyboardBacklightService&) = delete;

    platform::NewestStream<double>& levels() { return m_levels; }
    bool isAvailable() const { return m_isAvailable; }

    std::optional<double> read();
    // Writes the level clamped to 0...1 (not a number: 0); false without a writer.
    bool set(double level);

    // Follows the level while available; starting again keeps one timer and one observation.
    void start();
    void stop();

private:
    // On the queue.
    std::optional<double> readOnQueue();
    void tick();
    // Main thread.
    void changed(platform::KeyboardBacklight::Change change);
    void updatePolling();

    platform::KeyboardBacklight& m_backlight;
    platform::SerialQueue& m_queue;
    platform::Scheduler& m_scheduler;
    std::atomic<bool> m_isAvailable = false;
    platform::NewestStream<double> m_levels{levelCapacity};
    bool m_started = false;
    platform::Scheduler::TimerId m_pollTimer = 0;
    kit::Subscription m_observation;
    kit::LevelChangeFilter m_changes; // touched on the queue only
};

} // namespace vumo::services
