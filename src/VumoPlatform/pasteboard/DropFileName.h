#pragma once

#include <QString>

namespace vumo::platform::DropFileName {

// A drag source proposes the names of the files it promises, so they are outside input. The name
// cut to what stays one entry of a folder: only what follows the last "/", without control
// characters, never "." or "..", at most 255 bytes of UTF-8 (cut at a character, the extension
// kept where it fits), "Dropped" when nothing is left.
QString plainName(const QString& proposed);

// `folder`/`name`, or "stem-1.ext", "stem-2.ext", … while that is taken; a numbered name is
// shortened where it would pass 255 bytes. `name` is a plainName(). Nothing is created, and a
// dangling link takes its name too, since writing there would follow it.
QString freePath(const QString& folder, const QString& name);

} // namespace vumo::platform::DropFileName
