// The Sound and Display panes of the real executable, opened by the developer's switch on a private X
// server with a private sound server: what each control stores in the settings file, and what the
// volume pill on the notch then shows when the volume changes (read from the screen and the log).
#include "SettingsWindowOnScreen.h"
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

using vumo::test::findPhrase;
using vumo::test::NotchApplication;
using vumo::test::SettingsWindowOnScreen;
using vumo::test::waitUntil;
using vumo::test::X11Session;

// The level bar of the pill hanging at the notch's centre: the longest row of drawn pixels.
struct BarOnScreen {
    int y = 0;
    int left = 0;
    int length = 0;
    int lit = 0;
    int brightness = 0; // the sum of the row's grey levels
    double level() const { return static_cast<double>(lit) / length; }
};

// Anything brighter than the black notch is part of the bar's row; its level is the light part.
bool isDrawn(QRgb p) {
    return qGray(p) > 0x20;
}
bool isLevel(QRgb p) {
    return qGray(p) > 0x80;
}

std::optional<BarOnScreen> barOf(const QImage& shot, int centre) {
    BarOnScreen best;
    const int left = std::max(0, centre - 300);
    const int right = std::min(shot.width(), centre + 300);
    for (int y = 2; y < 40; ++y) {
        BarOnScreen run{y, 0, 0, 0, 0};
        for (int x = left; x < right; ++x) {
            const QRgb p = shot.pixel(x, y);
            if (isDrawn(p)) {
                if (run.length == 0) {
                    run.left = x;
                }
                ++run.length;
                run.lit += isLevel(p) ? 1 : 0;
                run.brightness += qGray(p);
                continue;
            }
            // A run with the black pill on both sides: what crosses the whole strip (a window's title
            // bar below the pill) is no bar. The longest, on the row through the bar's middle, not an
            // edge drawn fainter.
            if (run.length > 0 && run.left > left &&
                (run.length > best.length ||
                 (run.length == best.length && run.brightness > best.brightness))) {
                best = run;
            }
            run = {y, 0, 0, 0, 0};
        }
    }
    if (best.length < 60) {
        return std::nullopt;
    }
    return best;
}

class LevelPillPanesOnPulse : public ::testing::Test {
protected:
    // Starts the application on `pane` with long pills and waits for its settings window, which is
    // moved and enlarged so that the whole pane shows below the notch.
    void launch(const char* pane) {
        QProcessEnvironment environment;
        environment.insert("VUMO_SETTINGS", pane);
        ASSERT_TRUE(app.launch(R"("soundDuration": 10.0)", environment));
        ASSERT_TRUE(waitUntil([] { return NotchApplication::logged("event tap start("); }));
        const auto shown = SettingsWindowOnScreen::one(session);
        ASSERT_TRUE(shown) << app.output().toStdString();
        // Moved once it has drawn, and drawn again at its new size: its sidebar reaches its bottom.
        ASSERT_TRUE(sidebarDrawn(shown->content, "level-pane-opened"));
        session.run("/usr/bin/xdotool", {"windowmove", shown->id, "346", "45"});
        session.run("/usr/bin/xdotool", {"windowsize", shown->id, "820", "930"});
        window = QRect(346, 45, 820, 930);
        ASSERT_TRUE(waitUntil([&] {
            const auto windows = SettingsWindowOnScreen::shown(session);
            return windows.size() == 1 && windows.front().content == window;
        }));
        ASSERT_TRUE(sidebarDrawn(window, "level-pane-enlarged"));
    }

    bool sidebarDrawn(const QRect& frame, const QString& name) {
        return waitUntil([&] {
            const QRgb p = session.screenshot(name).pixel(frame.x() + 100, frame.bottom() - 10);
            return std::abs(qRed(p) - 0x13) < 4 && std::abs(qGreen(p) - 0x11) < 4 &&
                   std::abs(qBlue(p) - 0x10) < 4;
        });
    }

