#pragma once

#include "VumoKit/activity/ActivityPayloadFields.h"
#include "VumoServices/focus/FocusModeState.h"
#include "VumoServices/nowplaying/NowPlayingState.h"

#include <QString>

#include <optional>

namespace vumo::app {

// How long the playing pill may sit in the ambient slot.
inline constexpr kit::TimeInterval nowPlayingAmbientDuration = 3600;

// The pill for what plays: its artwork (else a note), title and artist, a waveform that moves while
// `playing`, and a click that opens the Desk. One key per item, so a new track is a new notice.
kit::ActivityPayloadFields nowPlayingPill(const services::NowPlayingState& state,
                                          kit::ActivityPriority priority, bool playing,
                                          kit::TimeInterval duration);

// Whether the playing pill, ambient or peeking, stays away because the user already looks at the
// player: `hideWhileInFront` is on and the active window's application is the one that plays, its
// desktop-file id compared as the desktop compares window names (case ignored, ".desktop" dropped).
bool nowPlayingHiddenByFront(bool hideWhileInFront, const services::NowPlayingState& state,
                             const std::optional<QString>& frontApplication);
// While a Focus is on and `replaceWaveform` is set, the pill's waveform gives way to the Focus's
// symbol (its mode's, else the generic one); any other pill passes unchanged.
kit::ActivityPayloadFields focusInPlaceOfWaveform(kit::ActivityPayloadFields pill,
                                                  const services::FocusModeState& focus,
                                                  bool replaceWaveform);

} // namespace vumo::app
