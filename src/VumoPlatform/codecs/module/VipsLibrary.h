#pragma once

#include <QString>

namespace vumo::platform {

// Starts libvips once per process, from any thread; every user of libvips calls this first. False
// when the library could not start, and then on every later call too.
bool ensureVipsStarted();

// The system's reason for the failure vips recorded last ("No space left on device"), empty when it
// recorded none. vips' own lines name the file by its full path, so only its system line is taken.
// Clears the record.
QString takeVipsSystemReason();

} // namespace vumo::platform
