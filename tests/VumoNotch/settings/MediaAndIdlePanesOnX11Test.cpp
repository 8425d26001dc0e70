// The Now Playing and Idle & Lock panes of the real executable on a private X server, with mpv as the
// player, a screen-saver mock that takes the keep-awake inhibition and logind's mock for the session's
// locks: what each pane reads (OCR), what its switches store, and that the running notch follows at
// once.
#include "SettingsPaneOnX11.h"
#include "support/DBusMock.h"
#include "support/MpvPlayer.h"
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using vumo::test::mprisPlugin;
using vumo::test::playerctl;

namespace {

using vumo::test::DBusMock;
using vumo::test::findPhrase;
using vumo::test::NotchApplication;
using vumo::test::readFolded;
using vumo::test::runTool;
using vumo::test::waitUntil;
using vumo::test::X11Session;

const QString saverPath = "/org/freedesktop/ScreenSaver";
const QString saverInterface = "org.freedesktop.ScreenSaver";
// The last element must match the id given to AddSession and XDG_SESSION_ID below, or the lock
// changes reach a session the application does not follow.
const QString sessionPath = "/org/freedesktop/login1/session/c1";

// A 30 s tone whose INFO chunk carries the title players show, written by Python.
constexpr const char* toneWriter = R"(
import math, struct, sys
path, title = sys.argv[1], sys.argv[2].encode() + b"\0"
rate = 8000
def chunk(name, body):
    return name + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")
samples = bytes(int(128 + 60 * math.sin(2 * math.pi * 440 * i / rate)) for i in range(rate * 30))
info = b"INFO" + chunk(b"INAM", title) + chunk(b"IART", b"Test Band\0")
body = b"WAVE" + chunk(b"fmt ", struct.pack("<HHIIHH", 1, 1, rate, rate, 1, 8)) + chunk(b"LIST", info) + chunk(b"data", samples)
open(path, "wb").write(chunk(b"RIFF", body))
)";

// The two mocks are shared by the whole suite, while the application, the player and the sound
// files belong to one test. Clicks and OCR use the window frame that launchOn() fills in, so they
// come after it. The player tests call startPlayer() first, so that a track is already playing
// when the application starts.
class MediaAndIdlePanesOnX11 : public vumo::test::SettingsPaneOnX11 {
protected:
    // The mocks live for the whole program: the screen saver answers Inhibit with a cookie, logind
    // has the session the application follows.
    static void SetUpTestSuite() {
        QString error;
        saver = DBusMock::startPlain("org.freedesktop.ScreenSaver", saverPath, saverInterface,
                                     DBusMock::Bus::session, &error);
        ASSERT_TRUE(saver) << error.toStdString();
        // "ss" is the two strings the caller passes and "u" the unsigned cookie it gets back. The
        // 42 comes back as the argument of UnInhibit in the keep-awake test, so the two numbers
        // change together.
        ASSERT_TRUE(saver->addMethod(saverPath, saverInterface, "Inhibit", "ss", "u", "ret = 42"));
        ASSERT_TRUE(saver->addMethod(saverPath, saverInterface, "UnInhibit", "u", "", ""));
        logind =
            DBusMock::startTemplate("logind", DBusMock::Bus::system, "org.freedesktop.login1", {}, &error);
        ASSERT_TRUE(logind) << error.toStdString();
        // Session id, seat, user id, user name and whether the session is active. The user id has
        // to be unsigned to match the method's D-Bus signature.
        const auto added = logind->call("/org/freedesktop/login1", "org.freedesktop.DBus.Mock", "AddSession",
                                        {"c1", "seat0", 1000u, "user", true});
        ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();
    }
    static void TearDownTestSuite() {
        saver.reset();
        logind.reset();
    }

    // The application quits while the player is still there. The keep-awake test starts no player,
    // hence the check of its state; otherwise mpv gets up to 5 s to end before its QProcess is
    // destroyed.
    void TearDown() override {
        app.quit();
        if (mpv.state() != QProcess::NotRunning) {
            mpv.terminate();
            mpv.waitForFinished(5000);
        }
    }

    // Launched on `pane`, following the session logind's mock has.
    ::testing::AssertionResult launchOn(const char* pane, const QByteArray& members = {}) {
        QProcessEnvironment environment;
        environment.insert("XDG_SESSION_ID", "c1");
        // This overload hides the base's launchOn(), so the call has to be qualified. The base
        // adds VUMO_SETTINGS to the environment passed here.
        return SettingsPaneOnX11::launchOn(pane, members, environment);
    }

