#pragma once

#include "VumoPlatform/pasteboard/ClipboardWriter.h"

namespace vumo::platform {

// The desktop's clipboard through Qt; Qt answers other applications' requests from the main thread's
// event loop for as long as it owns the clipboard.
class QtClipboardWriter final : public ClipboardWriter {
public:
    void replaceWithText(const QString& text) override;
};

} // namespace vumo::platform
