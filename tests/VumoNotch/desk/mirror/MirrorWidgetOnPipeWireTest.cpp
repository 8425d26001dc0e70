// The real executable's camera mirror over a private PipeWire camera (colour bars): the open drawer
// shows the live picture in its circle, and the camera is let go when the drawer closes and
// taken again when it opens.
#include "support/NotchApplication.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <optional>

namespace {

using vumo::test::NotchApplication;
using vumo::test::waitUntil;
using vumo::test::X11Session;

// Colour bars are saturated; the panel, the widget's disc and its texts are not.
bool saturated(QRgb pixel) {
    const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    return high - low > 120;
}

// The bounds of the camera's picture in `area`; none when no picture shows.
std::optional<QRect> pictureIn(const QImage& shot, const QRect& area) {
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (saturated(shot.pixel(x, y))) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds.isEmpty() ? std::nullopt : std::optional(bounds);
}

// Whether PipeWire links the test camera to a reader.
bool cameraLinked() {
    const vumo::test::ToolResult links = vumo::test::runTool("/usr/bin/pw-link", {"-l"});
    return links.output.contains("vumo-test-camera");
}

class MirrorWidgetOnPipeWire : public ::testing::Test {
protected:
    QRect drawer() { return QRect(app.centre() - 200, 30, 400, 160); }
    // Waits for the picture, and gives back its bounds once two shots in a row show most of it (the
    // drawer has finished opening; the bars scroll, so the coloured part moves from shot to shot).
    std::optional<QRect> livePicture(const char* shotName) {
        std::optional<QRect> found;
        waitUntil(
            [&] {
                const std::optional<QRect> before = found;
                found = pictureIn(session.screenshot(shotName), drawer());
                const auto whole = [](const std::optional<QRect>& shown) {
                    return shown && shown->width() >= 40 && shown->height() >= 40;
                };
                return whole(found) && whole(before);
            },
            // The private camera's first frames can be slow to come.
            30000);
        return found;
    }

    X11Session session;
    NotchApplication app;
};

TEST_F(MirrorWidgetOnPipeWire, TheOpenDrawerShowsTheCameraPictureRoundAndLetsTheCameraGoWhenClosed) {
    QProcessEnvironment extra;
    extra.insert("VUMO_OPEN", "ruda");
    ASSERT_TRUE(app.launch(R"("enabledWidgets": ["mirror"], "widgetOrder": ["mirror"])", extra));
    const std::optional<QRect> picture = livePicture("mirror-live");
    ASSERT_TRUE(picture.has_value()) << app.output().toStdString();
    // Within the 78 pt circle; the bars scroll, and their white and dark parts show no colour.
    for (const int side : {picture->width(), picture->height()}) {
        EXPECT_GE(side, 40);
        EXPECT_LE(side, 80);
    }
    EXPECT_TRUE(cameraLinked());
    // Clipped round: the corners of its square show the panel.
    const QImage shot = session.screenshot("mirror-live-round");
    for (const QPoint corner : {picture->topLeft() + QPoint(3, 3), picture->bottomRight() - QPoint(3, 3)}) {
        EXPECT_FALSE(saturated(shot.pixel(corner)));
    }
    // A click elsewhere closes the drawer; the camera is released.
    session.click(200, 700);
    ASSERT_TRUE(waitUntil([&] { return app.lastState() == "closed"; })) << app.lastState().toStdString();
    EXPECT_TRUE(waitUntil([] { return !cameraLinked(); }, 10000))
        << vumo::test::runTool("/usr/bin/pw-link", {"-l"}).output.toStdString();

    // Opened again, the mirror takes the camera again. The pointer comes to rest on the notch before the
    // click, as a hand's does: a press in the same instant as the arrival can land while the notch is
    // still growing under it (a fault of the window layer followed on its own).
    session.run("/usr/bin/xdotool",
                {"mousemove", QString::number(app.centre()), "4", "sleep", "0.5", "click", "1"});
    EXPECT_TRUE(waitUntil(cameraLinked, 10000)) << app.output().toStdString();
}

} // namespace
