// The VumoNotch executable as a user runs it, on the test's private X server, PulseAudio and system
// bus mocks. What it shows is read from the screen; which pill it presented, from its diagnostics log.
#include "support/X11Session.h"

#include "VumoPlatform/files/TemporaryFolder.h"
#include "support/DBusMock.h"
#include "support/EdsCalendars.h"
#include "support/GeoClueStandIn.h"
#include "support/HttpTestServer.h"
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/WaitUntil.h"

#include <QDBusObjectPath>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <optional>
#include <sys/types.h>

using vumo::test::DBusMock;
using vumo::test::NotchApplication;
using vumo::test::waitUntil;
using vumo::test::X11Session;

namespace {

constexpr uint batteryType = 2, charging = 1, discharging = 2;
const QString bluezMock = QStringLiteral("org.bluez.Mock");
// Every settings file keeps pills up far longer than their defaults: on a loaded machine each
// screenshot takes a while, and a pill must not run out while the test is still looking for it.
// Written with fractions, which the settings file reads as the durations' type.
constexpr auto longPills = R"("soundDuration": 10.0, "batteryDuration": 10.0, "connectivityDuration": 15.0)";

bool isLight(QRgb p) {
    return qRed(p) > 0xB0 && qGreen(p) > 0xB0 && qBlue(p) > 0xA0;
}
// The level bar's track.
bool isTrack(QRgb p) {
    return std::abs(qRed(p) - 0x2E) < 12 && std::abs(qGreen(p) - 0x2A) < 12 && std::abs(qBlue(p) - 0x27) < 12;
}

// The filled share of the level bar of the pill hanging at `centreX`: the longest run of bar pixels
// on any row of the pill, and how much of it is filled. None when no bar is drawn there.
std::optional<double> barLevel(const QImage& shot, int centreX) {
    int bestLength = 0;
    int bestFilled = 0;
    for (int y = 2; y < 40; ++y) {
        int length = 0;
        int filled = 0;
        for (int x = std::max(0, centreX - 300); x < std::min(shot.width(), centreX + 300); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (isLight(p) || isTrack(p)) {
                ++length;
                filled += isLight(p) ? 1 : 0;
                if (length > bestLength) {
                    bestLength = length;
                    bestFilled = filled;
                }
            } else {
                length = 0;
                filled = 0;
            }
        }
    }
    if (bestLength < 60) {
        return std::nullopt;
    }
    return static_cast<double>(bestFilled) / bestLength;
}

// Whether anything but black is drawn within the notch's reach below `centreX`: a pill's glyph or text.
bool showsPill(const QImage& shot, int centreX) {
    for (int y = 2; y < 40; ++y) {
        for (int x = centreX - 200; x < centreX + 200; ++x) {
            if (isLight(shot.pixel(x, y))) {
                return true;
            }
        }
    }
    return false;
}

// Whether a sage glyph is drawn within the notch's reach below `centreX`: green over red and blue,
// bright enough not to be the pill's dark outline.
bool showsSageGlyph(const QImage& shot, int centreX) {
    for (int y = 2; y < 40; ++y) {
        for (int x = centreX - 200; x < centreX + 200; ++x) {
            const QRgb p = shot.pixel(x, y);
            if (qGreen(p) > 0x70 && qGreen(p) > qRed(p) + 8 && qGreen(p) > qBlue(p) + 8) {
                return true;
            }
        }
    }
    return false;
}

// The application among its peers. Each test starts it with its own settings file.
class ApplicationEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        upower =
            DBusMock::startTemplate("upower", DBusMock::Bus::system, "org.freedesktop.UPower", {}, &error);
        ASSERT_TRUE(upower) << error.toStdString();
        setDisplayDevice(discharging, 60);
        profiles = DBusMock::startTemplate("power_profiles_daemon", DBusMock::Bus::system,
                                           "net.hadess.PowerProfiles", {}, &error);
        ASSERT_TRUE(profiles) << error.toStdString();
        bluez = DBusMock::startTemplate("bluez5", DBusMock::Bus::system, "org.bluez", {}, &error);
        ASSERT_TRUE(bluez) << error.toStdString();
        ASSERT_EQ(bluez->call("/", bluezMock, "AddAdapter", {QString("hci0"), QString("laptop")}).type(),
                  QDBusMessage::ReplyMessage);
        pactl({"set-sink-volume", "@DEFAULT_SINK@", "30%"});
    }

    void setDisplayDevice(uint state, double percentage) {
        const auto reply =
            upower->call("/org/freedesktop/UPower", "org.freedesktop.DBus.Mock", "SetupDisplayDevice",
                         {batteryType, state, percentage, percentage, 100.0, 10.0, qint64(3600), qint64(0),
                          true, QString("battery"), 1u});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // Starts VumoNotch with the long pill durations and the given further user defaults (JSON members)
    // and environment, and waits until its notches are on screen and its monitors run.
    void launch(const QByteArray& defaults = {}, const QProcessEnvironment& extra = {}) {
        ASSERT_TRUE(app.launch(QByteArray(longPills) + (defaults.isEmpty() ? "" : ", " + defaults), extra));
        ASSERT_TRUE(waitUntil([&] { return logged("event tap start("); }));
        ASSERT_TRUE(waitUntil([&] {
            return session.run("/usr/bin/xdotool", {"search", "--onlyvisible", "--class", "VumoNotch"})
                       .size() > 0;
        }));
    }

    QString output() { return app.output(); }
    std::vector<int> centres() { return app.centres(); }

    // The centre of every notch window on screen now, as the X server places them: unlike the launch
    // report, this follows screens added while the application runs.
    std::vector<int> windowCentres() { return session.windowCentres(QStringLiteral("VumoNotch")); }

    static QStringList logLines() { return NotchApplication::logLines(); }
    static bool logged(const QString& text) { return NotchApplication::logged(text); }
    static qsizetype countLogged(const QString& text) { return NotchApplication::countLogged(text); }

    QString pactl(const QStringList& arguments) { return session.run("/usr/bin/pactl", arguments); }
    // The default sink's volume in percent, as pactl reports it.
    int volumePercent() {
        static const QRegularExpression percent(R"((\d+)%)");
        return percent.match(pactl({"get-sink-volume", "@DEFAULT_SINK@"})).captured(1).toInt();
    }

    // Screenshots until every notch window shows a level bar filled to `level`.
    bool everyNotchShowsLevel(double level, const QString& name) {
        return waitUntil([&] {
            const QImage shot = session.screenshot(name);
            for (int centre : windowCentres()) {
                const auto shown = barLevel(shot, centre);
                if (!shown || std::abs(*shown - level) > 0.05) {
                    return false;
                }
            }
            return true;
        });
    }

    bool everyNotchShowsAPill(const QString& name) {
        return waitUntil([&] {
            const QImage shot = session.screenshot(name);
            for (int centre : centres()) {
                if (!showsPill(shot, centre)) {
                    return false;
                }
            }
            return true;
        });
    }

    X11Session session;
    std::unique_ptr<DBusMock> upower;
    std::unique_ptr<DBusMock> profiles;
    std::unique_ptr<DBusMock> bluez;
    NotchApplication app;
};

