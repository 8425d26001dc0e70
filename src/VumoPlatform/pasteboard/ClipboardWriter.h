#pragma once

#include <QString>

namespace vumo::platform {

// Puts content on the desktop's clipboard. Main thread only.
class ClipboardWriter {
public:
    virtual ~ClipboardWriter() = default;
    // Replaces whatever the clipboard held with plain text. Paths in it from decodeFileName() go as the
    // system's bytes, so a name that is not UTF-8 still names its file.
    virtual void replaceWithText(const QString& text) = 0;
};

} // namespace vumo::platform
