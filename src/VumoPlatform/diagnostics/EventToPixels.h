#pragma once

#include <optional>

// How long an outside event takes to reach the screen: from the moment the sound server tells of a new
// volume to the first notch frame presented after the notch took it in. Traced as "event to pixels" on
// every such event while tracing is on, and read by `make bench`; the marks cost an atomic each.
namespace vumo::platform::EventToPixels {

// Any thread: an event arrived. The first one not yet on screen keeps its time.
void eventArrived();
// Main thread: the notch's content changed, so the next frame shows what arrived before.
void notchChanged();
// Main thread: a notch frame was presented. The milliseconds since the event it shows, once per
// event; none when no event waited for this frame.
std::optional<double> framePresented();

} // namespace vumo::platform::EventToPixels
