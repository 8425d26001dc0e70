#include "support/MpvPlayer.h"
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using vumo::test::mprisPlugin;
using vumo::test::playerctl;

namespace {

using vumo::test::NotchApplication;
using vumo::test::waitUntil;
using vumo::test::X11Session;

// A 90 s, 440 Hz WAV whose INFO chunk carries the title and artist players show, written by Python:
// long enough that a loaded machine is done with a test before the first track ends.
constexpr const char* toneWriter = R"(
import math, struct, sys
path, title, artist = sys.argv[1], sys.argv[2].encode() + b"\0", sys.argv[3].encode() + b"\0"
rate = 8000
def chunk(name, body):
    return name + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")
samples = bytes(int(128 + 60 * math.sin(2 * math.pi * 440 * i / rate)) for i in range(rate * 90))
info = b"INFO" + chunk(b"INAM", title) + chunk(b"IART", artist)
body = b"WAVE" + chunk(b"fmt ", struct.pack("<HHIIHH", 1, 1, rate, rate, 1, 8)) + chunk(b"LIST", info) + chunk(b"data", samples)
open(path, "wb").write(chunk(b"RIFF", body))
)";

double playerPosition() {
    bool ok = false;
    const double value = playerctl({"position"}).toDouble(&ok);
    return ok ? value : NAN;
}

bool near(QRgb pixel, int r, int g, int b, int tolerance) {
    return std::abs(qRed(pixel) - r) <= tolerance && std::abs(qGreen(pixel) - g) <= tolerance &&
           std::abs(qBlue(pixel) - b) <= tolerance;
}

// The progress bar in `area` of the shot: the longest row run of groove colour, widened leftwards
// over the fill.
std::optional<QRect> findBar(const QImage& shot, const QRect& area) {
    std::optional<QRect> best;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int x = area.left();
        while (x <= area.right()) {
            if (!near(shot.pixel(x, y), 0x2E, 0x2A, 0x27, 6)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x <= area.right() && near(shot.pixel(x, y), 0x2E, 0x2A, 0x27, 6)) {
                ++x;
            }
            int left = start;
            while (left > area.left() && near(shot.pixel(left - 1, y), 0xCF, 0xC8, 0xBF, 20)) {
                --left;
            }
            if (x - start >= 60 && (!best || x - left > best->width())) {
                best = QRect(left, y, x - left, 1);
            }
        }
    }
    return best;
}

class MediaWidgetOnMpv : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(mprisPlugin().isEmpty()) << "mpv-mpris is not installed";
        for (const auto& [file, title, artist] : {std::tuple{"a.wav", "Alpha Song", "Test Band"},
                                                  std::tuple{"b.wav", "Beta Song", "Other Band"}}) {
            vumo::test::runToolOrFail("/usr/bin/python3",
                                      {"-c", toneWriter, dir.filePath(file), title, artist});
        }
        mpv.setStandardInputFile(QProcess::nullDevice());
        mpv.setStandardOutputFile(QProcess::nullDevice());
        mpv.setStandardErrorFile(QProcess::nullDevice());
        mpv.start("/usr/bin/mpv",
                  {"--no-config", "--ao=null", "--vo=null", "--idle=no", "--script=" + mprisPlugin(),
                   dir.filePath("a.wav"), dir.filePath("b.wav")});
        ASSERT_TRUE(mpv.waitForStarted());
        ASSERT_TRUE(waitUntil([] { return playerctl({"status"}) == "Playing"; }, 10000));
        ASSERT_TRUE(app.launch(R"("enabledWidgets": ["media"], "mediaWidgetStyle": "stacked")"));
    }

    void TearDown() override {
        app.quit();
        mpv.terminate();
        mpv.waitForFinished(5000);
    }

    // The drawer as drawn now: its words, and where its bar is.
    QString readDrawer(const QString& name) {
        shot = session.screenshot(name);
        return vumo::test::foldedText(vumo::test::ocrText(shot, drawerArea()));
    }
    QRect drawerArea() { return QRect(app.centre() - 330, 0, 660, 260).intersected(shot.rect()); }

    QTemporaryDir dir;
    QProcess mpv;
    X11Session session;
    NotchApplication app;
    QImage shot;
};