TEST_F(ApplicationEndToEnd, AVolumeChangeAndAnInterceptedVolumeKeyShowTheNewLevelOnEveryNotch) {
    ASSERT_NO_FATAL_FAILURE(launch(R"("suppressSystemHUD": true)"));
    ASSERT_TRUE(logged("event tap start(intercept)")) << logLines().join('\n').toStdString();
    // A second monitor at the right of the screen gets a notch of its own; pills show on both.
    session.run("/usr/bin/xrandr", {"--setmonitor", "right", "500/130x982/260+1012+0", "none"});
    ASSERT_TRUE(waitUntil([&] { return windowCentres().size() == 2; })) << windowCentres().size();
    EXPECT_NEAR(windowCentres()[1], 1012 + 250, 1);
    const auto sounds = countLogged("emit sound prio=interrupt \u2192 present");

    pactl({"set-sink-volume", "@DEFAULT_SINK@", "70%"});
    EXPECT_TRUE(waitUntil([&] { return countLogged("emit sound") > sounds; }));
    EXPECT_TRUE(everyNotchShowsLevel(0.70, "volume-70"));

    pactl({"set-sink-volume", "@DEFAULT_SINK@", "20%"});
    EXPECT_TRUE(everyNotchShowsLevel(0.20, "volume-20"));

    // One step of 1/16 up: 20% becomes 26.25%, which pactl rounds to 26%.
    session.run("/usr/bin/xdotool", {"key", "XF86AudioRaiseVolume"});
    EXPECT_TRUE(waitUntil([&] { return volumePercent() == 26; })) << volumePercent();
    EXPECT_TRUE(everyNotchShowsLevel(0.2625, "volume-key"));
    EXPECT_TRUE(logged("media key"));

    // Worker threads carry the tail of their queue's label (names hold 15 characters).
    QStringList threads;
    for (const auto& task : QDir(QStringLiteral("/proc/%1/task").arg(app.process().processId()))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/%1/task/%2/comm").arg(app.process().processId()).arg(task));
        if (comm.open(QIODevice::ReadOnly)) {
            threads << QString::fromUtf8(comm.readAll()).trimmed();
        }
    }
    for (const char* label : {"app.tolvane.notch.mirrored-capture", "app.tolvane.notch.audio"}) {
        EXPECT_TRUE(threads.contains(QString::fromLatin1(label).right(15)))
            << label << ": " << threads.join(' ').toStdString();
    }
}

