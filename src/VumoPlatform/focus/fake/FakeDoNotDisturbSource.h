/*
 * Holds a switch value that is set directly; observers are told when post() is called, not when
 * the value changes.
 */
#pragma once

#include "VumoPlatform/focus/DoNotDisturbSource.h"

namespace vumo::platform {

class FakeDoNotDisturbSource final : public DoNotDisturbSource {
public:
    // None at first, as on a desktop without the switch.
    std::optional<bool> enabled;

    kit::Subscription observe(std::function<void()> observer) override {
        return m_changes.connect(std::move(observer));
    }
    std::optional<bool> isEnabled() const override { return enabled; }

    void post() { m_changes.send(); }
    std::size_t observerCount() const { return m_changes.slotCount(); }

private:
    kit::Signal<> m_changes;
};

} // namespace vumo::platform
