/*
 * Turns a stack that can only be polled into a single callback. request() stores the completion,
 * asks the stack and starts a repeating and a one-shot timer; both end in check(), which stops
 * them and answers. An empty m_completion means no question is open.
 */
#include "VumoNotch/shell/permissions/BluetoothPermissionProbe.h"

#include "VumoPlatform/runtime/MainThread.h"

namespace vumo::app {

BluetoothPermissionProbe::BluetoothPermissionProbe(platform::BluetoothStack& stack,
                                                   platform::Scheduler& scheduler)
    : m_stack(stack), m_scheduler(scheduler) {}

BluetoothPermissionProbe::~BluetoothPermissionProbe() {
    cancelTimers();
}

void BluetoothPermissionProbe::request(std::function<void(bool granted)> completion) {
    // Without this, a request made 1.5 s after an unanswered one would meet the old fallback 0.5 s
    // later and be answered too early.
    cancelTimers();
    m_completion = std::move(completion);
    m_stack.requestAuthorization();
    m_checkTimer = m_scheduler.scheduleRepeating(
        checkInterval,
        platform::weakCallback(this, [](BluetoothPermissionProbe* self) { self->check(false); }));
    m_fallbackTimer = m_scheduler.scheduleOnce(
        fallbackDelay,
        platform::weakCallback(this, [](BluetoothPermissionProbe* self) { self->check(true); }));
}

void BluetoothPermissionProbe::check(bool fallback) {
    const platform::BluetoothAuthorization authorization = m_stack.authorization();
    // On the fallback, an authorization still notDetermined is answered as false.
    if (!m_completion || (!fallback && authorization == platform::BluetoothAuthorization::notDetermined)) {
        return;
    }
    cancelTimers();
    // Cleared before the call, so an answer that requests again starts a fresh round.
    auto completion = std::exchange(m_completion, nullptr);
    completion(authorization == platform::BluetoothAuthorization::allowedAlways);
}

void BluetoothPermissionProbe::cancelTimers() {
    m_scheduler.cancel(m_checkTimer);
    m_scheduler.cancel(m_fallbackTimer);
    m_checkTimer = 0;
    m_fallbackTimer = 0;
}

} // namespace vumo::app
