// The File Tray and Desk panes of the real executable on a private X server: a lane switched off is
// gone from the next drag over the notch, a lower "Keep at most" evicts the oldest Tray items, and
// switching, widening and moving widgets re-packs the Desk that is open meanwhile (pixel probes).
#include "SettingsPaneOnX11.h"
#include "support/DragSourceApp.h"
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using vumo::test::DragSourceApp;
using vumo::test::findPhrase;
using vumo::test::NotchApplication;
using vumo::test::readFolded;
using vumo::test::waitUntil;
using vumo::test::X11Session;

QString trayFolder() {
    return qEnvironmentVariable("XDG_DATA_HOME") + "/Vumo/Tray";
}

// The names of the files the Tray holds, each in an item folder of its own.
QStringList trayFiles() {
    QStringList found;
    for (QDirIterator it(trayFolder(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QFileInfo file(it.next());
        if (file.dir() != QDir(trayFolder()) && file.fileName() != "thumb.png") {
            found << file.fileName();
        }
    }
    found.sort();
    return found;
}

// How many items the Tray holds: one folder each.
qsizetype trayItems() {
    return QDir(trayFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

bool isDark(QRgb pixel) {
    return qGray(pixel) < 0x30;
}

// How wide the notch's dark shape is on row `y`: from its leftmost to its rightmost dark pixel, the
// drawer's content in between whatever it draws, on the light ground beyond the click recorder's mark.
int darkWidth(const QImage& shot, int centre, int y) {
    int left = 100;
    while (left < centre && !isDark(shot.pixel(left, y))) {
        ++left;
    }
    int right = shot.width() - 100;
    while (right > centre && !isDark(shot.pixel(right, y))) {
        --right;
    }
    return right - left + 1;
}

// The widest run of light pixels through `x` on any row of the notch's top 140 rows: the lit lane
// under the pointer, which lies between dark lanes. A run wider than half the lanes' 704 points is the
// light ground beside or below a notch that has not opened its lanes yet, not a lane.
int litWidth(const QImage& shot, int x) {
    int widest = 0;
    for (int y = 2; y < 140; ++y) {
        if (qGray(shot.pixel(x, y)) < 0xA0) {
            continue;
        }
        int left = x;
        int right = x;
        while (left > 0 && qGray(shot.pixel(left - 1, y)) >= 0xA0) {
            --left;
        }
        while (right < shot.width() - 1 && qGray(shot.pixel(right + 1, y)) >= 0xA0) {
            ++right;
        }
        if (right - left + 1 <= 704 / 2) {
            widest = std::max(widest, right - left + 1);
        }
    }
    return widest;
}

class TrayAndRudaPanesOnX11 : public vumo::test::SettingsPaneOnX11 {
protected:
    void SetUp() override {
        // The light ground the black notch stands out on.
        session.startClickRecorder(0, 0, 1512, 982);
        ASSERT_TRUE(files.isValid());
    }

    void TearDown() override {
        source.stop();
        app.quit();
        QDir(trayFolder()).removeRecursively();
    }

    int columnLeft() const { return frame.x() + 230 + 28; }
    int columnRight() const { return columnLeft() + std::min(frame.width() - 230, 760) - 2 * 28; }

    std::optional<QPoint> find(const QString& phrase, const QString& shot) {
        std::optional<QPoint> at;
        waitUntil([&] {
            at = findPhrase(session.screenshot(shot), paneArea(), phrase);
            return at.has_value();
        });
        return at;
    }
    // The middle of the widget list's row `index`, measured from the pane's blurb under its header: the
    // rows' small titles do not read back reliably beside the preview's. Without a warning under the
    // preview the first row's middle lies 220 below the blurb's, and rows are 44 apart.
    std::optional<QPoint> widgetRow(int index, const QString& shot) {
        const QRect header(frame.x() + 230, frame.y(), frame.width() - 230, 160);
        std::optional<QPoint> blurb;
        waitUntil([&] {
            blurb = findPhrase(session.screenshot(shot), header, "Choose what lives in the drawer.");
            return blurb.has_value();
        });
        if (!blurb) {
            return std::nullopt;
        }
        return QPoint(columnLeft() + 100, blurb->y() + 220 + 44 * index);
    }
    // Scrolls the pane until the phrase shows, with the wheel over the pane.
    std::optional<QPoint> scrollTo(const QString& phrase, const QString& shot) {
        for (int turn = 0; turn < 30; ++turn) {
            // Clear of the window's lower edge, where the scroll veil lies.
            QRect upper = paneArea();
            upper.setBottom(frame.bottom() - 90);
            if (auto at = findPhrase(session.screenshot(shot), upper, phrase)) {
                return at;
            }
            session.run("/usr/bin/xdotool", {"mousemove", QString::number(paneArea().center().x()),
                                             QString::number(paneArea().center().y()), "click", "5"});
            QThread::msleep(400);
        }
        return find(phrase, shot);
    }
    // The switch at the trailing end of the row whose label lies at `label`.
    void clickSwitchBeside(QPoint label) { session.click(columnRight() - 12 - 17, label.y()); }

    QString sourceOutput() { return source.output(); }

    // Presses in the source's window and drags over the notch (which, without a compositing manager,
    // takes a drag only where it is drawn, so the pointer goes on once it has taken the drag) to (x, y),
    // where it rests with the button still down.
    void dragTo(int x, int y) {
        session.dragThrough(
            {100, 400}, {{app.centre(), 3}, {x, y}}, [&] { return sourceOutput().contains("dragging"); },
            [&] { return app.lastState() == "dropTarget"; });
    }

    // Drags the file over the notch and counts its lanes by the width of the lit second one, then
    // drops it on the shelf's lane.
    std::optional<int> lanesOfADrag(const QString& path, const QString& shot) {
        const int centre = app.centre();
        // Wherever the notch rests: an open drawer from the last drop goes first.
        waitUntil(
            [&] {
                if (app.lastState() == "open") {
                    session.run("/usr/bin/xdotool", {"key", "Escape"});
                }
                return app.lastState() != "open" && app.lastState() != "dropTarget";
            },
            30000);
        const auto entered = NotchApplication::countLogged("draggingEntered");
        source.start({"files", path});
        if (::testing::Test::HasFatalFailure()) {
            return std::nullopt;
        }
        // 120 left of the centre lies in the second of four, five or six lanes across 704 points.
        const int second = centre - 120;
        dragTo(second, 60);
        EXPECT_TRUE(waitUntil([&] { return NotchApplication::countLogged("draggingEntered") > entered; }))
            << NotchApplication::logText().toStdString();
        int lit = 0;
        const bool settled = waitUntil(
            [&] {
                const int now = litWidth(session.screenshot(shot), second);
                // Lit and at rest: two shots in a row agree.
                const bool still = now > 60 && std::abs(now - lit) <= 1;
                lit = now;
                return still;
            },
            30000);
        EXPECT_TRUE(settled) << "no lane lit under the pointer; last width " << lit << "\n"
                             << NotchApplication::logText().toStdString();
        // The lit lane is drawn 6 % larger than its share less a 3-point margin on each side.
        const double share = lit / 1.06 + 6;
        const int count = share > 0 ? static_cast<int>(std::lround(704 / share)) : 0;
        session.run("/usr/bin/xdotool", {"mousemove", QString::number(centre - 320), "61"});
        QThread::msleep(400);
        session.run("/usr/bin/xdotool", {"mouseup", "1"});
        EXPECT_TRUE(waitUntil([&] { return sourceOutput().contains("dropped"); }))
            << sourceOutput().toStdString();
        return count;
    }

    QTemporaryDir files;
    DragSourceApp source;
};

TEST_F(TrayAndRudaPanesOnX11, ALaneSwitchedOffIsGoneFromTheNextDrag) {
    const QString notes = files.filePath("notes.txt");
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept\n");
    }
    ASSERT_TRUE(launchOn("fileTray"));
    for (const char* phrase :
         {"When you drop a file on the notch", "When you drag an item off the shelf", "Keep at most"}) {
        EXPECT_TRUE(find(phrase, "file-tray-pane"))
            << phrase << ": " << readFolded(session.screenshot("file-tray-pane"), paneArea());
    }
    ASSERT_TRUE(waitUntil([] { return NotchApplication::logged("drag monitors installed"); }));

    const auto before = lanesOfADrag(notes, "file-tray-drag-all");
    ASSERT_TRUE(before);
    EXPECT_EQ(*before, 5) << "the shelf, zip, convert, rename and copy path for a text file";

    const auto zip = scrollTo("Zip", "file-tray-lanes");
    ASSERT_TRUE(zip) << readFolded(session.screenshot("file-tray-lanes"), paneArea());
    clickSwitchBeside(*zip);
    ASSERT_TRUE(waitUntil([] {
        const QJsonArray order = NotchApplication::savedSettings().value("pipelineOrder").toArray();
        return order.size() == 8 && !order.contains("zip");
    })) << NotchApplication::savedSettings()
               .value("pipelineOrder")
               .toVariant()
               .toStringList()
               .join(",")
               .toStdString();
    session.screenshot("file-tray-zip-off");

    const auto after = lanesOfADrag(notes, "file-tray-drag-without-zip");
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, *before - 1);
}

TEST_F(TrayAndRudaPanesOnX11, ALowerKeepAtMostEvictsTheOldestAtTheNextAdd) {
    QDir seeds(files.filePath("seeds"));
    ASSERT_TRUE(seeds.mkpath("."));
    for (int i = 1; i <= 7; ++i) {
        QFile file(seeds.filePath(QString("seed%1.txt").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("seed\n");
    }
    QProcessEnvironment seeding;
    seeding.insert("VUMO_SEED_TRAY", seeds.path());
    ASSERT_TRUE(launchOn("fileTray", {}, seeding));
    ASSERT_TRUE(waitUntil([] { return trayItems() >= 7; })) << trayFiles().join(",").toStdString();

    const auto keep = find("Keep at most", "file-tray-keep");
    ASSERT_TRUE(keep) << readFolded(session.screenshot("file-tray-keep"), paneArea());
    // The slider's track lies under its label; its far left is 5.
    session.click(columnLeft() + 14, keep->y() + 24);
    ASSERT_TRUE(waitUntil([] {
        return NotchApplication::savedSettings().value("trayMaxItems").toDouble() == 5;
    })) << NotchApplication::savedSettings().value("trayMaxItems").toDouble();
    EXPECT_TRUE(find("5 files", "file-tray-keep-5"));

    // The next file brought in leaves the newest five.
    const QString latest = files.filePath("latest.txt");
    {
        QFile file(latest);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("latest\n");
    }
    app.quit();
    QProcessEnvironment adding;
    adding.insert("VUMO_SEED_TRAY", latest);
    ASSERT_TRUE(app.start(adding));
    EXPECT_TRUE(waitUntil([] { return trayItems() == 5 && trayFiles().contains("latest.txt"); }))
        << trayFiles().join(",").toStdString();
}

TEST_F(TrayAndRudaPanesOnX11, SwitchingWideningAndMovingRepackTheOpenDesk) {
    QProcessEnvironment open;
    // The Desk opens at launch and stays open while the settings window is clicked.
    open.insert("VUMO_OPEN", "1");
    open.insert("VUMO_DEMO", "1");
    ASSERT_TRUE(launchOn(
        "ruda",
        R"("enabledWidgets": ["media", "weather", "pomodoro"], )"
        R"("widgetOrder": ["media", "weather", "pomodoro"], "widgetCells": {"media": 4, "pomodoro": 6})",
        open));
    ASSERT_TRUE(waitUntil([&] { return app.lastState() == "open"; }, 20000)) << app.lastState().toStdString();
    const int centre = app.centre();
    // A row through the drawer's body, below its header.
    const int probeY = 60;
    int width = 0;
    // The drawn width once the drawer has come to rest: two shots in a row agree with each other and
    // with the width the application last traced, whose canvas holds a 12-point margin either side of
    // the body. A loaded machine can hold the drawer still in the middle of its animation for longer
    // than two shots take.
    const auto settledWidth = [&](const QString& shot, auto accept) {
        int last = -1;
        waitUntil(
            [&] {
                width = darkWidth(session.screenshot(shot), centre, probeY);
                const bool atRest = std::abs(width + 24 - app.lastTracedWidth()) <= 1;
                const bool settled = width == last && atRest && accept(width);
                last = width;
                return settled;
            },
            20000);
        return width;
    };
    const int three = settledWidth("desk-open", [](int w) { return w > 300; });

    // Weather off: the drawer narrows by its three cells and a gap.
    const auto weather = widgetRow(1, "desk-pane");
    ASSERT_TRUE(weather) << readFolded(session.screenshot("desk-pane"), paneArea());
    clickSwitchBeside(*weather);
    ASSERT_TRUE(waitUntil([] {
        return !NotchApplication::savedSettings().value("enabledWidgets").toArray().contains("weather");
    }));
    const int two = settledWidth("desk-weather-off", [&](int w) { return w < three; });
    EXPECT_NEAR(three - two, 3 * 54 + 22, 8);
    EXPECT_EQ(app.lastState(), "open");

    // Pomodoro above the media player, two rows up past the switched-off weather: the same width,
    // packed in the other order.
    const QImage beforeMove = session.screenshot("desk-before-move");
    const auto order = [] {
        return NotchApplication::savedSettings().value("widgetOrder").toVariant().toStringList();
    };
    for (int step = 1; step <= 2; ++step) {
        const auto pomodoro = widgetRow(3 - step, "desk-pomodoro");
        ASSERT_TRUE(pomodoro) << readFolded(session.screenshot("desk-pomodoro"), paneArea());
        // The up arrow sits at the row's leading edge, 6 above its middle.
        session.click(columnLeft() + 12 + 7, pomodoro->y() - 6);
        ASSERT_TRUE(waitUntil([&] { return order().indexOf("pomodoro") == 2 - step; }))
            << order().join(",").toStdString();
    }
    // The first widget's place reads differently.
    const QRect left(centre - two / 2 + 20, 40, two / 2 - 40, 100);
    EXPECT_TRUE(waitUntil([&] {
        const QImage now = session.screenshot("desk-moved");
        int changed = 0;
        for (int y = left.top(); y < left.bottom(); y += 2) {
            for (int x = left.left(); x < left.right(); x += 2) {
                changed += qGray(now.pixel(x, y)) / 32 != qGray(beforeMove.pixel(x, y)) / 32;
            }
        }
        return changed > 200;
    }));
    EXPECT_EQ(settledWidth("desk-moved-width", [](int) { return true; }), two);

    // The media player from four cells to eight: the drawer widens by four.
    const auto width4 = scrollTo("Width", "desk-width");
    ASSERT_TRUE(width4) << readFolded(session.screenshot("desk-width"), paneArea());
    session.click(columnRight() - 14, width4->y() + 24);
    ASSERT_TRUE(waitUntil([] {
        return NotchApplication::savedSettings().value("widgetCells").toObject().value("media").toInt() == 8;
    })) << QJsonDocument(NotchApplication::savedSettings()).toJson().toStdString();
    const int wide = settledWidth("desk-media-wide", [&](int w) { return w > two; });
    EXPECT_NEAR(wide - two, 4 * 54, 8);
    EXPECT_EQ(app.lastState(), "open");
}

} // namespace
