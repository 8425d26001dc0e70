#pragma once

#include <QString>

namespace vumo::platform {

// Puts content on the desktop's clipboard. Main thread only.
class ClipboardWriter {
public:
    virtual ~ClipboardWriter() = default;
    // Replaces whatever the clipboard held with plain text.
    virtual void replaceWithText(const QString& text) = 0;
};

} // namespace vumo::platform
