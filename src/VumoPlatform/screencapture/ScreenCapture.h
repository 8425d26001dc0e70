#pragma once

#include "VumoKit/support/Geometry.h"
#include "VumoPlatform/runtime/SerialQueue.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vumo::platform {

struct DisplayMode {
    double pixelWidth = 0;
    double pointWidth = 0;
};

// A display that can be captured; bounds in global points (origin top left, y downward).
struct CaptureDisplay {
    std::uint32_t displayID = 0;
    kit::Rect bounds;
    std::optional<DisplayMode> mode; // absent when the current mode cannot be read
};

struct StreamConfiguration {
    kit::Rect sourceRect; // display-local points
    int width = 0;        // pixels
    int height = 0;
    int minimumFrameIntervalValue = 1; // seconds = value / timescale
    int minimumFrameIntervalTimescale = 2;
    std::uint32_t pixelFormat = 0x42475241; // 'BGRA'
    bool showsCursor = false;
    bool capturesAudio = false;
    int queueDepth = 3;
    bool scalesToFit = false;
    friend bool operator==(const StreamConfiguration&, const StreamConfiguration&) = default;
};

// A capture stream of one display region. Completions may arrive on any thread.
class CaptureStream {
public:
    virtual ~CaptureStream() = default;
    // Screen frames go to `handler` on `queue`; a frame without an image arrives as a null QImage.
    virtual bool addScreenOutput(SerialQueue& queue, std::function<void(const QImage&)> handler) = 0;
    virtual void startCapture(std::function<void(bool ok)> completion) = 0;
    virtual void stopCapture(std::function<void(bool ok)> completion) = 0;
    virtual void updateConfiguration(const StreamConfiguration& configuration,
                                     std::function<void(bool ok)> completion) = 0;
};

// Screen capture: consent, the displays that can be captured and streams over them.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // Asked without prompting the user.
    virtual bool hasScreenRecordingAccess() const = 0;
    // The displays with on-screen content; absent when the content cannot be had. Any thread.
    virtual void
    shareableDisplays(std::function<void(std::optional<std::vector<CaptureDisplay>>)> completion) = 0;
    // The whole display as content, no window excluded; null when no stream can be made.
    virtual std::shared_ptr<CaptureStream> makeStream(const CaptureDisplay& display,
                                                      const StreamConfiguration& configuration) = 0;
};

} // namespace vumo::platform
