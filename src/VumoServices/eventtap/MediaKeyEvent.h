#pragma once

#include "VumoPlatform/eventtap/MediaKey.h"

namespace vumo::services {

using platform::MediaKey;

// One decoded media-key press or release.
struct MediaKeyEvent {
    MediaKey key = MediaKey::soundUp;
    bool isDown = false;
    bool isRepeat = false;
    bool isFineAdjust = false; // Shift and Option (Alt) were both held

    friend bool operator==(const MediaKeyEvent&, const MediaKeyEvent&) = default;
};

} // namespace vumo::services
