#pragma once

#include "VumoPlatform/sound/SystemSounds.h"

#include <string>
#include <vector>

namespace vumo::platform {

// Records every sound asked for; plays the names the sound table knows.
class RecordingSystemSounds final : public SystemSounds {
public:
    std::vector<std::string> played;

    bool play(std::string_view name) override {
        played.emplace_back(name);
        return soundThemeEventId(name).has_value();
    }
};

} // namespace vumo::platform