TEST_F(ApplicationEndToEnd, AChargerAndABluetoothHeadsetShowTheirPills) {
    ASSERT_NO_FATAL_FAILURE(launch());

    // Bluetooth joins three seconds after launch; by then the first power reading is in as well.
    ASSERT_TRUE(waitUntil([&] { return logged("bluetooth start \u2192 started"); }))
        << logLines().join('\n').toStdString();

    setDisplayDevice(charging, 61);
    EXPECT_TRUE(waitUntil([&] { return logged("emit battery"); })) << logLines().join('\n').toStdString();
    EXPECT_TRUE(everyNotchShowsAPill("battery"));
    // The headset's pill must not be taken for the charger's, so the charger's runs out first.
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage shot = session.screenshot("battery-gone");
            const auto notches = centres();
            return std::none_of(notches.begin(), notches.end(),
                                [&](int centre) { return showsPill(shot, centre); });
        },
        40000));

    const auto reply = bluez->call("/", bluezMock, "AddDevice",
                                   {QString("hci0"), QString("11:22:33:44:55:66"), QString("Headphones")});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const QString device = reply.arguments().value(0).toString();
    const QVariantMap battery{{"Percentage", QVariant::fromValue(uchar(80))}};
    ASSERT_TRUE(bluez->addProperties(device, "org.bluez.Battery1", battery));
    ASSERT_TRUE(bluez->emitSignal(
        "/", "org.freedesktop.DBus.ObjectManager", "InterfacesAdded", "oa{sa{sv}}",
        {QVariant::fromValue(QDBusObjectPath(device)), QVariantMap{{"org.bluez.Battery1", battery}}}));
    ASSERT_EQ(bluez->call(device, "org.bluez.Device1", "Connect").type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(waitUntil([&] { return logged("emit connectivity prio=queued \u2192 present"); }))
        << logLines().join('\n').toStdString();
    EXPECT_TRUE(everyNotchShowsAPill("bluetooth"));
}

