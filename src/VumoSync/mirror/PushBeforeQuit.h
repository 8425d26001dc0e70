#pragma once

#include <chrono>

namespace vumo::sync {

class CloudMirror;

// At quit, sends what the store holds unsent (a note handed over as the application quits, say),
// running the event loop until the mirror's cycles have pushed it, one fails, or `deadline` passes.
// Returns whether nothing is left unsent; what is left goes up at the next start. Main thread only.
bool pushBeforeQuit(CloudMirror& mirror, std::chrono::milliseconds deadline);

} // namespace vumo::sync
