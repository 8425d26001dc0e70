#pragma once

#include "VumoPlatform/screencapture/ScreenCapture.h"

#include <deque>

namespace vumo::platform {

// A stream that records what is asked of it; the test completes its calls and feeds frames.
class FakeCaptureStream final : public CaptureStream {
public:
    FakeCaptureStream(CaptureDisplay display, StreamConfiguration configuration)
        : display(std::move(display)), configuration(std::move(configuration)) {}

    bool addScreenOutput(SerialQueue& queue, std::function<void(const QImage&)> handler) override;
    void startCapture(std::function<void(bool ok)> completion) override;
    void stopCapture(std::function<void(bool ok)> completion) override;
    void updateConfiguration(const StreamConfiguration& configuration,
                             std::function<void(bool ok)> completion) override;

    // Delivers a frame to the output on its queue, as the capture would.
    void deliverFrame(const QImage& image);
    void completeStart(bool ok);
    // A start never completed would keep its completion, and with it the stream, alive.
    void dropPendingStart() { m_pendingStart = nullptr; }

    CaptureDisplay display;
    StreamConfiguration configuration;
    bool addOutputFails = false;
    bool outputAdded = false;
    bool running = false;
    int stopCount = 0;
    std::vector<StreamConfiguration> updates;

private:
    SerialQueue* m_queue = nullptr;
    std::function<void(const QImage&)> m_handler;
    std::function<void(bool)> m_pendingStart;
};

class FakeScreenCapture final : public ScreenCapture {
public:
    ~FakeScreenCapture() override;
    bool hasScreenRecordingAccess() const override { return consent; }
    void
    shareableDisplays(std::function<void(std::optional<std::vector<CaptureDisplay>>)> completion) override {
        pendingContentRequests.push_back(std::move(completion));
    }
    std::shared_ptr<CaptureStream> makeStream(const CaptureDisplay& display,
                                              const StreamConfiguration& configuration) override;

    // Answers the oldest content request with `displays` (absent: the request fails).
    bool answerContentRequest(std::optional<std::vector<CaptureDisplay>> displays);
    // Answers every pending request, including those made while answering.
    void answerAllContentRequests(const std::optional<std::vector<CaptureDisplay>>& displays);

    bool consent = true;
    bool addOutputFails = false;
    std::deque<std::function<void(std::optional<std::vector<CaptureDisplay>>)>> pendingContentRequests;
    std::vector<std::shared_ptr<FakeCaptureStream>> streams;
};

} // namespace vumo::platform
