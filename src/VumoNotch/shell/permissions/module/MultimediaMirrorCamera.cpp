// The mirror's capture on Qt Multimedia, in the camera module: a camera, a capture session and a
// video sink whose frames become pictures.
#include "VumoNotch/core/mirror/MirrorCamera.h"
#include "VumoNotch/core/mirror/YuvPicture.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>

using vumo::app::imageFromYuv;
using vumo::app::MirrorCamera;
using vumo::app::YuvLayout;
using vumo::app::YuvPlanes;

namespace {

// A PipeWire camera's first buffers can map to memory that is already gone (renegotiated away at
// the start); from the tenth on they have held.
constexpr int framesSkipped = 10;

// A frame as a picture, converted from its mapped planes: Qt 6.4's own conversion stalls the stream
// after its first picture when the camera runs on a thread of its own. Null for a format no webcam
// sends.
QImage pictureOf(QVideoFrame frame) {
    if (!frame.map(QVideoFrame::ReadOnly)) {
        return {};
    }
    YuvPlanes planes;
    for (int plane = 0; plane < std::min(frame.planeCount(), 3); ++plane) {
        planes.data[plane] = frame.bits(plane);
        planes.bytesPerLine[plane] = frame.bytesPerLine(plane);
        planes.bytes[plane] = frame.mappedBytes(plane);
    }
    const QSize size = frame.size();
    QImage picture;
    switch (frame.pixelFormat()) {
    case QVideoFrameFormat::Format_YUYV:
        picture = imageFromYuv(YuvLayout::yuyv, size, planes);
        break;
    case QVideoFrameFormat::Format_UYVY:
        picture = imageFromYuv(YuvLayout::uyvy, size, planes);
        break;
    case QVideoFrameFormat::Format_NV12:
        picture = imageFromYuv(YuvLayout::nv12, size, planes);
        break;
    case QVideoFrameFormat::Format_NV21:
        picture = imageFromYuv(YuvLayout::nv21, size, planes);
        break;
    case QVideoFrameFormat::Format_YUV420P:
        picture = imageFromYuv(YuvLayout::i420, size, planes);
        break;
    case QVideoFrameFormat::Format_YV12:
        picture = imageFromYuv(YuvLayout::yv12, size, planes);
        break;
    default:
        // Packed RGB and grey map straight onto an image format.
        if (const QImage::Format format = QVideoFrameFormat::imageFormatFromPixelFormat(frame.pixelFormat());
            format != QImage::Format_Invalid && planes.data[0] &&
            planes.bytes[0] >= qsizetype(planes.bytesPerLine[0]) * size.height()) {
            picture =
                QImage(planes.data[0], size.width(), size.height(), planes.bytesPerLine[0], format).copy();
        }
        break;
    }
    frame.unmap();
    return picture;
}

// The format nearest a medium picture (640 × 480) that keeps up at least 15 frames a second.
QCameraFormat mediumFormat(const QCameraDevice& device) {
    QCameraFormat best;
    long bestDistance = 0;
    for (const QCameraFormat& format : device.videoFormats()) {
        if (format.maxFrameRate() < 15) {
            continue;
        }
        const long distance =
            std::labs(long(format.resolution().width()) * format.resolution().height() - 640 * 480);
        if (best.isNull() || distance < bestDistance) {
            best = format;
            bestDistance = distance;
        }
    }
    return best;
}

class MultimediaMirrorCamera final : public MirrorCamera {
public:
    ~MultimediaMirrorCamera() override { stop(); }

    bool start(Frames frames) override {
        stop();
        QCameraDevice device = QMediaDevices::defaultVideoInput();
        if (device.isNull()) {
            const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
            if (inputs.isEmpty()) {
                return false;
            }
            device = inputs.first();
        }
        m_camera = std::make_unique<QCamera>(device);
        if (const QCameraFormat format = mediumFormat(device); !format.isNull()) {
            m_camera->setCameraFormat(format);
        }
        m_sink = std::make_unique<QVideoSink>();
        m_session = std::make_unique<QMediaCaptureSession>();
        m_session->setCamera(m_camera.get());
        m_session->setVideoSink(m_sink.get());

        // Without a working camera the backend still feeds a test picture into the session: only an
        // active camera's frames are passed on.
        auto gate = std::make_shared<Gate>();
        m_gate = gate;
        QObject::connect(m_camera.get(), &QCamera::activeChanged,
                         [gate](bool active) { gate->active = active; });
        QObject::connect(m_sink.get(), &QVideoSink::videoFrameChanged,
                         [gate, frames = std::move(frames)](const QVideoFrame& frame) {
                             if (!gate->active.load() || gate->stopped.load() ||
                                 ++gate->seen <= framesSkipped) {
                                 return;
                             }
                             const QImage picture = pictureOf(frame);
                             if (!picture.isNull()) {
                                 frames(picture);
                             }
                         });
        m_camera->start();
        if (m_camera->error() != QCamera::NoError || !m_camera->isActive()) {
            stop();
            return false;
        }
        gate->active = true;
        return true;
    }

    void stop() override {
        if (m_gate) {
            m_gate->stopped = true;
            m_gate.reset();
        }
        if (m_camera) {
            m_camera->stop();
        }
        // The session lets go of the camera and sink before they go.
        m_session.reset();
        m_sink.reset();
        m_camera.reset();
    }

private:
    struct Gate {
        std::atomic<bool> active{false};
        std::atomic<bool> stopped{false};
        std::atomic<int> seen{0};
    };

    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::shared_ptr<Gate> m_gate;
};

} // namespace

extern "C" __attribute__((visibility("default"))) MirrorCamera* vumoMirrorCamera() {
    return new MultimediaMirrorCamera;
}
