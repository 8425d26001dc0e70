#pragma once

namespace vumo::platform {

// Starts libvips once per process, from any thread; every user of libvips calls this first. False
// when the library could not start, and then on every later call too.
bool ensureVipsStarted();

} // namespace vumo::platform
