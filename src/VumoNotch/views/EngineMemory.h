#pragma once

class QQmlEngine;

namespace vumo::app {

// Gives back what views that have just gone leave behind in their engine: their JavaScript objects
// until the next collection, their compiled types in the engine's cache, and the heap pages glibc keeps
// for reuse. Call it once the views are deleted; views still shown keep what they use.
void releaseEngineMemory(QQmlEngine& engine);

} // namespace vumo::app
