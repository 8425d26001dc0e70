#include "VumoNotch/desk/mirror/MirrorWidgetPresenter.h"
#include "VumoNotch/desk/mirror/MirrorController.h"
#include "VumoNotch/desk/mirror/MirrorPicture.h"
#include "VumoNotch/desk/mirror/fake/FakeMirrorCameras.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"

#include <QCoreApplication>
#include <QPainter>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

using State = MirrorWidgetPresenter::DisplayState;

constexpr QRgb marked = qRgb(255, 0, 0);
constexpr QRgb plain = qRgb(0, 0, 255);

// A frame whose left half is marked.
QImage markedLeftHalf(int width, int height) {
    QImage frame(width, height, QImage::Format_RGB32);
    frame.fill(plain);
    QPainter(&frame).fillRect(0, 0, width / 2, height, QColor(marked));
    return frame;
}

// The presenter over a controller whose camera queue runs when told, and fake cameras.
struct MirrorRig {
    MirrorRig() {
        auto manual = std::make_unique<platform::ManualSerialQueue>();
        queue = manual.get();
        auto made = std::make_unique<MirrorController>(std::move(manual), cameras);
        controller = made.get();
        presenter = std::make_unique<MirrorWidgetPresenter>(std::move(made), cameras);
    }
    // Runs the camera queue and the main thread's posted work until both are idle.
    void settle() {
        do {
            QCoreApplication::processEvents();
        } while (queue->runPending() > 0);
        QCoreApplication::processEvents();
    }

    FakeMirrorCameras cameras;
    platform::ManualSerialQueue* queue = nullptr;
    MirrorController* controller = nullptr;
    std::unique_ptr<MirrorWidgetPresenter> presenter;
};

struct MirrorWidgetPresenterTest : ::testing::Test, MirrorRig {};

