// The timer widget of the real executable, alone on its Desk: a preset and "Start" give a row that
// counts down on screen, its menu's "Remove" brings the picker back, and a timer started on one
// screen's notch shows on the other's.
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

using vumo::test::NotchApplication;
using vumo::test::waitUntil;
using vumo::test::X11Session;

namespace {

constexpr QRgb accent = 0xEDE6DA; // the selected chip and "Start"
constexpr QRgb chipFill = 0x221F1D;
constexpr QRgb rowFill = 0x131110;

bool is(QRgb pixel, QRgb colour, int tolerance = 3) {
    return std::abs(qRed(pixel) - qRed(colour)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
}

// The bounds of each run of columns in `area` that hold the colour, left to right.
std::vector<QRect> blobs(const QImage& shot, const QRect& area, QRgb colour) {
    std::vector<QRect> found;
    int lastColumn = -10;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (!is(shot.pixel(x, y), colour)) {
                continue;
            }
            const QRect pixel(x, y, 1, 1);
            if (x - lastColumn > 3 || found.empty()) {
                found.push_back(pixel);
            } else {
                found.back() = found.back().united(pixel);
            }
            lastColumn = x;
        }
    }
    return found;
}

// The digits of a time text as read: "1:00" reads "100". A lone leading zero tends to read as the
// letter.
QString digitsOf(QString text) {
    text.replace(QLatin1Char('O'), QLatin1Char('0')).replace(QLatin1Char('o'), QLatin1Char('0'));
    text.removeIf([](QChar c) { return !c.isDigit(); });
    return text;
}

// The seconds the digits of an "m:ss" text stand for; none when they read as no such time.
std::optional<int> secondsIn(const QString& digits) {
    if (digits.size() < 3 || digits.size() > 4 || digits.right(2).toInt() > 59) {
        return std::nullopt;
    }
    return digits.left(digits.size() - 2).toInt() * 60 + digits.right(2).toInt();
}

class TimerWidgetOnX11 : public ::testing::Test {
protected:
    void TearDown() override {
        app.quit();
        if (split) {
            session.run("/usr/bin/xrandr", {"--delmonitor", "right"});
        }
    }

    void launch() { ASSERT_TRUE(app.launch(R"("enabledWidgets": ["timer"], "widgetOrder": ["timer"])")); }
    // The open drawer of the notch at `centre`, below its header.
    QRect drawer(int centre) const {
        return QRect(centre - 280, 40, 560, 150).intersected(QRect(0, 0, 1512, 982));
    }
    void open(int centre) {
        session.click(centre, 4);
        ASSERT_TRUE(waitUntil([&] { return app.lastState() == "open"; })) << app.lastState().toStdString();
    }
    // The selected chip and "Start", once the picker shows.
    std::vector<QRect> pickerCapsules(int centre, const char* shotName) {
        std::vector<QRect> capsules;
        waitUntil([&] {
            capsules = blobs(session.screenshot(shotName), drawer(centre), accent);
            return capsules.size() == 2;
        });
        return capsules;
    }
    // The countdown rows' fills, top to bottom.
    std::vector<QRect> rows(const QImage& shot, int centre) {
        std::vector<QRect> found;
        const QRect area = drawer(centre);
        // Down the middle of the drawer: the rows span the widget's width.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            int left = -1;
            int right = -1;
            for (int x = area.left(); x <= area.right(); ++x) {
                if (is(shot.pixel(x, y), rowFill, 2)) {
                    left = left < 0 ? x : left;
                    right = x;
                }
            }
            if (right - left < 80) {
                continue;
            }
            const QRect line(left, y, right - left + 1, 1);
            if (!found.empty() && y - found.back().bottom() <= 2) {
                found.back() = found.back().united(line);
            } else {
                found.push_back(line);
            }
        }
        // The drawer's rounded lower edge has lines of the same shade, never as tall as a row.
        found.erase(
            std::remove_if(found.begin(), found.end(), [](const QRect& r) { return r.height() < 12; }),
            found.end());
        return found;
    }
    // Where a row's time text may begin: a few columns of bare fill after the ring. Measured, not
    // assumed, since the edge of a screen may cut a row short.
    static int textLeft(const QImage& shot, const QRect& row) {
        bool seenRing = false;
        int gap = 0;
        for (int x = row.left(); x < row.right(); ++x) {
            bool bare = true;
            for (int y = row.top() + 3; y <= row.bottom() - 3 && bare; ++y) {
                bare = is(shot.pixel(x, y), rowFill, 6);
            }
            if (!bare) {
                seenRing = true;
                gap = 0;
            } else if (seenRing && ++gap == 3) {
                return x - 1;
            }
        }
        return row.left();
    }
    // The only row's fill; none unless exactly one row shows.
    std::optional<QRect> onlyRow(const QImage& shot, int centre) {
        const std::vector<QRect> found = rows(shot, centre);
        return found.size() == 1 ? std::optional(found[0]) : std::nullopt;
    }
    // The digits of the only row's time text.
    std::optional<QString> rowDigits(const char* shotName, int centre) {
        const QImage shot = session.screenshot(shotName);
        const std::optional<QRect> row = onlyRow(shot, centre);
        if (!row) {
            return std::nullopt;
        }
        // From the gap after the ring to the middle of the row, short of the button.
        const QRect text(textLeft(shot, *row), row->top(), row->width() / 2, row->height());
        return digitsOf(vumo::test::ocrText(shot, text));
    }
    // The only row's time left, once it reads between `low` and `high` seconds.
    std::optional<int> rowSecondsWithin(const char* shotName, int centre, int low, int high) {
        std::optional<int> read;
        waitUntil([&] {
            const std::optional<QString> digits = rowDigits(shotName, centre);
            read = digits ? secondsIn(*digits) : std::nullopt;
            return read && *read >= low && *read <= high;
        });
        return read;
    }
    // The centre of every notch window the X server shows now, left to right.
    std::vector<int> windowCentres() { return session.windowCentres(QStringLiteral("VumoNotch")); }
    void chooseFromMenu(QPoint at) {
        session.run("/usr/bin/xdotool",
                    {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "3"});
        QThread::msleep(600);
        session.run("/usr/bin/xdotool", {"key", "Down"});
        session.run("/usr/bin/xdotool", {"key", "Return"});
    }

    X11Session session;
    NotchApplication app;
    bool split = false;
};

