// The real executable's camera mirror on a machine without a camera: the widget says it has no
// access.
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using vumo::test::NotchApplication;
using vumo::test::waitUntil;
using vumo::test::X11Session;

// The mirror's disc (Ink.x850) in `area` of the shot; empty while it is not there.
QRect discIn(const QImage& shot, const QRect& area) {
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            if (std::abs(qRed(pixel) - 0x1A) <= 2 && std::abs(qGreen(pixel) - 0x18) <= 2 &&
                std::abs(qBlue(pixel) - 0x17) <= 2) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

TEST(MirrorWidgetOnX11, WithoutACameraTheMirrorSaysNoAccess) {
    X11Session session;
    NotchApplication app;
    QProcessEnvironment extra;
    extra.insert("VUMO_OPEN", "ruda");
    ASSERT_TRUE(app.launch(R"("enabledWidgets": ["mirror"], "widgetOrder": ["mirror"])", extra));
    std::string text;
    EXPECT_TRUE(waitUntil([&] {
        const QImage shot = session.screenshot("mirror-no-camera");
        // The message, in the lower half of the disc.
        const QRect disc = discIn(shot, QRect(app.centre() - 200, 20, 400, 160).intersected(shot.rect()));
        if (disc.width() < 60) {
            return false;
        }
        text = vumo::test::readFolded(shot, disc.adjusted(4, disc.height() / 2, -4, -disc.height() / 5));
        return text.find("no access") != std::string::npos;
    })) << text
        << "\n"
        << app.output().toStdString();
}

} // namespace
