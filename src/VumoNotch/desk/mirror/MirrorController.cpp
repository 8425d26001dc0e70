/*
 * Runs the camera on a serial queue and uses a generation counter to cancel work that is already
 * queued. The counter is raised on the caller's thread, so a waiting start and frames on their way
 * see the change before the queue gets to stopping the camera.
 */
#include "VumoNotch/desk/mirror/MirrorController.h"

#include "VumoNotch/desk/mirror/MirrorCameras.h"
#include "VumoNotch/desk/mirror/MirrorPicture.h"
#include "VumoPlatform/runtime/SerialQueue.h"

namespace vumo::app {

MirrorController::MirrorController(std::unique_ptr<platform::SerialQueue> queue, MirrorCameras& cameras)
    : m_cameras(cameras), m_queue(std::move(queue)) {}

MirrorController::~MirrorController() {
    // Raised before the wait below, so starts still queued skip the camera instead of making the
    // wait longer.
    ++m_shared->generation;
    // After what is queued already; the camera goes on the thread it was made on.
    m_queue->sync([worker = m_worker] { stopCamera(*worker); });
}

void MirrorController::start(std::uint64_t generation, int edge, Completion completion) {
    m_queue->async([shared = m_shared, worker = m_worker, &cameras = m_cameras, generation, edge,
                    done = m_guard.handle(), completion = std::move(completion)] {
        bool live = false;
        // A start queued for generation 0 and followed by `stop()` finds 1 here, touches no camera
        // and completes with false.
        if (shared->generation.load() == generation) {
            // Two starts may share a generation, so the earlier camera is stopped before another
            // is made.
            stopCamera(*worker);
            worker->camera = cameras.makeCamera();
            const std::weak_ptr<Shared> weak = shared;
            live = worker->camera && worker->camera->start([weak, generation, edge](const QImage& frame) {
                const auto target = weak.lock();
                // Checked again for every frame: the camera runs on until the queued stop reaches
                // it.
                if (!target || target->generation.load() != generation) {
                    return;
                }
                QImage picture = mirrorPicture(frame, edge);
                if (!picture.isNull()) {
                    target->pictures.yield(std::move(picture));
                }
            });
            if (!live) {
                worker->camera.reset();
            }
        }
        done.postToMain([completion, live] { completion(live); });
    });
}

void MirrorController::stop() {
    ++m_shared->generation;
    m_queue->async([worker = m_worker] { stopCamera(*worker); });
}

void MirrorController::stopCamera(Worker& worker) {
    if (worker.camera) {
        worker.camera->stop();
        worker.camera.reset();
    }
}

} // namespace vumo::app