TEST_F(MirrorWidgetPresenterTest, EachAppearanceWaitsForAccessThenShowsLiveOrNoAccess) {
    struct Row {
        const char* name;
        bool allowed;
        bool hasCamera;
        State state;
        int made;
        int running;
    };
    const Row rows[] = {
        {"allowed with a camera", true, true, State::live, 1, 1},
        {"refused: the camera is not touched", false, true, State::noAccess, 0, 0},
        {"allowed, but no camera starts", true, false, State::noAccess, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MirrorRig fresh;
        fresh.cameras.hasCamera = row.hasCamera;
        MirrorWidgetPresenter& shown = *fresh.presenter;
        shown.setShown(true, 156);
        fresh.settle();
        EXPECT_EQ(shown.state(), State::waiting);
        EXPECT_EQ(shown.symbol(), "person.crop.circle");
        EXPECT_EQ(shown.message(), "Mirror");

        fresh.cameras.answer(row.allowed);
        fresh.settle();
        EXPECT_EQ(shown.state(), row.state);
        EXPECT_EQ(fresh.cameras.made, row.made);
        EXPECT_EQ(fresh.cameras.runningCount(), row.running);
        if (row.state == State::noAccess) {
            EXPECT_EQ(shown.symbol(), "video.slash");
            EXPECT_EQ(shown.message(), "No access");
        }

        // Leaving the screen stops the camera; the next appearance starts over from waiting.
        shown.setShown(false, 0);
        fresh.settle();
        EXPECT_EQ(fresh.cameras.runningCount(), 0);
        shown.setShown(true, 156);
        EXPECT_EQ(shown.state(), State::waiting);
        EXPECT_EQ(fresh.cameras.questionsWaiting(), 1u) << "access is asked anew";
    }
}

TEST_F(MirrorWidgetPresenterTest, AStartStillQueuedWhenTheWidgetLeavesStartsNothing) {
    presenter->setShown(true, 156);
    cameras.answer(true);
    // The start waits on the camera queue while the drawer closes.
    presenter->setShown(false, 0);
    settle();
    EXPECT_EQ(cameras.made, 0);
    EXPECT_EQ(cameras.runningCount(), 0);
    EXPECT_EQ(presenter->state(), State::waiting);
}

TEST_F(MirrorWidgetPresenterTest,
       AccessGrantedAfterTheWidgetLeftStartsNothingAndKeepsTheNextAppearanceApart) {
    presenter->setShown(true, 156);
    presenter->setShown(false, 0);
    settle();
    // The first appearance's question is still open when the widget comes back.
    presenter->setShown(true, 156);
    ASSERT_EQ(cameras.questionsWaiting(), 2u);
    cameras.answer(true);
    settle();
    EXPECT_EQ(cameras.made, 1) << "only the current appearance starts a camera";
    EXPECT_EQ(cameras.runningCount(), 1);
    EXPECT_EQ(presenter->state(), State::live);

    // A late answer after the widget left for good starts nothing either.
    presenter->setShown(false, 0);
    settle();
    presenter->setShown(true, 156);
    presenter->setShown(false, 0);
    settle();
    cameras.answer(true);
    settle();
    EXPECT_EQ(cameras.made, 1);
    EXPECT_EQ(cameras.runningCount(), 0);
}

TEST_F(MirrorWidgetPresenterTest, ASecondStartStopsTheEarlierCameraFirst) {
    std::vector<bool> completions;
    const auto generation = controller->generation();
    controller->start(generation, 10, [&](bool live) { completions.push_back(live); });
    controller->start(generation, 10, [&](bool live) { completions.push_back(live); });
    settle();
    EXPECT_EQ(completions, (std::vector<bool>{true, true}));
    EXPECT_EQ(cameras.started, 2);
    EXPECT_EQ(cameras.runningCount(), 1);

    controller->stop();
    settle();
    EXPECT_EQ(cameras.runningCount(), 0);
    // A start for the ended generation completes, with nothing started.
    controller->start(generation, 10, [&](bool live) { completions.push_back(live); });
    settle();
    EXPECT_EQ(completions.back(), false);
    EXPECT_EQ(cameras.started, 2);
}

TEST_F(MirrorWidgetPresenterTest, ShowsTheNewestPictureMirroredOnlyWhileLive) {
    presenter->setShown(true, 40);
    cameras.answer(true);
    settle();
    ASSERT_EQ(presenter->state(), State::live);
    EXPECT_TRUE(presenter->picture().isNull()) << "no picture before the camera's first";

    cameras.deliver(markedLeftHalf(64, 48));
    settle();
    const QImage picture = presenter->picture();
    ASSERT_EQ(picture.size(), QSize(40, 40));
    EXPECT_EQ(picture.pixel(35, 20), marked) << "the left half shows on the right";
    EXPECT_EQ(picture.pixel(4, 20), plain);

    // A picture on its way when the widget leaves is not shown.
    cameras.deliver(markedLeftHalf(64, 48));
    presenter->setShown(false, 0);
    settle();
    EXPECT_TRUE(presenter->picture().isNull());
    EXPECT_EQ(presenter->state(), State::waiting);
}

TEST_F(MirrorWidgetPresenterTest, GoingAwayWhileLiveTurnsTheCameraOff) {
    presenter->setShown(true, 40);
    cameras.answer(true);
    settle();
    ASSERT_EQ(cameras.runningCount(), 1);
    presenter.reset();
    EXPECT_EQ(cameras.runningCount(), 0);
}

TEST(MirrorPictureTest, CropsTheCentreSquareScalesItAndFlipsIt) {
    struct Row {
        const char* name;
        QSize frame;
        int edge;
    };
    const Row rows[] = {
        {"landscape", {640, 480}, 78}, {"portrait", {480, 640}, 156}, {"square", {100, 100}, 50}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The frame's left quarter is cropped away in landscape; what is left of the marked half
        // still lies left of centre, so it lands right of centre.
        const QImage picture = mirrorPicture(markedLeftHalf(row.frame.width(), row.frame.height()), row.edge);
        ASSERT_EQ(picture.size(), QSize(row.edge, row.edge));
        EXPECT_EQ(picture.pixel(row.edge - 2, row.edge / 2), marked);
        EXPECT_EQ(picture.pixel(1, row.edge / 2), plain);
    }
    EXPECT_TRUE(mirrorPicture(QImage(), 78).isNull());
    EXPECT_TRUE(mirrorPicture(markedLeftHalf(10, 10), 0).isNull());
}

} // namespace
} // namespace vumo::app
