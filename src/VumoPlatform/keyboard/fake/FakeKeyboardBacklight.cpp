/*
 * Hands observers to the fake's signal and sends them whatever change the test announces, leaving
 * `level` untouched.
 */
#include "VumoPlatform/keyboard/fake/FakeKeyboardBacklight.h"

namespace vumo::platform {

kit::Subscription FakeKeyboardBacklight::observe(std::function<void(Change)> changed) {
    return m_changed.connect(std::move(changed));
}

void FakeKeyboardBacklight::change(Change what) {
    m_changed.send(what);
}

} // namespace vumo::platform
