#pragma once

#include <optional>
#include <string_view>

namespace vumo::platform {

// Plays the short named sounds the application uses ("Tink", "Pop", ...). Never waits for the sound.
class SystemSounds {
public:
    virtual ~SystemSounds() = default;
    // False, and nothing plays, when the name is unknown or the sound cannot be played.
    virtual bool play(std::string_view name) = 0;
};

// The sound theme's event id that stands for one of the application's sound names; none for a
// name the table does not hold.
std::optional<std::string_view> soundThemeEventId(std::string_view name);

} // namespace vumo::platform