    // The pane's column, right of the sidebar.
    QRect column() const { return {window.x() + 230, window.y(), 590, window.height()}; }
    // Where a phrase of the pane is drawn; fails the test when it is not.
    QPoint phrase(const QString& text) {
        std::optional<QPoint> at;
        waitUntil([&] {
            at = findPhrase(session.screenshot("level-pane"), column(), text);
            return at.has_value();
        });
        EXPECT_TRUE(at) << text.toStdString() << " is not in the pane";
        return at.value_or(QPoint());
    }
    // The switch at the end of the row labelled `label`.
    void clickSwitch(const QString& label) { session.click(window.x() + 763, phrase(label).y()); }
    // The pill's own switch, on the row above "Duration" (the pane's title reads the same as its label).
    void clickActivitySwitch() { session.click(window.x() + 763, phrase("Duration").y() - 38); }
    // Tile `index` (of three) of the picker captioned `caption`: its drawing, under the caption. Found
    // from the caption, as a greyed tile's small title does not read back.
    void clickTile(const QString& caption, int index) {
        const int tileWidth = (534 - 2 * 12 - 2 * 8) / 3;
        session.click(window.x() + 258 + 12 + index * (tileWidth + 8) + tileWidth / 2,
                      phrase(caption).y() + 32);
    }
    static QJsonValue saved(const char* key) { return NotchApplication::savedSettings().value(key); }
    static bool waitSaved(const char* key, const QJsonValue& value) {
        return waitUntil([&] { return saved(key) == value; });
    }

    QString pactl(const QStringList& arguments) { return session.run("/usr/bin/pactl", arguments); }
    int volumePercent() {
        static const QRegularExpression percent(R"((\d+)%)");
        return percent.match(pactl({"get-sink-volume", "@DEFAULT_SINK@"})).captured(1).toInt();
    }
    void setVolume(int percent) {
        pactl({"set-sink-volume", "@DEFAULT_SINK@", QString::number(percent) + "%"});
    }

    // Sets the volume and waits until the pill shows a bar that has come to rest at that level: the same
    // in two screenshots running. The bar, with the later screenshot in `shot`.
    std::optional<BarOnScreen> pillAt(int percent, const QString& name) {
        setVolume(percent);
        std::optional<BarOnScreen> bar;
        std::optional<BarOnScreen> before;
        const bool resting = waitUntil([&] {
            before = bar;
            shot = session.screenshot(name);
            bar = barOf(shot, app.centre());
            return bar && before && bar->lit == before->lit && bar->length == before->length &&
                   std::abs(bar->level() - percent / 100.0) < 0.05;
        });
        return resting ? bar : std::nullopt;
    }
    QImage pillShot(const QString& name) { return session.screenshot(name); }
    // The pill's left half (glyph and title) and right half (the accessory).
    QRect leftHalf() { return {app.centre() - 300, 0, 300, 40}; }
    QRect rightHalf() { return {app.centre(), 0, 300, 40}; }

    X11Session session;
    NotchApplication app;
    QRect window;
    QImage shot; // the latest screenshot pillAt() took
};

