#pragma once

#include "VumoPlatform/camera/CameraCapture.h"

#include <QString>

#include <atomic>
#include <sys/types.h>
#include <thread>

namespace vumo::platform {

// A capture through the camera helper (`vumo-camera capture`), a child process that owns
// the camera and its media libraries: they never load into the application, and a fault in them
// ends only the helper. Pictures come `edge` pixels square, the centre of the camera's picture,
// upright. Used from one thread at a time; pictures are delivered on a reader thread of its own.
class HelperCameraCapture final : public CameraCapture {
public:
    HelperCameraCapture(QString helper, int edge) : m_helper(std::move(helper)), m_edge(edge) {}
    ~HelperCameraCapture() override { stop(); }
    HelperCameraCapture(const HelperCameraCapture&) = delete;
    HelperCameraCapture& operator=(const HelperCameraCapture&) = delete;

    // Waits for the first picture (at most a few seconds, as a camera takes to come on); false when
    // the helper is missing, finds no camera, fails or sends nothing.
    bool start(Frames frames) override;
    void stop() override;

private:
    void read(Frames frames, class CameraFrameStream* stream);
    void endHelper();

    QString m_helper;
    int m_edge;
    pid_t m_pid = -1;
    // Our ends of the helper's standard input (closing it tells the helper to stop) and output.
    int m_input = -1;
    int m_output = -1;
    // Wakes the reader to stop.
    int m_wake = -1;
    std::thread m_reader;
};

} // namespace vumo::platform
