/*
 * Lets a test play the capture system: a start waits in its stream and a content request in a
 * queue until the test answers it, while stops and configuration updates succeed at once. Frames
 * reach the handler through the queue given to addScreenOutput, so deliverFrame does nothing
 * before an output is added.
 */
#include "VumoPlatform/screencapture/fake/FakeScreenCapture.h"

namespace vumo::platform {

bool FakeCaptureStream::addScreenOutput(SerialQueue& queue, std::function<void(const QImage&)> handler) {
    if (addOutputFails) {
        return false;
    }
    m_queue = &queue;
    m_handler = std::move(handler);
    outputAdded = true;
    return true;
}

void FakeCaptureStream::startCapture(std::function<void(bool ok)> completion) {
    m_pendingStart = std::move(completion);
}

// The pending completion is taken out before it runs, so it may start the stream again, and a
// second call finds nothing to complete.
void FakeCaptureStream::completeStart(bool ok) {
    running = ok;
    if (auto completion = std::exchange(m_pendingStart, nullptr)) {
        completion(ok);
    }
}

void FakeCaptureStream::stopCapture(std::function<void(bool ok)> completion) {
    running = false;
    ++stopCount;
    completion(true);
}

void FakeCaptureStream::updateConfiguration(const StreamConfiguration& newConfiguration,
                                            std::function<void(bool ok)> completion) {
    configuration = newConfiguration;
    updates.push_back(newConfiguration);
    completion(true);
}

void FakeCaptureStream::deliverFrame(const QImage& image) {
    if (m_queue && m_handler) {
        // The task holds its own copies of handler and image, so a queued frame doesn't depend on
        // this stream still existing.
        m_queue->async([handler = m_handler, image] { handler(image); });
    }
}

FakeScreenCapture::~FakeScreenCapture() {
    for (const auto& stream : streams) {
        stream->dropPendingStart();
    }
}

std::shared_ptr<CaptureStream> FakeScreenCapture::makeStream(const CaptureDisplay& display,
                                                             const StreamConfiguration& configuration) {
    auto stream = std::make_shared<FakeCaptureStream>(display, configuration);
    // Copied once: changing the flag later affects only streams made afterwards.
    stream->addOutputFails = addOutputFails;
    streams.push_back(stream);
    return stream;
}

bool FakeScreenCapture::answerContentRequest(std::optional<std::vector<CaptureDisplay>> displays) {
    if (pendingContentRequests.empty()) {
        return false;
    }
    // Removed before it runs, because the completion may queue another request.
    auto completion = std::move(pendingContentRequests.front());
    pendingContentRequests.pop_front();
    completion(std::move(displays));
    return true;
}

void FakeScreenCapture::answerAllContentRequests(const std::optional<std::vector<CaptureDisplay>>& displays) {
    while (answerContentRequest(displays)) {
    }
}

} // namespace vumo::platform
