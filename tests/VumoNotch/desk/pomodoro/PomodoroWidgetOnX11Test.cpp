// The pomodoro widget of the real executable, alone on its Desk: "Start focus" runs the buddy's
// clock, the first button pauses it and the last stops it, each read back from the screen.
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QImage>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdlib>

using vumo::test::NotchApplication;
using vumo::test::waitUntil;
using vumo::test::X11Session;

namespace {

// The accent fill of the filled buttons, #EDE6DA; the time's lighter stone differs in blue.
bool accent(QRgb pixel) {
    return std::abs(qRed(pixel) - 0xED) <= 3 && std::abs(qGreen(pixel) - 0xE6) <= 3 &&
           std::abs(qBlue(pixel) - 0xDA) <= 3;
}

// The widest run of accent on any line of `area`, grown down over the lines where it continues: the
// filled button.
QRect filledButton(const QImage& shot, const QRect& area) {
    QRect widest;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            int end = x;
            while (end <= area.right() && accent(shot.pixel(end, y))) {
                ++end;
            }
            if (end - x > widest.width()) {
                widest = QRect(x, y, end - x, 1);
            }
            x = end;
        }
    }
    if (widest.isEmpty()) {
        return widest;
    }
    int bottom = widest.top();
    while (bottom < area.bottom() && accent(shot.pixel(widest.center().x(), bottom + 1))) {
        ++bottom;
    }
    int top = widest.top();
    while (top > area.top() && accent(shot.pixel(widest.center().x(), top - 1))) {
        --top;
    }
    return QRect(widest.left(), top, widest.width(), bottom - top + 1);
}

// The letters and digits read in `area`, in lower case: tesseract's reading of a colon or a middle
// dot varies.
QString letters(const QImage& shot, const QRect& area) {
    QString kept;
    for (const QChar c : vumo::test::foldedText(vumo::test::ocrText(shot, area))) {
        if (c.isLetterOrNumber()) {
            kept += c;
        }
    }
    return kept;
}

class PomodoroWidgetOnX11 : public ::testing::Test {
protected:
    // Waits until the widget reads as `wanted` says, keeping the last reading of its time and caption
    // and the filled button it shows.
    bool shows(const char* shotName, const std::function<bool()>& wanted, int timeoutMs = 15000) {
        return waitUntil(
            [&] {
                const QImage shot = session.screenshot(QString::fromLatin1(shotName));
                button = filledButton(shot, drawer);
                if (button.isEmpty() || button.width() < 2 * button.height()) {
                    return false; // not drawn yet
                }
                // The time and below it the caption, beside the ring at the widget's top left; read apart,
                // since the dim caption fades against a bright time.
                const int left = (start.isEmpty() ? button.left() : start.left()) + 38;
                text = letters(shot, QRect(left, drawer.top(), 220, 28)) +
                       letters(shot, QRect(left, drawer.top() + 28, 220, 18));
                buttonText = letters(shot, button.adjusted(button.height(), 0, -button.height(), 0));
                return wanted();
            },
            timeoutMs);
    }

    X11Session session;
    NotchApplication app;
    QRect drawer;
    QString text;
    QRect button;
    QString buttonText;
    // The "Start focus" button as first found: it spans the widget.
    QRect start;
};

TEST_F(PomodoroWidgetOnX11, StartFocusRunsTheClockPauseHoldsItAndStopReturnsToStart) {
    QProcessEnvironment open;
    open.insert("VUMO_OPEN", "ruda");
    ASSERT_TRUE(app.launch(R"("enabledWidgets": ["pomodoro"], "widgetOrder": ["pomodoro"])", open));
    drawer = QRect(app.centre() - 270, 30, 540, 150);

    ASSERT_TRUE(shows("pomodoro-idle",
                      [&] { return text == "250025minfocus5minbreak" && buttonText == "startfocus"; }))
        << text.toStdString() << " / " << buttonText.toStdString();
    start = button;

    session.click(start.center().x(), start.center().y());
    // A running block: its number in the set and a time just under the full 25 minutes.
    const QRegularExpression running(QStringLiteral("^(2500|24[0-5][0-9])block1of4$"));
    ASSERT_TRUE(shows("pomodoro-running", [&] {
        return text.contains(running) && button.width() < start.width() / 2;
    })) << text.toStdString();
    EXPECT_LT(button.left(), start.center().x()) << "the filled pause button leads the row";

    session.click(button.center().x(), button.center().y());
    ASSERT_TRUE(shows("pomodoro-paused", [&] { return text.endsWith("focuspaused"); })) << text.toStdString();
    // Paused, the time stands still: a running one would change within these seconds.
    const QString frozen = text;
    ASSERT_FALSE(shows(
        "pomodoro-still-paused", [&] { return text != frozen; }, 2500))
        << text.toStdString();

    // The stop button closes the row at the right.
    session.click(start.right() - start.width() / 6, start.center().y());
    EXPECT_TRUE(shows("pomodoro-stopped",
                      [&] {
                          return text == "250025minfocus5minbreak" && buttonText == "startfocus" &&
                                 std::abs(button.width() - start.width()) <= 2;
                      }))
        << text.toStdString() << " / " << buttonText.toStdString();
    EXPECT_FALSE(app.output().contains("PomodoroWidget.qml")) << app.output().toStdString();
}

} // namespace
