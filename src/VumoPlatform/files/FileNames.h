#pragma once

#include <QString>

namespace vumo::platform {

// A name that stays one entry inside whatever folder it is joined to: not empty, no "/" or NUL, not
// "." or "..", and no longer than a file system takes (255 bytes of UTF-8).
bool isPlainFileName(const QString& name);

// Whether anything is at `path`: a file, a folder, or a link, even one whose target is gone.
bool entryExists(const QString& path);

// `folder`/`stem``suffix`, or, while that is taken, `stem`-1`suffix`, `stem`-2`suffix`, … The suffix
// carries its own dot. Nothing is created or reserved.
QString freeNumberedPath(const QString& folder, const QString& stem, const QString& suffix);

} // namespace vumo::platform
