#pragma once

#include "VumoPlatform/sound/SystemSounds.h"

struct ca_context;

namespace vumo::platform {

// Plays the sounds of the desktop's sound theme through libcanberra. The context connects to the
// sound server on first use, so creating the object costs nothing at start-up. Main thread.
class CanberraSystemSounds final : public SystemSounds {
public:
    CanberraSystemSounds() = default;
    ~CanberraSystemSounds() override;
    CanberraSystemSounds(const CanberraSystemSounds&) = delete;
    CanberraSystemSounds& operator=(const CanberraSystemSounds&) = delete;

    bool play(std::string_view name) override;

private:
    ca_context* m_context = nullptr;
    bool m_failed = false;
};

} // namespace vumo::platform