TEST_F(LevelPillPanesOnPulse, TheSoundPanesControlsChangeTheVolumePillAtOnce) {
    ASSERT_NO_FATAL_FAILURE(launch("sound"));
    const QImage pane = session.screenshot("sound-pane");
    for (const char* text :
         {"Bar", "Speed", "Show percentage", "Hide device name", "Replace the system HUD"}) {
        EXPECT_TRUE(findPhrase(pane, column(), text)) << text;
    }

    // White, the default: a light level, and the output's name.
    auto bar = pillAt(60, "sound-white");
    ASSERT_TRUE(bar) << NotchApplication::logText().toStdString();
    const QRgb white = shot.pixel(bar->left + 4, bar->y);
    EXPECT_TRUE(findPhrase(shot, leftHalf(), "NullA"));

    // Accent: the warmer accent; decibel: darker towards its start.
    clickTile("Bar", 1);
    ASSERT_TRUE(waitSaved("soundBarStyle", "accent"));
    bar = pillAt(70, "sound-accent");
    ASSERT_TRUE(bar);
    const QRgb accent = shot.pixel(bar->left + 4, bar->y);
    EXPECT_GE(qBlue(white) - qBlue(accent), 5) << std::hex << white << " " << accent;
    clickTile("Bar", 2);
    ASSERT_TRUE(waitSaved("soundBarStyle", "decibel"));
    bar = pillAt(60, "sound-decibel");
    ASSERT_TRUE(bar);
    EXPECT_LT(qGray(shot.pixel(bar->left + 4, bar->y)) + 40,
              qGray(shot.pixel(bar->left + bar->lit - 4, bar->y)));

    // A percentage in place of the bar.
    clickSwitch("Show percentage");
    ASSERT_TRUE(waitSaved("soundShowPercentage", true));
    // The sound server holds 70 % a hair below 0.7; the pill shows the level that was set.
    setVolume(70);
    std::string read;
    EXPECT_TRUE(waitUntil([&] {
        read = vumo::test::readFolded(pillShot("sound-percentage"), rightHalf());
        return read.find("70") != std::string::npos;
    })) << read;
    EXPECT_FALSE(barOf(pillShot("sound-percentage-bar"), app.centre()));
    clickSwitch("Show percentage");
    ASSERT_TRUE(waitSaved("soundShowPercentage", false));

    // No name.
    clickSwitch("Hide device name");
    ASSERT_TRUE(waitSaved("soundHideLabel", true));
    ASSERT_TRUE(pillAt(60, "sound-nameless"));
    EXPECT_FALSE(findPhrase(pillShot("sound-nameless-pill"), leftHalf(), "NullA"));

    // Off: a volume change makes no pill; on again, it does.
    clickActivitySwitch();
    ASSERT_TRUE(waitSaved("soundEnabled", false));
    const auto sounds = NotchApplication::countLogged("emit sound");
    setVolume(30);
    EXPECT_TRUE(waitUntil([&] { return volumePercent() == 30; }));
    QThread::msleep(800);
    EXPECT_EQ(NotchApplication::countLogged("emit sound"), sounds);
    clickActivitySwitch();
    ASSERT_TRUE(waitSaved("soundEnabled", true));
    EXPECT_TRUE(pillAt(40, "sound-on-again"));

    // Replacing the system's display takes the volume keys at once: 20 % and one step of 1/16 up.
    setVolume(20);
    clickSwitch("Replace the system HUD");
    ASSERT_TRUE(waitSaved("suppressSystemHUD", true));
    ASSERT_TRUE(waitUntil([] { return NotchApplication::logged("event tap start(intercept)"); }));
    session.run("/usr/bin/xdotool", {"key", "XF86AudioRaiseVolume"});
    EXPECT_TRUE(waitUntil([&] { return volumePercent() == 26; })) << volumePercent();
}

TEST_F(LevelPillPanesOnPulse, TheDisplayPaneWithoutABacklightStoresNothingButItsSuppressionSwitch) {
    ASSERT_NO_FATAL_FAILURE(launch("display"));
    const QImage pane = session.screenshot("display-pane");
    for (const char* text : {"readable on this computer", "Duration", "Bar", "Speed", "Show percentage",
                             "On more than one display", "Replace the system HUD"}) {
        EXPECT_TRUE(findPhrase(pane, column(), text)) << text;
    }

    // The greyed controls answer nothing.
    clickActivitySwitch();
    clickTile("Bar", 1);
    clickTile("Speed", 2);
    clickSwitch("Show percentage");

    clickSwitch("Replace the system HUD");
    ASSERT_TRUE(waitSaved("suppressSystemHUD", true));
    EXPECT_TRUE(waitUntil([] { return NotchApplication::logged("event tap start(intercept)"); }));
    const QJsonObject settings = NotchApplication::savedSettings();
    for (const char* key : {"displayEnabled", "displayBarStyle", "displaySpeed", "displayShowPercentage"}) {
        EXPECT_FALSE(settings.contains(key))
            << key << " in " << QJsonDocument(settings).toJson().toStdString();
    }
}

} // namespace
