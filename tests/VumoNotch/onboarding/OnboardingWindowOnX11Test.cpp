// The VumoNotch executable's onboarding window on a private X display: it comes by itself at the
// first launch, fixed and centred; going through its steps and pressing Return on the last finishes
// it for good, which the settings file and the next launch show.

#include "support/DBusMock.h"
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using vumo::test::DBusMock;
using vumo::test::NotchApplication;
using vumo::test::runTool;
using vumo::test::ToolResult;
using vumo::test::waitUntil;
using vumo::test::X11Session;

namespace {

class OnboardingWindowOnX11 : public ::testing::Test {
protected:
    // Starts VumoNotch over a settings file holding exactly `settings`.
    void launch(const QByteArray& settings, const QString& startStep = {}) {
        ASSERT_NO_FATAL_FAILURE(NotchApplication::writeSettingsFile(settings));
        relaunch(startStep);
    }

    // Starts VumoNotch over the settings as they are and waits until its notch is on screen.
    void relaunch(const QString& startStep = {}) {
        QProcessEnvironment extra;
        if (!startStep.isEmpty()) {
            extra.insert("VUMO_ONBOARDING", startStep);
        }
        ASSERT_TRUE(app.start(extra));
    }

    void quit() { app.quit(); }
    QString output() { return app.output(); }

    // The application's visible window of the onboarding's size, with its place on screen.
    std::optional<std::pair<QString, QRect>> onboardingWindow() {
        QProcess search;
        search.start("/usr/bin/xdotool", {"search", "--onlyvisible", "--class", "VumoNotch"});
        search.waitForFinished(5000);
        for (const QString& id :
             QString::fromUtf8(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
            const ToolResult info = runTool(QStringLiteral("/usr/bin/xwininfo"), {"-id", id});
            if (!info.succeeded()) {
                continue; // hidden meanwhile
            }
            if (const QRect frame = geometryIn(info.output); frame.size() == QSize(700, 620)) {
                return std::pair{id, frame};
            }
        }
        return std::nullopt;
    }

    QRect geometry(const QStringList& which) { return geometryIn(session.run("/usr/bin/xwininfo", which)); }
    // The place and size in what xwininfo printed.
    static QRect geometryIn(const QString& info) {
        const auto number = [&](const char* label) {
            const QRegularExpression line(QString(label) + R"(:\s+(-?\d+))");
            return line.match(info).captured(1).toInt();
        };
        return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                number("Height")};
    }

    static QJsonObject savedSettings() { return NotchApplication::savedSettings(); }

