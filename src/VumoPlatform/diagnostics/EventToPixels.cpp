#include "VumoPlatform/diagnostics/EventToPixels.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace vumo::platform::EventToPixels {

namespace {

using Clock = std::chrono::steady_clock;

// Nanoseconds on the steady clock; 0 while no event waits.
std::atomic<std::int64_t> arrived{0};
// Whether the notch changed since the event arrived; main thread only.
bool changed = false;

std::int64_t nowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

} // namespace

void eventArrived() {
    std::int64_t none = 0;
    arrived.compare_exchange_strong(none, nowNanoseconds(), std::memory_order_relaxed);
}

void notchChanged() {
    changed = arrived.load(std::memory_order_relaxed) != 0;
}

std::optional<double> framePresented() {
    if (!changed) {
        return std::nullopt;
    }
    changed = false;
    const std::int64_t at = arrived.exchange(0, std::memory_order_relaxed);
    if (at == 0) {
        return std::nullopt;
    }
    return static_cast<double>(nowNanoseconds() - at) / 1e6;
}

} // namespace vumo::platform::EventToPixels
