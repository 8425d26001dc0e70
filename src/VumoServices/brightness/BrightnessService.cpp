/*
 * Connects the display's brightness control to a stream of states. The constructor probes the main
 * display to settle whether brightness is available at all. Once started, a repeating timer only
 * queues a tick; the tick reads the level on the queue and yields a state when the change filter
 * passes one on.
 */
#include "VumoServices/brightness/BrightnessService.h"

#include <cmath>

namespace vumo::services {

namespace {
bool isValidLevel(float level) {
    return std::isfinite(level) && level >= 0.0f && level <= 1.0f;
}
} // namespace

BrightnessService::BrightnessService(platform::DisplayBrightness& display, platform::SerialQueue& queue,
                                     platform::Scheduler& scheduler)
    : m_display(display), m_queue(queue), m_scheduler(scheduler) {
    m_queue.sync([this] {
        // Being bound is not enough: if the main display gives no valid level, the source stays
        // unavailable and start() does nothing.
        if (m_display.isBound() && readOnQueue(m_display.mainDisplay())) {
            m_source = BrightnessState::Source::displayServices;
        }
    });
}

BrightnessService::~BrightnessService() {
    // The timer goes first, so that no new tick is queued behind the empty sync() that waits for
    // the earlier ones.
    stop();
    // Ticks already queued still refer to this service.
    m_queue.sync([] {});
}

std::optional<double> BrightnessService::readOnQueue(DisplayId display) {
    if (!m_display.isBound()) {
        return std::nullopt;
    }
    const auto level = m_display.brightness(display);
    if (!level || !isValidLevel(*level)) {
        return std::nullopt;
    }
    // -0 reads as 0.
    return static_cast<double>(*level) + 0.0;
}

BrightnessService::DisplayId BrightnessService::mainDisplay() {
    DisplayId display = 0;
    m_queue.sync([&] { display = m_display.mainDisplay(); });
    return display;
}

std::optional<double> BrightnessService::read(DisplayId display) {
    std::optional<double> level;
    m_queue.sync([&] { level = readOnQueue(display); });
    return level;
}

bool BrightnessService::set(double level, DisplayId display) {
    // Not a number fails the comparison and lands on 0.0; std::min() alone would hand it through.
    // 1.7 becomes 1.0.
    const double clamped = level >= 0.0 ? std::min(level, 1.0) : 0.0;
    bool taken = false;
    m_queue.sync([&] {
        taken = m_display.isBound() && m_display.setBrightness(display, static_cast<float>(clamped));
    });
    return taken;
}

BrightnessState BrightnessService::currentState() {
    std::optional<double> level;
    m_queue.sync([&] { level = readOnQueue(m_display.mainDisplay()); });
    if (!level) {
        return {};
    }
    return {*level, true, m_source};
}

void BrightnessService::start() {
    if (!isAvailable()) {
        return;
    }
    // Gives the filter the present level as its starting point, on the queue like every use of
    // m_changes.
    m_queue.sync([this] { m_changes.reset(readOnQueue(m_display.mainDisplay())); });
    if (m_pollTimer != 0) {
        m_scheduler.cancel(m_pollTimer);
    }
    m_pollTimer = m_scheduler.scheduleRepeating(pollInterval, [this] { m_queue.async([this] { tick(); }); });
}

void BrightnessService::stop() {
    if (m_pollTimer != 0) {
        m_scheduler.cancel(m_pollTimer);
        m_pollTimer = 0;
    }
}

void BrightnessService::tick() {
    if (const auto level = m_changes.changed(readOnQueue(m_display.mainDisplay()))) {
        m_states.yield({*level, true, m_source});
    }
}

} // namespace vumo::services