    X11Session session;
    NotchApplication app;
};

TEST_F(OnboardingWindowOnX11, FirstLaunchOpensItCentredAndFinishingItKeepsItAwayFromTheNextLaunch) {
    ASSERT_NO_FATAL_FAILURE(launch("{}"));
    std::optional<std::pair<QString, QRect>> window;
    ASSERT_TRUE(waitUntil([&] { return (window = onboardingWindow()).has_value(); }))
        << output().toStdString();
    const QRect screen = geometry({"-root"});
    EXPECT_LE(std::abs(window->second.center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(window->second.center().y() - screen.center().y()), 1);

    // Continue through the four steps, to the right of the footer, then Return on the last.
    const QPoint primary = window->second.topLeft() + QPoint(630, 584);
    for (int step = 0; step < 4; ++step) {
        session.click(primary.x(), primary.y());
        QTest::qWait(150); // a click is handled between X events; let it land before the next
    }
    EXPECT_FALSE(savedSettings().value("hasCompletedOnboarding").toBool());
    session.run("/usr/bin/xdotool", {"key", "--window", window->first, "Return"});
    ASSERT_TRUE(waitUntil([&] { return savedSettings().value("hasCompletedOnboarding").toBool(); }))
        << output().toStdString();
    EXPECT_TRUE(waitUntil([&] { return !onboardingWindow().has_value(); }));

    quit();
    ASSERT_NO_FATAL_FAILURE(relaunch());
    // Onboarding would come 0.8 s after launch; give it well over that.
    QTest::qWait(2500);
    EXPECT_FALSE(onboardingWindow().has_value());
}

// The onboarding window takes the application's keys as its other windows do.
TEST_F(OnboardingWindowOnX11, CtrlHHidesItAndCtrlQQuitsFromIt) {
    ASSERT_NO_FATAL_FAILURE(launch("{}"));
    std::optional<std::pair<QString, QRect>> window;
    ASSERT_TRUE(waitUntil([&] { return (window = onboardingWindow()).has_value(); }))
        << output().toStdString();
    session.click(window->second.x() + 350, window->second.y() + 300);
    session.run("/usr/bin/xdotool", {"key", "ctrl+h"});
    EXPECT_TRUE(waitUntil([&] { return !onboardingWindow().has_value(); })) << "Ctrl+H hides the window";
    EXPECT_EQ(app.process().state(), QProcess::Running);

    quit();
    ASSERT_NO_FATAL_FAILURE(relaunch());
    ASSERT_TRUE(waitUntil([&] { return (window = onboardingWindow()).has_value(); }))
        << output().toStdString();
    session.click(window->second.x() + 350, window->second.y() + 300);
    session.run("/usr/bin/xdotool", {"key", "ctrl+q"});
    EXPECT_TRUE(app.process().waitForFinished(5000)) << "Ctrl+Q quits";
    EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit);
}

// The permissions step with no BlueZ on the system bus: asking for Bluetooth gets no answer, so the
// help box comes once the request gives up; with BlueZ started meanwhile, asking again turns it on.
TEST_F(OnboardingWindowOnX11, ABluetoothRequestNobodyAnswersBringsTheHelpAndBlueZLaterTurnsTheRowOn) {
    ASSERT_NO_FATAL_FAILURE(launch("{}", "3"));
    std::optional<std::pair<QString, QRect>> window;
    ASSERT_TRUE(waitUntil([&] { return (window = onboardingWindow()).has_value(); }))
        << output().toStdString();
    const QPoint page = window->second.topLeft();
    // The second row, Bluetooth's: its texts, and its right end with the button or the state. Below the
    // rows the help comes.
    const QRect bluetoothRow(page + QPoint(48, 222), QSize(604, 64));
    const QRect rowTexts(bluetoothRow.topLeft(), QSize(460, 64));
    const QRect rowEnd(bluetoothRow.topLeft() + QPoint(460, 0), QSize(144, 64));
    const QRect belowRows(page + QPoint(48, 290), QSize(604, 240));
    const auto read = [&](const QString& shot, const QRect& area) {
        return vumo::test::foldedText(vumo::test::ocrText(session.screenshot(shot), area));
    };
    // The row's light button, wherever its text puts it.
    const auto rowButton = [&]() -> std::optional<QPoint> {
        const QImage shot = session.screenshot("onboarding-permissions");
        QRect lit;
        for (int y = bluetoothRow.top(); y <= bluetoothRow.bottom(); ++y) {
            for (int x = rowEnd.left(); x <= rowEnd.right(); ++x) {
                if (qGray(shot.pixel(x, y)) > 200) {
                    lit |= QRect(x, y, 1, 1);
                }
            }
        }
        return lit.width() > 20 ? std::optional(lit.center()) : std::nullopt;
    };
    std::optional<QPoint> button;
    ASSERT_TRUE(waitUntil([&] { return (button = rowButton()).has_value(); }));
    ASSERT_TRUE(read("onboarding-bluetooth-row", rowTexts).contains("bluetooth"));

    session.click(button->x(), button->y());
    QString text;
    EXPECT_TRUE(waitUntil([&] {
        return (text = read("onboarding-stuck", belowRows)).contains("didn't take");
    })) << text.toStdString();

    QString error;
    const auto bluez = DBusMock::startTemplate("bluez5", DBusMock::Bus::system, "org.bluez", {}, &error);
    ASSERT_TRUE(bluez) << error.toStdString();
    ASSERT_EQ(bluez->call("/", "org.bluez.Mock", "AddAdapter", {QString("hci0"), QString("laptop")}).type(),
              QDBusMessage::ReplyMessage);
    session.click(button->x(), button->y());
    // The button gives way to the state.
    EXPECT_TRUE(waitUntil([&] {
        text = read("onboarding-bluetooth-on", rowEnd);
        return !rowButton() && text.contains("on");
    })) << text.toStdString();
}

} // namespace
