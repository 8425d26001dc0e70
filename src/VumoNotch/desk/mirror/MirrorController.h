#pragma once

#include "VumoPlatform/camera/CameraCapture.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/runtime/NewestStream.h"

#include <QImage>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace vumo::platform {
class SerialQueue;
}

namespace vumo::app {

class MirrorCameras;

// Owns the mirror's camera and does all camera work, in order, on its own queue; callers see only
// completions and pictures, both on the main thread. A generation keeps the camera from being left
// on: each stop() ends the current one, and a start that reaches the queue after its generation
// ended (queued before a stop, or asked for after the widget left) starts nothing.
class MirrorController {
public:
    // Main thread, exactly once per start(): whether the camera now runs for that start.
    using Completion = std::function<void(bool live)>;

    // `queue` runs the camera's work in order, off the main thread (a start waits for the camera);
    // `cameras` must outlive the controller.
    MirrorController(std::unique_ptr<platform::SerialQueue> queue, MirrorCameras& cameras);
    // Stops the camera and waits for the queue to finish.
    ~MirrorController();
    MirrorController(const MirrorController&) = delete;
    MirrorController& operator=(const MirrorController&) = delete;

    // Main thread: the generation a start may serve, until the next stop().
    std::uint64_t generation() const { return m_shared->generation.load(); }
    // Main thread; returns at once. On the queue: unless `generation` has ended, stops a camera
    // still running, makes and starts a new one whose pictures come `edge` pixels square, mirrored.
    // `completion` is called on the main thread, with false also when nothing was started; never
    // once the controller is gone.
    void start(std::uint64_t generation, int edge, Completion completion);
    // Main thread; returns at once. Ends the current generation at once (pictures of its camera stop
    // coming), then stops the camera on the queue.
    void stop();

    // The newest picture of the running camera, delivered on the main thread.
    platform::NewestStream<QImage>& pictures() { return m_shared->pictures; }

private:
    // Shared with the camera's deliveries, which may come on any thread.
    struct Shared {
        std::atomic<std::uint64_t> generation{0};
        platform::NewestStream<QImage> pictures{1};
    };
    // Touched only on the queue.
    struct Worker {
        std::unique_ptr<platform::CameraCapture> camera;
    };

    static void stopCamera(Worker& worker);

    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    std::shared_ptr<Worker> m_worker = std::make_shared<Worker>();
    MirrorCameras& m_cameras;
    platform::LifetimeGuard m_guard;
    std::unique_ptr<platform::SerialQueue> m_queue;
};

} // namespace vumo::app