TEST_F(MediaWidgetOnMpv, TheWidgetShowsThePlayerAndItsControlsReachIt) {
    session.click(app.centre(), 4);
    QString text;
    ASSERT_TRUE(waitUntil(
        [&] {
            text = readDrawer("media-widget");
            return text.contains("alpha song") && text.contains("test band");
        },
        15000))
        << text.toStdString();

    // Where the bar rests once the opening drawer has laid it out: the same in two readings running.
    std::optional<QRect> bar = findBar(shot, drawerArea());
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<QRect> before = bar;
        readDrawer("media-widget-settled");
        bar = findBar(shot, drawerArea());
        return bar && before && bar->left() == before->left() && bar->right() == before->right() &&
               bar->top() == before->top();
    })) << "no progress bar at rest on screen";
    // The elapsed time, left of the bar, runs on. Its small digits read back unreliably ("0:00" as
    // "6:68"), so the test watches the text change instead of reading it.
    const QRect elapsedArea(bar->left() - 60, bar->top() - 10, 58, 20);
    const QImage firstElapsed = shot.copy(elapsedArea);
    EXPECT_TRUE(waitUntil(
        [&] {
            readDrawer("media-widget-later");
            return shot.copy(elapsedArea) != firstElapsed;
        },
        10000));

    // The stacked layout centres the transport under the bar, 29 points below its middle.
    const QPoint toggle(bar->center().x(), bar->top() + 29);
    session.click(toggle.x(), toggle.y());
    EXPECT_TRUE(waitUntil([] { return playerctl({"status"}) == "Paused"; }, 5000));

    // Half way along the 90 s track, while paused, so that a slow machine reads the position the
    // click asked for.
    session.click(bar->left() + bar->width() / 2, bar->top());
    EXPECT_TRUE(waitUntil([] { return std::abs(playerPosition() - 45) < 2; }, 5000)) << playerPosition();

    session.click(toggle.x(), toggle.y());
    EXPECT_TRUE(waitUntil([] { return playerctl({"status"}) == "Playing"; }, 5000));

    session.click(toggle.x() + 48, toggle.y());
    EXPECT_TRUE(waitUntil([] { return playerctl({"metadata", "title"}) == "Beta Song"; }, 5000));
    EXPECT_TRUE(waitUntil([&] { return readDrawer("media-widget-next").contains("beta song"); }, 10000));
}

TEST_F(MediaWidgetOnMpv, TheExpandedCardsSkipsMoveThePlayer) {
    ASSERT_TRUE(waitUntil([&] { return app.lastState() == "activity"; }, 10000))
        << app.lastState().toStdString();
    // The pointer over the now-playing pill expands it into the card; a new report from the player
    // brings the pill back, so each skip is taken from a fresh expansion. The card grows in from the
    // pill, and a loaded machine draws the steps late: the buttons are clicked only once the card
    // has come to rest, the end of its bar in the same place in two screenshots running (the fill
    // moves on).
    const auto skip = [&](int offset, const char* name) {
        session.moveMouse(app.centre(), 400);
        ASSERT_TRUE(waitUntil([&] { return app.lastState() == "activity"; }, 20000));
        session.moveMouse(app.centre(), 10);
        std::optional<QRect> track;
        std::optional<QRect> before;
        ASSERT_TRUE(waitUntil(
            [&] {
                if (app.lastState() != "activityExpanded") {
                    track.reset();
                    // The report of the last skip may come in late and bring the pill back under
                    // the resting pointer; the pointer comes back to expand it again.
                    if (app.lastState() == "activity") {
                        session.moveMouse(app.centre(), 400);
                        session.moveMouse(app.centre(), 10);
                    }
                    return false;
                }
                before = track;
                const QString text = readDrawer(name);
                track = findBar(shot, drawerArea());
                return track && before && track->topRight() == before->topRight() &&
                       text.contains("alpha song") && text.contains("--") == false;
            },
            30000))
            << app.lastState().toStdString();
        // The transport row sits under the times, centred on the card; the skips beside play.
        const double start = playerPosition();
        session.click(track->center().x() + offset, track->top() + 45);
        ASSERT_TRUE(waitUntil([&] { return std::abs(playerPosition() - start) > 5; }, 20000));
        const double moved = playerPosition() - start;
        EXPECT_NEAR(moved, offset > 0 ? 15 : -15, 1.5) << name;
    };
    skip(38, "media-card-forward");
    skip(-38, "media-card-back");
}

} // namespace
