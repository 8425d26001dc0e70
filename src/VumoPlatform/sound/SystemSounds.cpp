#include "VumoPlatform/sound/SystemSounds.h"

#include <array>
#include <utility>

namespace vumo::platform {
namespace {

// Every sound name the application plays, with the freedesktop sound theme's event for it.
constexpr std::array soundNames{
    std::pair{std::string_view{"Tink"}, std::string_view{"service-logout"}}, // the screen locks
    std::pair{std::string_view{"Pop"}, std::string_view{"service-login"}},   // the screen unlocks
};

} // namespace

std::optional<std::string_view> soundThemeEventId(std::string_view name) {
    for (const auto& [soundName, eventId] : soundNames) {
        if (soundName == name) {
            return eventId;
        }
    }
    return std::nullopt;
}

} // namespace vumo::platform
