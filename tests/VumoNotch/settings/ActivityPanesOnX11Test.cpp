// The Battery, Connectivity and Focus panes of the real executable among private peers (UPower and
// BlueZ mocks on the stand-in system bus, the desktop's do-not-disturb switch in a key file): each
// opened by the developer's switch, read back by OCR and driven with xdotool; the settings file then
// holds what was chosen and the running notch follows at once.
#include "SettingsPaneOnX11.h"
#include "support/DBusMock.h"
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using vumo::test::DBusMock;
using vumo::test::findPhrase;
using vumo::test::NotchApplication;
using vumo::test::waitUntil;
using vumo::test::X11Session;

// Numbers of UPower's D-Bus interface for a device's type and state. They are uint because the
// mock's method takes unsigned arguments, and QtDBus picks the wire type from the C++ type.
constexpr uint batteryType = 2, charging = 1, discharging = 2;
const QString bluezMock = QStringLiteral("org.bluez.Mock");
// The pane's column in the 820 pt wide window: right of the 230 pt sidebar, 28 pt in from each side.
constexpr int contentLeft = 230 + 28, contentRight = 820 - 28;
// A row's switch sits at its trailing end, 12 pt in.
constexpr int switchX = contentRight - 12 - 17;

// The mocks belong to the suite, while SetUp puts the battery and the banners back to a known
// state for each test. BlueZ is left out of the shared setup because one test needs the
// application to start without it.
class ActivityPanesOnX11 : public vumo::test::SettingsPaneOnX11 {
protected:
    // The variable is set in the test's own process, so gsettings and the application, started
    // later as its children, inherit it and meet in the same key file.
    static void SetUpTestSuite() {
        QString error;
        upower =
            DBusMock::startTemplate("upower", DBusMock::Bus::system, "org.freedesktop.UPower", {}, &error);
        ASSERT_TRUE(upower) << error.toStdString();
        // The desktop's do-not-disturb switch, in a key file the application watches too.
        qputenv("GSETTINGS_BACKEND", "keyfile");
    }
    static void TearDownTestSuite() {
        bluez.reset();
        upower.reset();
    }

    void SetUp() override {
        // A fatal assertion in a helper only leaves that helper; the wrapper makes it end SetUp
        // too, so no test runs on an unknown battery state.
        ASSERT_NO_FATAL_FAILURE(setDisplayDevice(discharging, 60));
        ASSERT_TRUE(setBanners(true));
    }

    static void setDisplayDevice(uint state, double percentage) {
        // The percentage goes in twice, as the charge level and as the energy; with a full energy
        // of 100.0 the two agree, so 60 means 60 of 100. The argument types must match the mock's
        // signature, hence qint64 for the times and 1u for the warning level.
        const auto reply =
            upower->call("/org/freedesktop/UPower", "org.freedesktop.DBus.Mock", "SetupDisplayDevice",
                         {batteryType, state, percentage, percentage, 100.0, 10.0, qint64(3600), qint64(0),
                          true, QString("battery"), 1u});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }
    // Banners hidden means do-not-disturb is on, so `false` here begins a Focus and `true` ends
    // it.
    static bool setBanners(bool shown) {
        return vumo::test::runTool("/usr/bin/gsettings", {"set", "org.gnome.desktop.notifications",
                                                          "show-banners", shown ? "true" : "false"})
            .succeeded();
    }
    static void startBlueZ() {
        QString error;
        bluez = DBusMock::startTemplate("bluez5", DBusMock::Bus::system, "org.bluez", {}, &error);
        ASSERT_TRUE(bluez) << error.toStdString();
        ASSERT_EQ(bluez->call("/", bluezMock, "AddAdapter", {QString("hci0"), QString("laptop")}).type(),
                  QDBusMessage::ReplyMessage);
    }
    // A headset with a battery, paired and connecting now.
    static void connectHeadset(const QString& address, const QString& name) {
        const auto reply = bluez->call("/", bluezMock, "AddDevice", {QString("hci0"), address, name});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // AddDevice answers with the new device's object path, which the calls below need as their
        // target.
        const QString device = reply.arguments().value(0).toString();
        // BlueZ's Percentage is a D-Bus byte; a plain int would go out as a 32-bit integer, a
        // different type.
        const QVariantMap battery{{"Percentage", QVariant::fromValue(uchar(80))}};
        ASSERT_TRUE(bluez->addProperties(device, "org.bluez.Battery1", battery));
        // Announces the battery interface on the object manager, as BlueZ does when one turns up.
        // This comes before Connect, so the 80% can already be read when the connection is
        // reported.
        ASSERT_TRUE(bluez->emitSignal(
            "/", "org.freedesktop.DBus.ObjectManager", "InterfacesAdded", "oa{sa{sv}}",
            {QVariant::fromValue(QDBusObjectPath(device)), QVariantMap{{"org.bluez.Battery1", battery}}}));
        ASSERT_EQ(bluez->call(device, "org.bluez.Device1", "Connect").type(), QDBusMessage::ReplyMessage);
    }

