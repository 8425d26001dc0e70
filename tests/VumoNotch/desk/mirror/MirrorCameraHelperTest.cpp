// The camera helper as the application drives it, over a private PipeWire camera: access, pictures,
// the camera let go on stop, and a helper that dies under a running mirror.
#include "VumoNotch/shell/permissions/CameraAccess.h"
#include "VumoPlatform/camera/linux/HelperCameraCapture.h"

#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QElapsedTimer>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <mutex>

namespace vumo::app {
namespace {

QString helper() {
    return qEnvironmentVariable("VUMO_BUILD_DIR") + "/bin/vumo-camera";
}

bool cameraLinked() {
    return test::runTool("/usr/bin/pw-link", {"-l"}).output.contains("vumo-test-camera");
}

// Pictures as the camera hands them over, on its reader thread.
struct Received {
    std::mutex mutex;
    int count = 0;
    QImage last;
    platform::CameraCapture::Frames frames() {
        return [this](const QImage& picture) {
            const std::lock_guard lock(mutex);
            ++count;
            last = picture;
        };
    }
    int seen() {
        const std::lock_guard lock(mutex);
        return count;
    }
};

TEST(MirrorCameraHelper, FindsTheCameraSendsSquarePicturesAndLetsTheCameraGoOnStop) {
    EXPECT_EQ(HelperCameraAccess(helper()).status(), CameraAccess::Status::authorized);

    Received received;
    platform::HelperCameraCapture camera(helper(), 64);
    ASSERT_TRUE(camera.start(received.frames()));
    ASSERT_TRUE(test::waitUntil([&] { return received.seen() >= 3; }));
    {
        const std::lock_guard lock(received.mutex);
        EXPECT_EQ(received.last.size(), QSize(64, 64));
    }
    EXPECT_TRUE(cameraLinked());

    QElapsedTimer stopping;
    stopping.start();
    camera.stop();
    EXPECT_LT(stopping.elapsed(), 2000) << "the helper leaves when told";
    const int afterStop = received.seen();
    EXPECT_TRUE(test::waitUntil([] { return !cameraLinked(); }, 10000));
    EXPECT_EQ(received.seen(), afterStop) << "no picture comes after stop()";
}

TEST(MirrorCameraHelper, AHelperKilledUnderARunningMirrorEndsItsPicturesAndStopStillReturns) {
    Received received;
    platform::HelperCameraCapture camera(helper(), 32);
    ASSERT_TRUE(camera.start(received.frames()));
    test::runTool("/usr/bin/pkill", {"-KILL", "-f", "vumo-camera capture 32"});
    EXPECT_TRUE(test::waitUntil([] { return !cameraLinked(); }, 10000));
    const int afterKill = received.seen();
    camera.stop();
    EXPECT_EQ(received.seen(), afterKill);
}

TEST(MirrorCameraHelper, WithoutACameraThereIsNoAccessAndNoStart) {
    // No PipeWire to reach, and no video device on this machine.
    qputenv("PIPEWIRE_REMOTE", "vumo-no-such-pipewire");
    EXPECT_EQ(HelperCameraAccess(helper()).status(), CameraAccess::Status::noCamera);
    Received received;
    platform::HelperCameraCapture camera(helper(), 32);
    EXPECT_FALSE(camera.start(received.frames()));
    qunsetenv("PIPEWIRE_REMOTE");
    // A helper that is not there is no camera either.
    EXPECT_EQ(HelperCameraAccess("/nonexistent/vumo-camera").status(), CameraAccess::Status::noCamera);
    EXPECT_FALSE(platform::HelperCameraCapture("/nonexistent/vumo-camera", 32).start(received.frames()));
}

} // namespace
} // namespace vumo::app
