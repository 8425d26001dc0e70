/*
 * Reads and writes the keyboard backlight through a serial queue and publishes level changes. A
 * start sets the filter's baseline; afterwards platform reports or the poll timer put ticks on the
 * queue, and each tick reads the level and yields what the filter lets through. updatePolling() is
 * run after the conditions for the timer may have changed.
 */
#include "VumoServices/keyboard/KeyboardBacklightService.h"

#include "VumoKit/support/Level.h"

#include <algorithm>
#include <cmath>

namespace vumo::services {

using platform::KeyboardBacklight;

KeyboardBacklightService::KeyboardBacklightService(KeyboardBacklight& backlight, platform::SerialQueue& queue,
                                                   platform::Scheduler& scheduler)
    : m_backlight(backlight), m_queue(queue), m_scheduler(scheduler) {
    // Waits for the queue, so isAvailable() is settled when the constructor returns.
    m_queue.sync([this] { m_isAvailable = readOnQueue().has_value(); });
}

KeyboardBacklightService::~KeyboardBacklightService() {
    // Must come before the empty job: once the observation and timer are gone, that job waits
    // behind the last queued tick.
    stop();
    // Ticks already queued still refer to this service.
    m_queue.sync([] {});
}

std::optional<double> KeyboardBacklightService::readOnQueue() {
    if (!m_backlight.hasReader()) {
        return std::nullopt;
    }
    const float level = m_backlight.brightness();
    // Written as a negated range test so that not-a-number, which fails both comparisons, is
    // rejected along with values such as -1 or 1.2.
    if (!(level >= 0.0f && level <= 1.0f)) {
        return std::nullopt;
    }
    return static_cast<double>(level);
}

std::optional<double> KeyboardBacklightService::read() {
    std::optional<double> level;
    m_queue.sync([&] { level = readOnQueue(); });
    return level;
}

bool KeyboardBacklightService::set(double level) {
    const double clamped = kit::clampedLevel(level);
    bool taken = false;
    m_queue.sync([&] {
        // The checks short-circuit: without a reader nothing is written, even if there is a
        // writer.
        taken = m_backlight.hasReader() && m_backlight.hasWriter() &&
                m_backlight.setBrightness(static_cast<float>(clamped));
    });
    return taken;
}

void KeyboardBacklightService::start() {
    // A platform that reports its own changes may find its control only after creation.
    if (!m_isAvailable && !m_backlight.reportsChanges()) {
        return;
    }
    m_started = true;
    // Done before observing, so the baseline is in place when the first report arrives. A failed
    // reading here leaves m_isAvailable as it was.
    m_queue.sync([this] {
        const auto level = readOnQueue();
        m_changes.reset(level);
        if (level) {
            m_isAvailable = true;
        }
    });
    m_observation = m_backlight.observe([this](KeyboardBacklight::Change change) { changed(change); });
    updatePolling();
}

void KeyboardBacklightService::stop() {
    m_started = false;
    m_observation.reset();
    updatePolling();
}

void KeyboardBacklightService::changed(KeyboardBacklight::Change change) {
    switch (change) {
    case KeyboardBacklight::Change::ready:
        // The level found now is the baseline, as at start.
        m_queue.sync([this] {
            const auto level = readOnQueue();
            // Unlike at start, this can also clear the flag.
            m_isAvailable = level.has_value();
            m_changes.reset(level);
        });
        updatePolling();
        break;
    case KeyboardBacklight::Change::level:
        m_queue.async([this] { tick(); });
        break;
    }
}

void KeyboardBacklightService::updatePolling() {
    // A timer id of 0 means no timer, so repeated calls neither add a second one nor cancel twice.
    const bool poll = m_started && m_isAvailable && !m_backlight.reportsChanges();
    if (poll && m_pollTimer == 0) {
        m_pollTimer =
            m_scheduler.scheduleRepeating(pollInterval, [this] { m_queue.async([this] { tick(); }); });
    } else if (!poll && m_pollTimer != 0) {
        m_scheduler.cancel(m_pollTimer);
        m_pollTimer = 0;
    }
}

void KeyboardBacklightService::tick() {
    if (const auto level = m_changes.changed(readOnQueue())) {
        m_levels.yield(*level);
    }
}

} // namespace vumo::services
