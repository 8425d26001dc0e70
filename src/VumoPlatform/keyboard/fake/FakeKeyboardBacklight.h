/*
 * Lets a test play the keyboard: the public fields are the answers the readers give, and change()
 * notifies observers separately, so a test sets the field first and then announces it.
 */
#pragma once

#include "VumoPlatform/keyboard/KeyboardBacklight.h"

#include <vector>

namespace vumo::platform {

// A backlight whose reported level the test sets; records every write.
class FakeKeyboardBacklight final : public KeyboardBacklight {
public:
    bool reader = true;
    bool writer = true;
    float level = 0.5f;
    bool acceptsWrites = true;
    bool pushesChanges = false;
    std::vector<float> writes;

    bool hasReader() const override { return reader; }
    bool hasWriter() const override { return writer; }
    float brightness() override { return level; }
    bool setBrightness(float value) override {
        // Recorded even when refused. `level` stays as it was, so a written value is not read
        // back.
        writes.push_back(value);
        return acceptsWrites;
    }
    bool reportsChanges() const override { return pushesChanges; }
    kit::Subscription observe(std::function<void(Change)> changed) override;

    void change(Change what);
    std::size_t observerCount() const { return m_changed.slotCount(); }

private:
    kit::Signal<Change> m_changed;
};

} // namespace vumo::platform
