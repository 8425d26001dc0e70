#pragma once

#include "VumoPlatform/screencapture/ScreenCapture.h"

namespace vumo::platform {

// The only capture the system asks for is of a mirrored menu-bar item, which Linux desktops do
// not have: consent is never given and there is no content to capture.
class LinuxScreenCapture final : public ScreenCapture {
public:
    bool hasScreenRecordingAccess() const override { return false; }
    void
    shareableDisplays(std::function<void(std::optional<std::vector<CaptureDisplay>>)> completion) override {
        completion(std::nullopt);
    }
    std::shared_ptr<CaptureStream> makeStream(const CaptureDisplay&, const StreamConfiguration&) override {
        return nullptr;
    }
};

} // namespace vumo::platform