    // Where the phrase shows in the pane's column; none when it does not within a few seconds.
    std::optional<QPoint> find(const QString& phrase, const QString& shot) {
        // Each poll takes a new screenshot and overwrites the result, so after a timeout it is
        // empty and the caller decides whether that is a failure.
        std::optional<QPoint> at;
        waitUntil([&] {
            at = findPhrase(session.screenshot(shot), paneArea(), phrase);
            return at.has_value();
        });
        return at;
    }
    // The switch at the end of the row whose label lies at `label`: the column is 28 in from the
    // detail's edges and the switch 12 in from the card's.
    QPoint switchOf(QPoint label) const {
        // The column grows with the window up to 760. At a width of 820 the detail is 590 wide, so
        // the column ends at 230 + 28 + 590 - 56 = 792 and the click lands 29 further left, at 763
        // from the window's left edge. From a width of 990 on, the click stays at 933.
        const int columnRight = frame.x() + 230 + 28 + std::min(frame.width() - 230, 760) - 2 * 28;
        return {columnRight - 12 - 17, label.y()};
    }
    // OCR gives only the label's position; the switch is taken to lie on the same line. A label
    // that is not found ends this helper, not the calling test.
    void clickSwitchOf(const QString& label, const QString& shot) {
        const auto at = find(label, shot);
        ASSERT_TRUE(at) << "no \"" << label.toStdString()
                        << "\" in: " << readFolded(session.screenshot(shot), paneArea());
        const QPoint target = switchOf(*at);
        session.click(target.x(), target.y());
    }

    // Returns once the player reports "Playing", so that a launch after it meets a running track.
    void startPlayer(bool withWindow) {
        ASSERT_FALSE(mprisPlugin().isEmpty()) << "mpv-mpris is not installed";
        for (const char* title : {"Alpha Song", "Beta Song"}) {
            vumo::test::runToolOrFail("/usr/bin/python3",
                                      {"-c", toneWriter, dir.filePath(QString(title) + ".wav"), title});
        }
        mpv.setStandardInputFile(QProcess::nullDevice());
        mpv.setStandardOutputFile(QProcess::nullDevice());
        mpv.setStandardErrorFile(QProcess::nullDevice());
        // With --idle=no mpv exits after its playlist: two tracks of 30 s leave a test about a
        // minute. The null audio output needs no sound device, and the script is what puts mpv on
        // MPRIS for playerctl and the application.
        QStringList arguments{"--no-config", "--ao=null", "--idle=no", "--script=" + mprisPlugin()};
        // A sound file has no picture, so the window has to be forced; the test that brings the
        // player to the front looks for it.
        arguments << (withWindow ? QStringList{"--vo=x11", "--force-window=yes", "--geometry=320x200+10+400"}
                                 : QStringList{"--vo=null"});
        // The order matters: "next" leads from Alpha to Beta and "previous" back again.
        arguments << dir.filePath("Alpha Song.wav") << dir.filePath("Beta Song.wav");
        mpv.start("/usr/bin/mpv", arguments);
        ASSERT_TRUE(mpv.waitForStarted());
        ASSERT_TRUE(waitUntil([] { return playerctl({"status"}) == "Playing"; }, 10000));
    }

    // Writes the property on the root window directly instead of asking a window manager. Nothing
    // is raised or focused; only what the application reads as the active window changes.
    static void activate(const QString& window) {
        vumo::test::runToolOrFail("/usr/bin/xprop", {"-root", "-f", "_NET_ACTIVE_WINDOW", "32x", "-set",
                                                     "_NET_ACTIVE_WINDOW", window});
    }

    static inline std::unique_ptr<DBusMock> saver;
    static inline std::unique_ptr<DBusMock> logind;
    QTemporaryDir dir;
    // Declared after the directory, so it is destroyed first and the files outlive their player.
    QProcess mpv;
};

