#pragma once

#include "VumoPlatform/power/PowerSource.h"

namespace vumo::platform {

// Power sources set by the test; change() tells the observers as the platform would.
class FakePowerSource final : public PowerSource {
public:
    bool ready = true;
    std::optional<std::vector<PowerSourceDescription>> sources = std::vector<PowerSourceDescription>{};
    bool lowPower = false;

    bool isReady() const override { return ready; }
    std::optional<std::vector<PowerSourceDescription>> powerSources() const override { return sources; }
    bool lowPowerMode() const override { return lowPower; }
    kit::Subscription observe(std::function<void(Change)> changed) override {
        return m_changed.connect(std::move(changed));
    }

    // Out of line: Qt's `emit` keyword macro would swallow the call in files that include Qt.
    void change(Change what);
    std::size_t observerCount() const { return m_changed.slotCount(); }

private:
    kit::Signal<Change> m_changed;
};

} // namespace vumo::platform
