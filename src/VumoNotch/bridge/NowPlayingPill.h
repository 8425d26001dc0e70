#pragma once

#include "VumoKit/activity/ActivityPayloadFields.h"
#include "VumoServices/nowplaying/NowPlayingState.h"

namespace vumo::app {

// How long the playing pill may sit in the ambient slot.
inline constexpr kit::TimeInterval nowPlayingAmbientDuration = 3600;

// The pill for what plays: its artwork (else a note), title and artist, a waveform that moves while
// `playing`, and a click that opens the Desk. One key per item, so a new track is a new notice.
kit::ActivityPayloadFields nowPlayingPill(const services::NowPlayingState& state,
                                          kit::ActivityPriority priority, bool playing,
                                          kit::TimeInterval duration);

} // namespace vumo::app
