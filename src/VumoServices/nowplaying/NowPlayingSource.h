#pragma once

#include "VumoPlatform/runtime/NewestStream.h"
#include "VumoServices/nowplaying/MediaCommand.h"
#include "VumoServices/nowplaying/NowPlayingState.h"
#include "VumoServices/profile/Capability.h"

namespace vumo::services {

// A producer of now-playing snapshots that can also steer the player.
class NowPlayingSource {
public:
    virtual ~NowPlayingSource() = default;

    // Complete snapshots, never changes; consumers keep the latest.
    virtual platform::NewestStream<NowPlayingState>& states() = 0;
    // The media features this source supports.
    virtual Capability capabilities() const = 0;
    virtual void start() = 0;
    // Stops producing snapshots; start() may be called again.
    virtual void stop() = 0;
    // Returns at once; the command's effect arrives as a later snapshot.
    virtual void send(const MediaCommand& command) = 0;
};

} // namespace vumo::services