TEST_F(TimerWidgetOnX11, APresetAndStartCountDownOnScreenAndRemoveBringsThePickerBack) {
    ASSERT_NO_FATAL_FAILURE(launch());
    const int centre = app.centre();
    ASSERT_NO_FATAL_FAILURE(open(centre));

    std::vector<QRect> capsules = pickerCapsules(centre, "timer-picker");
    ASSERT_EQ(capsules.size(), 2u) << "the lit 5m chip and Start";
    const QRect fiveMinutes = capsules[0];
    const QRect start = capsules[1];
    // The 1m chip: the next chip fill left of the lit one, on its line.
    const QImage shot = session.screenshot("timer-picker-chips");
    int x = fiveMinutes.left() - 1;
    // Along the chip's upper part, above its text.
    const int line = fiveMinutes.top() + 2;
    while (x > 0 && !is(shot.pixel(x, line), chipFill)) {
        --x;
    }
    const int right = x;
    while (x > 0 && is(shot.pixel(x, line), chipFill)) {
        --x;
    }
    ASSERT_GT(right - x, 10) << "no chip left of the lit one";
    session.click((x + right) / 2, fiveMinutes.center().y());
    ASSERT_TRUE(waitUntil([&] {
        capsules = blobs(session.screenshot("timer-picker-one-minute"), drawer(centre), accent);
        return capsules.size() == 2 && capsules[0].right() < fiveMinutes.left();
    })) << "the 1m chip lights up";

    session.click(start.center().x(), start.center().y());
    const std::optional<int> first = rowSecondsWithin("timer-row-first", centre, 50, 60);
    ASSERT_TRUE(first.has_value());
    ASSERT_GE(*first, 50) << "a one-minute countdown";
    ASSERT_LE(*first, 60);
    QThread::msleep(2100);
    const std::optional<int> second = rowSecondsWithin("timer-row-second", centre, *first - 6, *first - 1);
    ASSERT_TRUE(second.has_value());
    EXPECT_LT(*second, *first) << "counts down";
    EXPECT_GE(*second, *first - 6);

    const std::vector<QRect> listed = rows(session.screenshot("timer-row-menu"), centre);
    ASSERT_EQ(listed.size(), 1u);
    chooseFromMenu(listed[0].center());
    capsules = pickerCapsules(centre, "timer-picker-again");
    ASSERT_EQ(capsules.size(), 2u);
    EXPECT_LT(capsules[0].right(), fiveMinutes.left()) << "the picker keeps the choice of 1m";
}

TEST_F(TimerWidgetOnX11, ATimerStartedOnOneScreensNotchShowsOnTheOthers) {
    ASSERT_NO_FATAL_FAILURE(launch());
    // A second monitor on the right part of the screen gets a notch of its own.
    session.run("/usr/bin/xrandr", {"--setmonitor", "right", "500/130x982/260+1012+0", "none"});
    split = true;
    std::vector<int> centres;
    ASSERT_TRUE(waitUntil([&] {
        centres = windowCentres();
        return centres.size() == 2;
    })) << centres.size();
    const int main = centres[0];
    const int side = centres[1];
    EXPECT_NEAR(side, 1012 + 250, 1);

    ASSERT_NO_FATAL_FAILURE(open(main));
    const std::vector<QRect> capsules = pickerCapsules(main, "timer-two-screens-picker");
    ASSERT_EQ(capsules.size(), 2u);
    session.click(capsules[1].center().x(), capsules[1].center().y());
    ASSERT_TRUE(rowSecondsWithin("timer-two-screens-main", main, 240, 300).has_value());
    // Paused, so that both notches show one unchanging time.
    std::optional<QRect> row = onlyRow(session.screenshot("timer-two-screens-running"), main);
    ASSERT_TRUE(row.has_value());
    session.click(row->right() - 12, row->center().y());
    QThread::msleep(1200);
    const std::optional<QString> paused = rowDigits("timer-two-screens-paused", main);
    ASSERT_TRUE(paused.has_value());
    ASSERT_TRUE(secondsIn(*paused).has_value()) << paused->toStdString();
    EXPECT_EQ(rowDigits("timer-two-screens-still", main), paused) << "paused";

    // A click elsewhere closes the first drawer, so that only the other one shows.
    session.click(200, 700);
    ASSERT_TRUE(waitUntil([&] { return app.lastState() == "closed"; })) << app.lastState().toStdString();
    ASSERT_NO_FATAL_FAILURE(open(side));
    std::optional<QString> shown;
    EXPECT_TRUE(waitUntil([&] {
        shown = rowDigits("timer-two-screens-side", side);
        return shown == paused;
    })) << (shown ? shown->toStdString() : "no single row")
        << " on the other notch, " << paused->toStdString() << " on the first";
}

} // namespace