    // Where `phrase` shows in the pane, once it does.
    std::optional<QPoint> find(const QString& phrase, const QString& shot) {
        // Filled by the last attempt of the wait, so a timeout returns an empty optional and the
        // caller decides whether that is fatal.
        std::optional<QPoint> at;
        waitUntil([&] {
            at = findPhrase(session.screenshot(shot), paneColumn(), phrase);
            return at.has_value();
        });
        return at;
    }
    // Below the pane's header, whose title repeats the first row's label.
    QRect paneColumn() const {
        return {frame.x() + contentLeft, frame.y() + 130, contentRight - contentLeft, 430};
    }
    // Clicks the switch of the row labelled `label`.
    ::testing::AssertionResult flip(const QString& label) {
        const auto row = find(label, "panes-" + label.left(12));
        if (!row) {
            return ::testing::AssertionFailure() << "no row " << label.toStdString();
        }
        // Only the height comes from the label; across, the switch is at 792 - 12 - 17 = 763 from
        // the window's left edge. The click toggles, so the caller has to know which way the
        // switch stood.
        session.click(frame.x() + switchX, row->y());
        return ::testing::AssertionSuccess();
    }
    static bool saved(const char* key, const QJsonValue& value) {
        return waitUntil([&] { return NotchApplication::savedSettings().value(key) == value; });
    }
    static qsizetype countLogged(const QString& text) { return NotchApplication::countLogged(text); }
    // Waits a moment in which a pill would have been emitted, and says whether one was.
    static bool emittedWithin(const QString& kind, qsizetype before) {
        // Absence cannot be polled for, so the whole time is spent. `before` is a count taken
        // ahead of the change under test; 0 demands that the log holds no such pill at all.
        QThread::msleep(1500);
        return countLogged("emit " + kind) > before;
    }

    static inline std::unique_ptr<DBusMock> upower;
    static inline std::unique_ptr<DBusMock> bluez;
};

TEST_F(ActivityPanesOnX11, BatteryOffShowsNoChargerAndARaisedThresholdWarnsAtOnce) {
    ASSERT_TRUE(launchOn("battery", R"("batteryEnabled": false, "batteryWarnLow": true)"));
    for (const char* text :
         {"Low Power Mode changes", "Warn on low battery", "Low battery threshold", "Hide percentage"}) {
        EXPECT_TRUE(find(text, "battery-pane")) << text;
    }
    // Waits until the application is up and logging; a charger plugged in earlier could go
    // unnoticed, and the check for no pill would pass for the wrong reason.
    ASSERT_TRUE(waitUntil([] { return NotchApplication::logged("event tap start("); }));
    setDisplayDevice(charging, 61);
    EXPECT_FALSE(emittedWithin("battery", 0)) << "battery pills are off";
    // Back on battery at 61%, above the slider's 50% maximum, so raising the threshold does not by
    // itself put the charge below it.
    setDisplayDevice(discharging, 61);

    ASSERT_TRUE(flip("Battery"));
    EXPECT_TRUE(saved("batteryEnabled", true));
    // The threshold's track lies under its label; its far end is 50%.
    const auto label = find("Low battery threshold", "battery-threshold");
    ASSERT_TRUE(label);
    session.click(frame.x() + contentRight - 12 - 6, label->y() + 25);
    // Accepts anything above 45, since a click near the track's end need not land on exactly 50.
    EXPECT_TRUE(waitUntil([] {
        return NotchApplication::savedSettings().value("batteryLowThreshold").toDouble() > 45;
    })) << NotchApplication::savedSettings().value("batteryLowThreshold").toDouble();

    const auto before = countLogged("emit battery");
    // From 61 to 44 crosses whatever threshold was stored, as that was just seen to be above 45.
    setDisplayDevice(discharging, 44);
    EXPECT_TRUE(waitUntil([&] { return countLogged("emit battery") > before; }))
        << "a drop across the new threshold warns" << NotchApplication::logText().toStdString();
    session.screenshot("battery-low-pill");
}

TEST_F(ActivityPanesOnX11,
       BlueZArrivingAfterTheApplicationGaveUpIsUsedAtOnceAndConnectivityOffShowsNoHeadset) {
    // Takes BlueZ off the bus if an earlier run of this test in the same process left it there.
    bluez.reset();
    ASSERT_TRUE(launchOn("connectivity", {}));
    // The mock may start only after this line is logged; sooner, the application could find BlueZ
    // at launch and the late arrival would go untested.
    ASSERT_TRUE(waitUntil([] { return NotchApplication::logged("bluetooth start \u2192 needsPermission"); }))
        << NotchApplication::logText().toStdString();
    EXPECT_TRUE(find("Bluetooth access needed", "connectivity-waiting"));

    ASSERT_NO_FATAL_FAILURE(startBlueZ());
    EXPECT_TRUE(waitUntil([] { return NotchApplication::logged("bluetooth appeared \u2192 started"); }))
        << NotchApplication::logText().toStdString();
    // Asks findPhrase directly, because find() waits for a phrase to show and here it has to go.
    EXPECT_TRUE(waitUntil([&] {
        return !findPhrase(session.screenshot("connectivity-granted"), paneColumn(), "access needed");
    })) << "the card goes";
    ASSERT_NO_FATAL_FAILURE(connectHeadset("11:22:33:44:55:66", "Headphones"));
    EXPECT_TRUE(waitUntil([] {
        return NotchApplication::logged("emit connectivity prio=queued \u2192 present");
    })) << NotchApplication::logText().toStdString();

    ASSERT_TRUE(flip("Connectivity"));
    EXPECT_TRUE(saved("connectivityEnabled", false));
    // The first headset's pill is already in the log, so only a rise above this count tells of the
    // second one.
    const auto before = countLogged("emit connectivity");
    ASSERT_NO_FATAL_FAILURE(connectHeadset("22:33:44:55:66:77", "Earbuds"));
    // Together with the 1.5 s inside emittedWithin this gives 3 s, leaving time for a pill after
    // the battery reading.
    QThread::msleep(1500); // the battery reading comes 1.5 s after the connection
    EXPECT_FALSE(emittedWithin("connectivity", before)) << "connectivity pills are off";
}