TEST_F(ApplicationEndToEnd, AMeetingAboutToStartShowsItsPill) {
    // A meeting three minutes from now in a calendar of the desktop's store: inside the default lead
    // time of five minutes, so the check that follows the calendar's first read announces it.
    const auto stamp = [](const QDateTime& time) {
        return time.toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toUtf8();
    };
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(180);
    // Half an hour, but never past midnight: a meeting spanning two days is hidden by default.
    const QDateTime lastSecond(start.toLocalTime().date(), QTime(23, 59, 59));
    const QDateTime end = std::min(start.addSecs(1800), std::max(start, lastSecond.toUTC()));
    const QString file = qEnvironmentVariable("VUMO_TEST_RUNTIME") + "/team.ics";
    QFile ics(file);
    ASSERT_TRUE(ics.open(QIODevice::WriteOnly));
    ics.write(
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vumo tests//EN\r\nBEGIN:VEVENT\r\nUID:design-review\r\n"
        "DTSTAMP:" +
        stamp(start) + "\r\nDTSTART:" + stamp(start) + "\r\nDTEND:" + stamp(end) +
        "\r\nSUMMARY:Design review\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    ics.close();
    vumo::test::EdsCalendars calendars;
    ASSERT_TRUE(calendars.addLocalCalendar("vumo-team", "Team", file, "#3366cc"));

    ASSERT_NO_FATAL_FAILURE(launch());
    EXPECT_TRUE(waitUntil([&] { return logged("emit calendar prio=queued \u2192 present"); }, 20000))
        << logLines().join('\n').toStdString();
    // A collapsed pill with a subtitle shows its glyph alone: the calendar, tinted sage.
    EXPECT_TRUE(waitUntil([&] {
        const QImage shot = session.screenshot("calendar");
        const auto notches = centres();
        return std::all_of(notches.begin(), notches.end(),
                           [&](int centre) { return showsSageGlyph(shot, centre); });
    }));
}

TEST_F(ApplicationEndToEnd, TheWeatherIsAskedForAtLaunchAndAFailureIsTraced) {
    // Location access granted at an earlier launch, which GeoClue confirms; the forecast service fails.
    const auto geoClue = vumo::test::startGeoClueStandIn(true, QDateTime::currentSecsSinceEpoch());
    ASSERT_TRUE(geoClue);
    vumo::test::HttpTestServer web;
    ASSERT_TRUE(web.isListening());
    vumo::test::HttpTestServer::Answer busy;
    busy.status = 503;
    busy.body = R"({"error": true, "reason": "Too many requests"})";
    web.answer("/v1/forecast", busy);
    web.serveFixture("/reverse", "weather/place.json");

    const QByteArray defaults = R"("locationAuthorization": "authorizedAlways", "weatherServiceURL": ")" +
                                web.url("/v1/forecast").toEncoded() + R"(", "geocodingServiceURL": ")" +
                                web.url("/reverse").toEncoded() + "\"";
    ASSERT_NO_FATAL_FAILURE(launch(defaults));
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(web.requests().begin(), web.requests().end(),
                           [](const auto& request) { return request.path == "/v1/forecast"; });
    })) << output().toStdString();
    const auto forecast = std::find_if(web.requests().begin(), web.requests().end(),
                                       [](const auto& request) { return request.path == "/v1/forecast"; });
    EXPECT_EQ(forecast->query.queryItemValue("latitude").toDouble(), vumo::test::geoClueLatitude);
    EXPECT_EQ(forecast->query.queryItemValue("longitude").toDouble(), vumo::test::geoClueLongitude);
    EXPECT_TRUE(waitUntil([&] {
        return output().contains("weather fetch failed: VumoWeatherError 503 \u2014 ");
    })) << output().toStdString();
    EXPECT_FALSE(logged("weather fetch failed")) << "the trace goes to standard error only";
}

// The notch draws its frames without a shared-memory segment of the X server, whose every reuse is a
// round trip; and what it starts gets the user's environment, not the settings it gave its own Qt.
TEST_F(ApplicationEndToEnd, FramesNeedNoSharedMemoryAndChildrenGetTheUsersEnvironment) {
    const char* ownSettings[] = {"QT_XCB_NO_MITSHM", "QT_QPA_UPDATE_IDLE_TIME"};
    for (const char* name : ownSettings) {
        ASSERT_FALSE(qEnvironmentVariableIsSet(name)) << name << " is set for the test itself";
    }
    ASSERT_NO_FATAL_FAILURE(launch());
    pactl({"set-sink-volume", "@DEFAULT_SINK@", "55%"});
    ASSERT_TRUE(everyNotchShowsLevel(0.55, "level-without-shm"));

    const QString pid = QString::number(app.process().processId());
    QFile maps("/proc/" + pid + "/maps");
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    QStringList shared;
    for (const QString& line : QString::fromUtf8(maps.readAll()).split('\n')) {
        if (line.contains("/memfd:xorg") || line.contains("/SYSV")) {
            shared << line;
        }
    }
    EXPECT_TRUE(shared.isEmpty()) << shared.join('\n').toStdString();

    // The now-playing helper's environment, as it was started.
    QByteArray started;
    ASSERT_TRUE(waitUntil([&] {
        for (const QString& child : app.children(QStringLiteral("vumo-nowplaying"))) {
            QFile environ("/proc/" + child + "/environ");
            if (environ.open(QIODevice::ReadOnly)) {
                started = environ.readAll();
            }
        }
        return !started.isEmpty();
    })) << output().toStdString();
    std::map<QByteArray, QByteArray> environment;
    for (const QByteArray& entry : started.split('\0')) {
        if (const qsizetype equals = entry.indexOf('='); equals > 0) {
            environment[entry.left(equals)] = entry.mid(equals + 1);
        }
    }
    for (const char* name : ownSettings) {
        EXPECT_EQ(environment.count(name), 0U) << name;
    }
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    EXPECT_EQ(environment.count("QT_QPA_PLATFORM"), platform.isNull() ? 0U : 1U);
    if (!platform.isNull()) {
        EXPECT_EQ(environment["QT_QPA_PLATFORM"], platform);
    }
}