TEST_F(MediaAndIdlePanesOnX11, TheKeepAwakeSwitchAsksTheServiceAndShowsWhatItHolds) {
    // The mock outlives each test, and the counts below expect exactly one call.
    saver->clearCalls(saverPath);
    ASSERT_TRUE(launchOn("idleLock"));
    // OCR drops a lone "I" now and then: the phrases go without one.
    for (const char* phrase : {"Keep awake", "For how long", "turn it off", "30 minutes", "Screen lock",
                               "Greet me when", "Play a sound on lock and unlock"}) {
        EXPECT_TRUE(find(phrase, "idle-pane")) << phrase;
    }

    // The row's label changes with the state, so finding it also proves which state the pane shows
    // before the click.
    clickSwitchOf("Let your computer sleep", "idle-pane-off");
    EXPECT_TRUE(waitUntil([] { return saver->methodCalls(saverPath, "Inhibit").size() == 1; }));
    EXPECT_TRUE(find("Your computer is staying awake", "idle-pane-on"));

    clickSwitchOf("Your computer is staying awake", "idle-pane-on-again");
    EXPECT_TRUE(waitUntil([] { return saver->methodCalls(saverPath, "UnInhibit").size() == 1; }));
    // value(0) gives an empty list when there was no call, which fails the comparison instead of
    // reading out of range.
    EXPECT_EQ(saver->methodCalls(saverPath, "UnInhibit").value(0), QVariantList{42u});
    EXPECT_TRUE(find("Let your computer sleep", "idle-pane-off-again"));
    EXPECT_FALSE(NotchApplication::savedSettings().contains("keepAwakeDuration"))
        << "the switch stores nothing";

    // An unlock greets; with the greeting switched off, the next one does not.
    const auto lockAndUnlock = [] {
        // Apart, so that the application reads each state of the session.
        for (const bool locked : {true, false}) {
            logind->call(sessionPath, "org.freedesktop.login1.Session", "SetLockedHint", {locked});
            QThread::msleep(1000);
        }
    };
    const qsizetype before = NotchApplication::countLogged("emit idleLock");
    lockAndUnlock();
    ASSERT_TRUE(waitUntil([&] { return NotchApplication::countLogged("emit idleLock") > before; }))
        << NotchApplication::logText().right(3000).toStdString() << app.output().right(1500).toStdString();
    clickSwitchOf("Greet me when", "idle-pane-greet");
    // A key missing from the file is undefined, which does not equal false, so this waits for a
    // stored value.
    ASSERT_TRUE(
        waitUntil([] { return NotchApplication::savedSettings().value("showLockActivity") == false; }));
    // Counted afresh, as the first unlock has already added to the log.
    const qsizetype greetings = NotchApplication::countLogged("emit idleLock");
    lockAndUnlock();
    // An absence cannot be waited for, so the application gets a fixed time in which it could
    // still have greeted.
    QThread::msleep(1500);
    EXPECT_EQ(NotchApplication::countLogged("emit idleLock"), greetings);
}

TEST_F(MediaAndIdlePanesOnX11, ThePlayingPillLeavesWhileThePlayerIsInFrontOnceTheSwitchIsOn) {
    startPlayer(true);
    ASSERT_TRUE(launchOn("nowPlaying"));
    ASSERT_TRUE(waitUntil([&] { return app.lastState() == "activity"; }, 10000))
        << app.lastState().toStdString();

    clickSwitchOf("Hide while the playing app is in front", "now-playing-pane");
    ASSERT_TRUE(waitUntil(
        [] { return NotchApplication::savedSettings().value("nowPlayingHideWhileSourceActive") == true; }));

    // xdotool prints one window id per line; the first is taken, and no match leaves an empty
    // string for the check below.
    const QString player = runTool("/usr/bin/xdotool", {"search", "--class", "mpv"})
                               .output.split('\n', Qt::SkipEmptyParts)
                               .value(0);
    ASSERT_FALSE(player.isEmpty()) << "mpv shows no window";
    activate(player);
    EXPECT_TRUE(waitUntil([&] { return app.lastState() != "activity"; }, 5000))
        << app.lastState().toStdString();
    EXPECT_TRUE(NotchApplication::logged("media hidden by the application in front"));

    // The settings window stands for any other application in front: the player keeps playing, so
    // the pill has to return.
    activate(windowId);
    EXPECT_TRUE(waitUntil([&] { return app.lastState() == "activity"; }, 5000))
        << app.lastState().toStdString();
}

TEST_F(MediaAndIdlePanesOnX11, NowPlayingOffShowsNoPillAndPeekOffShowsNoNewTrack) {
    startPlayer(false);
    ASSERT_TRUE(launchOn("nowPlaying"));
    ASSERT_TRUE(waitUntil([&] { return app.lastState() == "activity"; }, 10000));

    clickSwitchOf("Peek when the track changes", "now-playing-peek");
    ASSERT_TRUE(
        waitUntil([] { return NotchApplication::savedSettings().value("nowPlayingPeekOnChange") == false; }));
    playerctl({"next"});
    // The title in the log shows that the application has read the new track. Without this wait,
    // the missing peek below could just mean that the change had not arrived yet.
    ASSERT_TRUE(waitUntil([] { return NotchApplication::logged("title=Beta Song"); }, 10000));
    QThread::msleep(1000);
    EXPECT_FALSE(NotchApplication::logged("media EMIT Beta Song"));

    // The sidebar and the pane's header carry the same words. The search area starts 230 right and
    // 120 down, which leaves the switch's own label to be found.
    clickSwitchOf("Now Playing", "now-playing-off");
    ASSERT_TRUE(
        waitUntil([] { return NotchApplication::savedSettings().value("nowPlayingEnabled") == false; }));
    EXPECT_TRUE(waitUntil([&] { return app.lastState() != "activity"; }, 5000)) << "the pill leaves at once";
    // Alpha was already logged when playback began, so only a higher count proves that the
    // application read the track again with the pill switched off.
    const qsizetype alpha = NotchApplication::countLogged("title=Alpha Song");
    playerctl({"previous"});
    ASSERT_TRUE(waitUntil([&] { return NotchApplication::countLogged("title=Alpha Song") > alpha; }, 10000));
    QThread::msleep(1000);
    EXPECT_NE(app.lastState(), "activity");
}

} // namespace