TEST_F(ActivityPanesOnX11, FocusOffShowsNoDoNotDisturb) {
    ASSERT_TRUE(launchOn("focus", R"("focusEnabled": true)"));
    for (const char* text : {"Replace the waveform while Focus is on", "Hide label", "but not which mode"}) {
        EXPECT_TRUE(find(text, "focus-pane")) << text;
    }
    ASSERT_TRUE(flip("Focus"));
    // The stored value shows the click has taken effect; only then is do-not-disturb turned on.
    EXPECT_TRUE(saved("focusEnabled", false));
    ASSERT_TRUE(setBanners(false));
    EXPECT_FALSE(emittedWithin("focus", 0)) << "Focus pills are off";
    ASSERT_TRUE(setBanners(true));
}

// Whether the Focus's slate symbol is drawn beside the notch's cutout, where the waveform goes.
bool showsSlateSymbol(const QImage& shot, int centreX) {
    for (int y = 0; y < 40; ++y) {
        for (int x = centreX - 200; x < centreX + 200; ++x) {
            const QRgb p = shot.pixel(x, y);
            // Slate is told from white or grey by its blue: (100, 110, 120) passes, as 120 is over
            // 90 and at least 100 + 15, while (200, 200, 200) fails, as 200 is under 215. One such
            // pixel is enough, so nothing else bluish may lie in this strip.
            if (qBlue(p) > 90 && qBlue(p) >= qRed(p) + 15) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(ActivityPanesOnX11, WithTheWaveformSwitchOnAFocusShowsItsSymbolInThePlayingPill) {
    // Declared first so that a failed assertion further down still ends the player: QProcess kills
    // a running process when destroyed.
    QProcess mpv;
    mpv.setStandardInputFile(QProcess::nullDevice());
    mpv.setStandardOutputFile(QProcess::nullDevice());
    mpv.setStandardErrorFile(QProcess::nullDevice());
    QString plugin;
    // The loop does not stop at the first hit, so with both files present the one under /etc is
    // used.
    for (const char* path : {"/usr/lib/mpv-mpris/mpris.so", "/etc/mpv/scripts/mpris.so"}) {
        if (QFileInfo::exists(path)) {
            plugin = path;
        }
    }
    ASSERT_FALSE(plugin.isEmpty()) << "mpv-mpris is not installed";
    // A generated tone stands for music, with null outputs so that neither a sound card nor a
    // video window is needed. Its 120 s have to outlast the waits below, since --idle=no makes mpv
    // quit at the end.
    mpv.start("/usr/bin/mpv", {"--no-config", "--ao=null", "--vo=null", "--idle=no", "--script=" + plugin,
                               "av://lavfi:sine=frequency=440:duration=120"});
    ASSERT_TRUE(mpv.waitForStarted());
    // Focus pills off, so that none covers the playing pill.
    ASSERT_TRUE(launchOn("focus", R"("focusEnabled": false)"));
    ASSERT_TRUE(waitUntil([&] { return NotchApplication::logged("media playing=true"); }, 15000))
        << NotchApplication::logText().toStdString();
    ASSERT_TRUE(flip("Replace the waveform while Focus is on"));
    EXPECT_TRUE(saved("focusReplaceWaveform", true));
    // Taken with the switch on but no Focus yet: it proves that the playing pill has no slate
    // pixels of its own, without which the next check would mean nothing.
    EXPECT_FALSE(showsSlateSymbol(session.screenshot("waveform-playing"), app.centre()));

    ASSERT_TRUE(setBanners(false));
    EXPECT_TRUE(waitUntil([&] {
        return showsSlateSymbol(session.screenshot("waveform-focus"), app.centre());
    })) << "the Focus's symbol takes the waveform's place";
    ASSERT_TRUE(setBanners(true));
    EXPECT_TRUE(waitUntil([&] {
        return !showsSlateSymbol(session.screenshot("waveform-back"), app.centre());
    })) << "the waveform comes back with the Focus's end";
    mpv.terminate();
    mpv.waitForFinished(5000);
}

} // namespace