TEST_F(ApplicationEndToEnd, TheSeedingSwitchCopiesFilesOntoTheTrayAndTheOpenSwitchShowsIt) {
    QTemporaryDir seed;
    for (const char* name : {"apple.txt", "lemon.txt"}) {
        QFile file(seed.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("fruit");
    }
    QProcessEnvironment switches;
    switches.insert("VUMO_SEED_TRAY", seed.path());
    switches.insert("VUMO_OPEN", "tray");
    ASSERT_NO_FATAL_FAILURE(launch({}, switches));

    // The folder's two files, then the folder itself, then once more when the synced store is open.
    for (const char* line : {"seeded tray with 2 item(s)", "seeded 1 tray item(s)", "seeded tray: 1 files"}) {
        EXPECT_TRUE(waitUntil([&] { return logged(line); })) << line << "\n"
                                                             << logLines().join('\n').toStdString();
    }
    QStringList copies;
    for (QDirIterator it(qEnvironmentVariable("XDG_DATA_HOME") + "/Vumo/Tray", {"*.txt"}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        copies << it.next().section('/', -1);
    }
    copies.sort();
    EXPECT_EQ(copies,
              QStringList({"apple.txt", "apple.txt", "apple.txt", "lemon.txt", "lemon.txt", "lemon.txt"}));
    EXPECT_TRUE(QFile::exists(seed.filePath("apple.txt"))) << "copied, not moved";

    // The drawer under the pointer opens on the Tray: the lit tab capsule at its top reads "Tray".
    const int centre = centres().front();
    QString read;
    EXPECT_TRUE(waitUntil([&] {
        const QImage shot = session.screenshot("seeded-tray-open");
        int left = shot.width(), right = -1;
        for (int x = std::max(0, centre - 500); x < std::min(shot.width(), centre + 500); ++x) {
            const QRgb p = shot.pixel(x, 8);
            if (qRed(p) >= 0x18 && qRed(p) <= 0x30 && qGreen(p) >= 0x16 && qBlue(p) >= 0x14) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        read = right > left
                   ? vumo::test::foldedText(vumo::test::ocrText(shot, QRect(left, 2, right - left, 22)))
                   : QString();
        return read.contains("tray");
    })) << read.toStdString();
}

// The demonstration's battery sample on every notch: the sage bolt and its share. The
// battery itself runs down all the while, so no real battery pill can stand in for it.
TEST_F(ApplicationEndToEnd, TheDemoSwitchNamingAKindShowsThatKindsSamplePill) {
    QProcessEnvironment switches;
    switches.insert("VUMO_DEMO", "battery");
    ASSERT_NO_FATAL_FAILURE(launch({}, switches));

    QString read;
    EXPECT_TRUE(waitUntil([&] {
        const QImage shot = session.screenshot("demo-battery");
        const auto notches = centres();
        if (!std::all_of(notches.begin(), notches.end(),
                         [&](int centre) { return showsSageGlyph(shot, centre); })) {
            return false;
        }
        const int centre = notches.front();
        read = vumo::test::foldedText(vumo::test::ocrText(shot, QRect(centre - 200, 2, 400, 36)));
        return read.contains("64%");
    })) << read.toStdString()
        << "\n"
        << logLines().join('\n').toStdString();
    EXPECT_FALSE(logged("emit battery")) << "the pill comes from the switch, not from the battery";
}

// Any demonstration value gives every notch the synthetic phone live activity, which the mirrored
// sample's pill shows: a light capsule holding the green outline.
TEST_F(ApplicationEndToEnd, TheDemoSwitchGivesTheMirroredPillItsSyntheticPicture) {
    QProcessEnvironment switches;
    switches.insert("VUMO_DEMO", "mirroredActivity");
    ASSERT_NO_FATAL_FAILURE(launch({}, switches));

    const auto near = [](QRgb p, int r, int g, int b, int tolerance) {
        return std::abs(qRed(p) - r) < tolerance && std::abs(qGreen(p) - g) < tolerance &&
               std::abs(qBlue(p) - b) < tolerance;
    };
    EXPECT_TRUE(waitUntil([&] {
        const QImage shot = session.screenshot("demo-mirrored");
        const int centre = centres().front();
        int capsule = 0, green = 0, bar = 0;
        for (int y = 2; y < 40; ++y) {
            for (int x = centre - 200; x < centre + 200; ++x) {
                const QRgb p = shot.pixel(x, y);
                capsule += near(p, 237, 237, 237, 10) ? 1 : 0;
                green += near(p, 33, 158, 89, 40) ? 1 : 0;
                bar += near(p, 38, 38, 38, 8) ? 1 : 0;
            }
        }
        return capsule > 200 && green > 10 && bar > 50;
    })) << logLines().join('\n').toStdString();
}

// The windows of the application on screen now, each with its frame.
std::map<QString, QRect> visibleWindows(X11Session& session) {
    return session.visibleWindows({"--class", "VumoNotch"});
}

TEST_F(ApplicationEndToEnd, APomodoroSkippedToItsBreakFromTheNotchMenuRaisesTheBuddysSign) {
    ASSERT_NO_FATAL_FAILURE(launch(R"("buddyEnabled": false)"));
    const int centre = centres().at(0);
    // Right-clicks the notch and returns the menu's frame once it shows.
    const auto openMenu = [&]() -> std::optional<QRect> {
        const auto before = visibleWindows(session);
        session.run("/usr/bin/xdotool", {"mousemove", QString::number(centre), "3", "click", "3"});
        std::optional<QRect> menu;
        waitUntil([&] {
            for (const auto& [id, frame] : visibleWindows(session)) {
                if (!before.count(id)) {
                    menu = frame;
                }
            }
            return menu.has_value();
        });
        return menu;
    };
    const auto signWindow = [&]() -> std::optional<QRect> {
        for (const auto& [id, frame] : visibleWindows(session)) {
            if (frame.size() == QSize(236, 208)) {
                return frame;
            }
        }
        return std::nullopt;
    };
    ASSERT_FALSE(signWindow()) << "no buddy without a sign while the buddy is off";
    const auto resting = visibleWindows(session).size();

    // "Start Pomodoro" follows the Desk and keep-awake entries.
    ASSERT_TRUE(openMenu()) << "no menu";
    session.run("/usr/bin/xdotool", {"key", "Down", "Down", "Down", "Return"});
    // Now the summary, which the keyboard passes over, then "Pause" and "Skip to Next".
    ASSERT_TRUE(waitUntil([&] { return visibleWindows(session).size() == resting; }));
    ASSERT_TRUE(openMenu()) << "no menu";
    session.run("/usr/bin/xdotool", {"key", "Down", "Down", "Down", "Down", "Return"});

    std::optional<QRect> sign;
    ASSERT_TRUE(waitUntil([&] { return (sign = signWindow()).has_value(); }))
        << logLines().join('\n').toStdString();
    // Hanging from the screen's top edge, under the resting notch.
    EXPECT_LE(std::abs(sign->top()), 10) << sign->y();
    EXPECT_TRUE(sign->left() < centre && sign->right() > centre) << sign->x() << " for a notch at " << centre;

    const auto menu = openMenu();
    ASSERT_TRUE(menu) << "no menu";
    QString read;
    EXPECT_TRUE(waitUntil([&] {
        // The summary is disabled, drawn pale: every pixel off the menu's background becomes ink.
        QImage shot = session.screenshot("pomodoro-menu").convertToFormat(QImage::Format_RGB32);
        for (int y = menu->top(); y <= std::min(menu->bottom(), shot.height() - 1); ++y) {
            for (int x = menu->left(); x <= std::min(menu->right(), shot.width() - 1); ++x) {
                shot.setPixel(x, y, qGray(shot.pixel(x, y)) < 225 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
            }
        }
        read = vumo::test::foldedText(vumo::test::ocrText(shot, *menu));
        return read.contains("short break") && read.contains("left");
    })) << read.toStdString();
    session.run("/usr/bin/xdotool", {"key", "Escape"});
}

class ApplicationShutdown : public ApplicationEndToEnd, public ::testing::WithParamInterface<int> {};

// The process ids of the application's children running `program`.
std::vector<pid_t> children(pid_t parent, const QString& program) {
    std::vector<pid_t> result;
    for (const auto& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        QFile stat("/proc/" + entry + "/stat");
        if (!number || !stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // "pid (comm) state ppid ...": the name may hold spaces, so read after its closing bracket.
        const QString text = QString::fromUtf8(stat.readAll());
        const auto fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toInt() == parent && text.contains("(" + program.left(15) + ")")) {
            result.push_back(pid);
        }
    }
    return result;
}

bool running(pid_t pid) {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QString text = QString::fromUtf8(stat.readAll());
    return !text.mid(text.lastIndexOf(')') + 2).startsWith('Z');
}

TEST_P(ApplicationShutdown, TheSignalRunsTheShutdownAndTheProcessExitsCleanly) {
    const QString saverPath = "/org/freedesktop/ScreenSaver", saverInterface = "org.freedesktop.ScreenSaver";
    QString error;
    const auto saver = DBusMock::startPlain("org.freedesktop.ScreenSaver", saverPath, saverInterface,
                                            DBusMock::Bus::session, &error);
    ASSERT_TRUE(saver) << error.toStdString();
    ASSERT_TRUE(saver->addMethod(saverPath, saverInterface, "Inhibit", "ss", "u", "ret = 7"));
    ASSERT_TRUE(saver->addMethod(saverPath, saverInterface, "UnInhibit", "u", "", ""));
    ASSERT_NO_FATAL_FAILURE(launch());
    const pid_t pid = static_cast<pid_t>(app.process().processId());

    // Keep awake, chosen from the notch's context menu: its second entry.
    const auto windows = [&] {
        return session.run("/usr/bin/xdotool", {"search", "--onlyvisible", "--class", "VumoNotch"})
            .split('\n', Qt::SkipEmptyParts)
            .size();
    };
    const auto before = windows();
    session.run("/usr/bin/xdotool", {"mousemove", QString::number(centres().at(0)), "3", "click", "3"});
    ASSERT_TRUE(waitUntil([&] { return windows() > before; })) << "no menu";
    session.run("/usr/bin/xdotool", {"key", "Down", "Down", "Return"});
    ASSERT_TRUE(waitUntil([&] { return saver->methodCalls(saverPath, "Inhibit").size() == 1; }))
        << logLines().join('\n').toStdString();
    EXPECT_TRUE(waitUntil([&] { return logged("emit idleLock"); })) << logLines().join('\n').toStdString();

    std::vector<pid_t> helpers;
    ASSERT_TRUE(waitUntil([&] {
        helpers = children(pid, "vumo-nowplaying");
        return !helpers.empty();
    }));
    const QString client = QString("application.process.id = \"%1\"").arg(pid);
    ASSERT_TRUE(waitUntil([&] { return pactl({"list", "clients"}).contains(client); }));

    ::kill(pid, GetParam());
    ASSERT_TRUE(app.process().waitForFinished(10000));
    EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit) << output().toStdString();
    EXPECT_EQ(app.process().exitCode(), 0) << output().toStdString();
    for (pid_t helper : helpers) {
        EXPECT_TRUE(waitUntil([&] { return !running(helper); })) << "helper " << helper;
    }
    EXPECT_FALSE(pactl({"list", "clients"}).contains(client));
    EXPECT_EQ(saver->methodCalls(saverPath, "UnInhibit"), QList<QVariantList>{QVariantList{7u}});
}

INSTANTIATE_TEST_SUITE_P(Signals, ApplicationShutdown, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return info.param == SIGTERM ? "SIGTERM" : "SIGINT"; });

} // namespace
