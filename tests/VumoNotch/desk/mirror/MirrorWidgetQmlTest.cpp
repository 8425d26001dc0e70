/*
 * Loads the mirror widget's QML over a real presenter and controller with fake cameras, and checks
 * the pixels and text it draws. Camera work waits on a manual queue, so a test answers the access
 * question or delivers a frame, calls settle(), and only then reads the presenter or grabs the
 * scene. One test walks through the waiting and refused states; the other goes live with a
 * two-coloured frame and then hides the widget.
 */
#include "VumoNotch/ui/RudaWidgetQml.h"

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/desk/mirror/MirrorController.h"
#include "VumoNotch/desk/mirror/MirrorWidgetPresenter.h"
#include "VumoNotch/desk/mirror/fake/FakeMirrorCameras.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "VumoUI/tokens/Vumo.h"
#include "support/OcrText.h"
#include "support/QmlScene.h"

#include <QCoreApplication>
#include <QPainter>
#include <QQmlContext>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

namespace tokens = ui::Vumo;
using test::findItem;

const QByteArray mirrorScene = rudaWidgetScene("MirrorWidget", "mirrorPresenter");

const QColor marked(255, 40, 40);
const QColor plain(40, 80, 255);

// The mirror widget on black over fake cameras, its camera queue run when the test settles.
class MirrorWidgetQml : public RudaWidgetQml {
public:
    // The queue is moved into the controller, which the presenter takes over, so the raw pointer
    // is read first and stays valid only while the presenter lives.
    MirrorWidgetQml() {
        auto manual = std::make_unique<platform::ManualSerialQueue>();
        queue = manual.get();
        presenter = std::make_unique<MirrorWidgetPresenter>(
            std::make_unique<MirrorController>(std::move(manual), cameras), cameras);
        root = show(scene, "mirrorPresenter", presenter.get(), mirrorScene, {200, 130});
    }
    // Posted events can queue camera work, and that work can post results back, so the two
    // alternate until the queue has nothing to run; the last pass delivers whatever is still
    // posted.
    void settle() {
        do {
            QCoreApplication::processEvents();
        } while (queue->runPending() > 0);
        QCoreApplication::processEvents();
    }
    QRect mirror() const { return test::sceneRect(findItem(root, "mirror")); }
    // Where the symbol and message are drawn, read back.
    std::string placeholderText(const QImage& shot) const {
        // The margin of 6 pixels at the sides and 3 above and below keeps the letters off the edge
        // of the crop that is read.
        return test::readFolded(shot,
                                test::sceneRect(findItem(root, "mirrorMessage")).adjusted(-6, -3, 6, 3));
    }
    // A camera picture whose left half is marked.
    static QImage frame() {
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(plain);
        QPainter(&picture).fillRect(0, 0, 320, 480, marked);
        return picture;
    }

    // Members are destroyed in reverse order: the scene goes before the presenter it shows, and
    // the presenter before the cameras it refers to.
    FakeMirrorCameras cameras;
    platform::ManualSerialQueue* queue = nullptr;
    std::unique_ptr<MirrorWidgetPresenter> presenter;
    test::QmlScene scene;
};

TEST_F(MirrorWidgetQml, WaitingAndNoAccessShowTheirSymbolAndTextInTheRimmedCircle) {
    ASSERT_NE(root, nullptr);
    settle();
    ASSERT_EQ(cameras.questionsWaiting(), 1u) << "shown at once, the widget asks for the camera";
    const QRect circle = mirror();
    EXPECT_EQ(circle.size(), QSize(78, 78));
    EXPECT_EQ(circle.left(), (200 - 78) / 2) << "centred at the top";
    EXPECT_LE(circle.top(), 1);

    struct Row {
        const char* shot;
        std::optional<bool> answer;
        const char* text;
        const char* symbol;
    };
    // Row order matters: the first row leaves the access question open, and the second refuses
    // that same question. The texts are lower case because the reading is folded.
    const Row rows[] = {{"mirror-waiting", std::nullopt, "mirror", "person.crop.circle"},
                        {"mirror-no-access", false, "no access", "video.slash"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shot);
        if (row.answer) {
            cameras.answer(*row.answer);
            settle();
        }
        EXPECT_EQ(findItem(root, "mirrorSymbol")->property("name").toString(), row.symbol);
        const QImage shot = scene.grab(row.shot);
        EXPECT_EQ(placeholderText(shot), row.text);
        // The disc's fill inside, the rim at its edge, the black scene in the square's corner.
        EXPECT_TRUE(
            test::isNear(shot.pixel(circle.center().x(), circle.top() + 8), tokens::Ink::x850.toQColor(), 3));
        EXPECT_TRUE(
            test::isNear(shot.pixel(circle.center().x(), circle.top()), tokens::Ink::x700.toQColor(), 12));
        EXPECT_TRUE(test::isNear(shot.pixel(circle.left() + 3, circle.top() + 3), Qt::black, 3));
    }
}

TEST_F(MirrorWidgetQml, TheLivePictureIsFlippedAndClippedRound) {
    cameras.answer(true);
    settle();
    ASSERT_EQ(presenter->state(), MirrorWidgetPresenter::DisplayState::live);
    // The centre square of the 640 by 480 frame spans x 80 to 560, so the colour change at 320
    // falls in its middle and each colour fills half the circle.
    cameras.deliver(frame());
    settle();
    const QImage shot = scene.grab("mirror-live");
    const QRect circle = mirror();
    const int y = circle.center().y();
    EXPECT_TRUE(test::isNear(shot.pixel(circle.right() - 12, y), marked, 8))
        << "the marked half shows on the right";
    EXPECT_TRUE(test::isNear(shot.pixel(circle.left() + 12, y), plain, 8));
    // Outside the circle but inside its square, nothing of the picture shows.
    for (const QPoint corner : {circle.topLeft() + QPoint(4, 4), circle.topRight() + QPoint(-4, 4),
                                circle.bottomLeft() + QPoint(4, -4), circle.bottomRight() + QPoint(-4, -4)}) {
        // In the 78 pixel square the radius is 39; a point 4 pixels in from both sides lies about
        // 49 from the centre, well outside the circle.
        EXPECT_TRUE(test::isNear(shot.pixel(corner), Qt::black, 3)) << corner.x() << "," << corner.y();
    }
    EXPECT_FALSE(findItem(root, "mirrorPlaceholder")->isVisible());

    // Hidden, the camera stops and the picture goes.
    root->setVisible(false);
    // The camera is stopped on the queue, so the running count is settled only after this.
    settle();
    EXPECT_EQ(cameras.runningCount(), 0);
    EXPECT_TRUE(presenter->picture().isNull());
}

} // namespace
} // namespace vumo::app
