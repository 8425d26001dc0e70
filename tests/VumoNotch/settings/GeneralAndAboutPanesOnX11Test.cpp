// The General and About panes of the real executable on a private X server: what each reads (OCR),
// the notch and its geometry following the width correction, hover opening the Desk, the autostart
// entry, the Sync card of a store kept on this computer, an update check against a loopback feed and
// the welcome tour shown again.
#include "SettingsPaneOnX11.h"
#include "support/HttpTestServer.h"
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>

namespace {

using vumo::test::findPhrase;
using vumo::test::NotchApplication;
using vumo::test::ocrText;
using vumo::test::readFolded;
using vumo::test::runTool;
using vumo::test::waitUntil;
using vumo::test::X11Session;

QString autostartEntry() {
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/app.tolvane.notch.desktop");
}

class GeneralAndAboutPanesOnX11 : public vumo::test::SettingsPaneOnX11 {
protected:
    void SetUp() override {
        QFile::remove(autostartEntry());
        // The light background the black notch stands out on.
        session.startClickRecorder(0, 0, 1512, 982);
    }
    void TearDown() override {
        app.quit();
        QFile::remove(autostartEntry());
    }

    // Where the phrase shows in the pane's column; none when it does not within the wait.
    std::optional<QPoint> find(const QString& phrase, const QString& shot) {
        std::optional<QPoint> at;
        waitUntil([&] {
            at = findPhrase(session.screenshot(shot), paneArea(), phrase);
            return at.has_value();
        });
        return at;
    }
    ::testing::AssertionResult shows(const QString& phrase, const QString& shot) {
        if (find(phrase, shot)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no \"" << phrase.toStdString()
                                             << "\" in: " << readFolded(session.screenshot(shot), paneArea());
    }
    // Whether the pane's text, read whole, holds the phrase: kinder to punctuation than find().
    ::testing::AssertionResult reads(const QString& phrase, const QString& shot) {
        const std::string wanted = vumo::test::foldedText(phrase).toStdString();
        std::string read;
        if (waitUntil([&] {
                read = readFolded(session.screenshot(shot), paneArea());
                return read.find(wanted) != std::string::npos;
            })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no \"" << wanted << "\" in: " << read;
    }
    // The middle of the first light capsule in the pane (a button drawn light on its dark card): the
    // first row with 100 light pixels side by side, a few rows down into it.
    std::optional<QPoint> lightCapsule(const QImage& shot) const {
        const QRect area = paneArea().intersected(shot.rect());
        for (int y = area.top(); y <= area.bottom(); ++y) {
            int run = 0;
            for (int x = area.left(); x <= area.right(); ++x) {
                run = qGray(shot.pixel(x, y)) > 200 ? run + 1 : 0;
                if (run == 100) {
                    return QPoint(x - 50, y + 8);
                }
            }
        }
        return std::nullopt;
    }
    // The right edge of the pane's cards: the column is 28 in from the detail's edges.
    int columnRight() const { return frame.x() + 230 + 28 + std::min(frame.width() - 230, 760) - 2 * 28; }
    void clickSwitchOf(const QString& label, const QString& shot) {
        const auto at = find(label, shot);
        ASSERT_TRUE(at) << "no \"" << label.toStdString()
                        << "\" in: " << readFolded(session.screenshot(shot), paneArea());
        session.click(columnRight() - 12 - 17, at->y());
    }
    // Turns the wheel over the pane, `notches` clicks down.
    void scrollDown(int notches) {
        session.moveMouse(paneArea().center().x(), paneArea().center().y());
        session.run("/usr/bin/xdotool",
                    {"click", "--repeat", QString::number(notches), "--delay", "60", "5"});
    }

    // The notch's width on screen: the run of dark pixels through its centre, two rows down.
    int notchWidthOnScreen(const QString& shot) {
        const QImage image = session.screenshot(shot);
        const int centre = app.centre();
        const auto dark = [&](int x) { return qGray(image.pixel(x, 2)) < 60; };
        if (!dark(centre)) {
            return 0;
        }
        int left = centre;
        int right = centre;
        while (left > 0 && dark(left - 1)) {
            --left;
        }
        while (right < image.width() - 1 && dark(right + 1)) {
            ++right;
        }
        return right - left + 1;
    }

    // The first notch's width as the geometry report printed at launch gives it.
    double reportedNotchWidth() {
        static const QRegularExpression notch(R"(notch\s+([\d.]+) ×)");
        return notch.match(app.output()).captured(1).toDouble();
    }

    // The application's visible window of the onboarding's size.
    bool onboardingShown() {
        const QString ids =
            runTool("/usr/bin/xdotool", {"search", "--onlyvisible", "--class", "VumoNotch"}).output;
        for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
            const QString info = runTool("/usr/bin/xwininfo", {"-id", id}).output;
            if (info.contains(QRegularExpression(R"(Width:\s+700\b)")) &&
                info.contains(QRegularExpression(R"(Height:\s+620\b)"))) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(GeneralAndAboutPanesOnX11, NotchWidthWidensTheNotchAndTheGeometryFollows) {
    ASSERT_TRUE(launchOn("general"));
    for (const char* phrase :
         {"Behaviour", "Launch at login", "Glow around the notch", "Expand on hover", "Gestures"}) {
        EXPECT_TRUE(shows(phrase, "general-pane")) << phrase;
    }
    const double before = reportedNotchWidth();
    ASSERT_GT(before, 0) << app.output().toStdString();
    ASSERT_TRUE(waitUntil([&] { return notchWidthOnScreen("general-notch-before") > 0; }));
    const int drawnBefore = notchWidthOnScreen("general-notch-before");

    // Far enough for the Tuning card, not so far that its first label goes under the top edge.
    scrollDown(2);
    // Read where the label rests once the wheel's scrolling has come to a stop.
    std::optional<QPoint> label;
    waitUntil([&] {
        const auto before = find("Notch width", "general-tuning");
        QThread::msleep(500);
        label = find("Notch width", "general-tuning");
        return before && label && *before == *label;
    });
    ASSERT_TRUE(label) << readFolded(session.screenshot("general-tuning"), paneArea());
    // The slider lies under its label; its right end is the largest correction.
    session.click(columnRight() - 12 - 2, label->y() + 24);
    ASSERT_TRUE(waitUntil([] {
        return NotchApplication::savedSettings().value("notchWidthAdjust").toDouble() == 20;
    })) << NotchApplication::savedSettings().value("notchWidthAdjust").toDouble();
    EXPECT_TRUE(waitUntil([&] { return notchWidthOnScreen("general-notch-after") >= drawnBefore + 18; }))
        << drawnBefore << " then " << notchWidthOnScreen("general-notch-after");
    EXPECT_TRUE(reads("20 px", "general-tuned"));

    scrollDown(30);
    const QString widened = QString::number(before + 20, 'f', 1);
    const auto heading = find("Detected geometry", "general-geometry");
    ASSERT_TRUE(heading) << readFolded(session.screenshot("general-geometry"), paneArea());
    // The geometry card alone: the cards above it make the whole pane's reading less sure.
    const QRect card(paneArea().x(), heading->y(), paneArea().width(), paneArea().bottom() - heading->y());
    const std::string wanted = vumo::test::foldedText(QStringLiteral("notch ") + widened).toStdString();
    std::string read;
    EXPECT_TRUE(waitUntil([&] {
        read = readFolded(session.screenshot("general-geometry"), card);
        return read.find(wanted) != std::string::npos;
    })) << "no \""
        << wanted << "\" in: " << read;
}

TEST_F(GeneralAndAboutPanesOnX11, ExpandOnHoverOpensTheDeskUnderThePointer) {
    ASSERT_TRUE(launchOn("general", R"("expandOnHover": false)"));
    session.moveMouse(app.centre(), 3);
    EXPECT_FALSE(waitUntil([&] { return app.lastState() == "open"; }, 1500)) << "hover opens nothing yet";
    session.moveMouse(300, 600);

    clickSwitchOf("Expand on hover", "general-hover");
    ASSERT_TRUE(waitUntil([] { return NotchApplication::savedSettings().value("expandOnHover") == true; }));
    session.moveMouse(app.centre(), 3);
    EXPECT_TRUE(waitUntil([&] { return app.lastState() == "open"; }, 20000)) << app.lastState().toStdString();
}

// The file as its author formatted it, numbers as written: a launch that changes nothing writes nothing,
// the launch-at-login switch following an absent autostart entry included.
TEST_F(GeneralAndAboutPanesOnX11, ALaunchLeavesTheSettingsFileAsItsAuthorWroteIt) {
    // As an earlier launch left it: the one-time import and seeding marked done.
    const QByteArray text = "{ \"hasCompletedOnboarding\" : true,\n\t\"settingsSchemaVersion\": 1,\n"
                            "  \"didMigrateJSONStores\": true, \"hasSeededShortcuts\": true,\n"
                            "  \"contentPadding\": -1e9, \"launchAtLogin\": true }\n";
    NotchApplication::writeSettingsFile(text);
    const QString path = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Vumo/defaults.json");
    // Written long enough ago that a rewrite within the same second would still show.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime written = QDateTime::currentDateTime().addSecs(-60);
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    file.close();
    // The entry the switch follows, as the switch once wrote it.
    QDir().mkpath(QFileInfo(autostartEntry()).path());
    {
        QFile entry(autostartEntry());
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=VumoNotch\nExec=/usr/bin/true\n");
    }
    QProcessEnvironment environment;
    environment.insert("VUMO_SETTINGS", "general");
    ASSERT_TRUE(app.start(environment));
    // The settings window opens once the launch is done.
    ASSERT_TRUE(vumo::test::SettingsWindowOnScreen::one(session)) << app.output().toStdString();
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    const QByteArray read = after.readAll();
    EXPECT_EQ(read, text) << read.toStdString();
    EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), written.toSecsSinceEpoch());
}

// A file with a typo is kept for its author to mend, and the launch says so: which file, what and where,
// and where its copy is.
TEST_F(GeneralAndAboutPanesOnX11, AnUnreadableSettingsFileIsKeptAndTheLaunchSaysWhy) {
    const QByteArray text = "{\n  \"hasCompletedOnboarding\": true,,\n  \"contentPadding\": 4\n}\n";
    NotchApplication::writeSettingsFile(text);
    const QString path = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Vumo/defaults.json");
    QFile::remove(path + ".bak");
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(waitUntil([&] { return app.errors().contains("line 2, column 34"); }))
        << app.output().toStdString();

    // The message, raised over whatever opened after it (onboarding, the settings being unreadable),
    // read once it is drawn whole: a busy machine may show the first lines before the last.
    // The path wraps where the box is narrow: the phrases are looked for with the spaces left out.
    std::string read;
    const auto withoutSpaces = [](std::string text) {
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        return text;
    };
    const auto readsAll = [&] {
        for (const char* phrase :
             {"cannot read its settings file", "line 2, column 34", "defaults.json.bak"}) {
            if (withoutSpaces(read).find(withoutSpaces(
                    vumo::test::foldedText(QString::fromUtf8(phrase)).toStdString())) == std::string::npos) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(waitUntil([&] {
        for (const auto& [id, unused] : session.visibleWindows({"--name", "^VumoNotch$"})) {
            session.run("/usr/bin/xdotool", {"windowraise", id});
        }
        read = readFolded(session.screenshot("settings-file-unreadable"), QRect(0, 0, 1512, 982));
        return readsAll();
    })) << read;

    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), text);
    QFile copy(path + ".bak");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), text);
}

TEST_F(GeneralAndAboutPanesOnX11, LaunchAtLoginWritesAndRemovesTheAutostartEntry) {
    // An entry the desktop's startup tool switched off wins over the stored setting.
    QDir().mkpath(QFileInfo(autostartEntry()).path());
    {
        QFile entry(autostartEntry());
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=VumoNotch\nExec=/usr/bin/true\nHidden=true\n");
    }
    ASSERT_TRUE(launchOn("general", R"("launchAtLogin": true)"));
    ASSERT_TRUE(waitUntil([] { return NotchApplication::savedSettings().value("launchAtLogin") == false; }))
        << "the setting follows the entry at launch";

    clickSwitchOf("Launch at login", "general-login-on");
    ASSERT_TRUE(waitUntil([] {
        QFile entry(autostartEntry());
        return entry.open(QIODevice::ReadOnly) && !entry.readAll().contains("Hidden");
    })) << "no entry written";
    QFile entry(autostartEntry());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    const QString program =
        QFileInfo(qEnvironmentVariable("VUMO_BUILD_DIR") + "/bin/VumoNotch").canonicalFilePath();
    EXPECT_TRUE(text.contains("\nExec=\"" + program + "\"\n")) << text.toStdString();
    const auto validated = runTool("/usr/bin/desktop-file-validate", {autostartEntry()});
    EXPECT_TRUE(validated.succeeded() && validated.output.trimmed().isEmpty())
        << validated.output.toStdString();
    EXPECT_TRUE(waitUntil([] { return NotchApplication::savedSettings().value("launchAtLogin") == true; }));

    clickSwitchOf("Launch at login", "general-login-off");
    EXPECT_TRUE(waitUntil([] { return !QFile::exists(autostartEntry()); }));
    EXPECT_TRUE(waitUntil([] { return NotchApplication::savedSettings().value("launchAtLogin") == false; }));
}

TEST_F(GeneralAndAboutPanesOnX11, TheSyncCardShowsAStoreKeptOnThisComputer) {
    ASSERT_TRUE(launchOn("general"));
    scrollDown(12);
    EXPECT_TRUE(reads("Sync with the cloud database", "general-sync"));
    // OCR splits words at apostrophes and misreads the small type now and then: the phrases go without.
    EXPECT_TRUE(reads("No cloud database is set up", "general-sync"));
    EXPECT_TRUE(reads("Changes are being saved", "general-sync"));
    const auto check = find("Check now", "general-sync");
    ASSERT_TRUE(check);
    session.click(check->x(), check->y());
    EXPECT_TRUE(reads("No cloud database is set up", "general-sync-checked"));
}

TEST_F(GeneralAndAboutPanesOnX11, AboutChecksTheFeedAndShowsTheWelcomeAgain) {
    vumo::test::HttpTestServer server;
    ASSERT_TRUE(server.isListening());
    server.answer(
        QStringLiteral("/appcast.xml"),
        {200,
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<rss version=\"2.0\" xmlns:vumo=\"https://tolvane.app/xmlns/vumo-updates\"><channel>"
         "<title>VumoNotch</title><item><title>VumoNotch 9.0.0</title><vumo:version>9.0.0</vumo:version>"
         "<description>Faster notch.</description>"
         "<enclosure url=\"vumonotch_9.0.0_all.deb\" length=\"10\" "
         "type=\"application/vnd.debian.binary-package\" vumo:signature=\"" +
             QByteArray(64, '\5').toBase64() + "\"/></item></channel></rss>",
         "application/rss+xml",
         {},
         true});
    const QByteArray key = QByteArray(32, '\7').toBase64();
    ASSERT_TRUE(launchOn("about", R"("updateFeedURL": ")" + server.url("/appcast.xml").toString().toUtf8() +
                                      R"(", "updatePublicKey": ")" + key +
                                      R"(", "automaticallyChecksForUpdates": false)"));
    for (const char* phrase : {"VumoNotch", "Version 0.1.0", "Updates", "Check automatically",
                               "Acknowledgements", "libsodium", "Website", "Privacy Policy"}) {
        EXPECT_TRUE(reads(phrase, "about-pane")) << phrase;
    }

    // The button is the pane's one light capsule; its dark label does not always read back, and OCR of
    // the text around it changes with the build number above it.
    std::optional<QPoint> check;
    ASSERT_TRUE(waitUntil([&] {
        return (check = lightCapsule(session.screenshot("about-check"))).has_value();
    })) << readFolded(session.screenshot("about-check"), paneArea());
    session.click(check->x(), check->y());
    EXPECT_TRUE(waitUntil([&] { return !server.requests().empty(); }, 20000)) << "the feed was not read";
    EXPECT_TRUE(waitUntil(
        [] {
            return !runTool("/usr/bin/xdotool", {"search", "--onlyvisible", "--name", "Software Update"})
                        .output.trimmed()
                        .isEmpty();
        },
        20000))
        << "no offer of the feed's release";
    EXPECT_TRUE(waitUntil([&] {
        return ocrText(session.screenshot("about-offer"), QRect(0, 0, 1512, 982)).contains("9.0.0");
    })) << "the offer names no release 9.0.0";
    // Closing the offer is "remind me later".
    session.run("/usr/bin/xdotool", {"key", "Escape"});
    EXPECT_TRUE(waitUntil([] {
        return runTool("/usr/bin/xdotool", {"search", "--onlyvisible", "--name", "Software Update"})
            .output.trimmed()
            .isEmpty();
    }));
    EXPECT_TRUE(waitUntil([] { return NotchApplication::savedSettings().contains("updateLastCheck"); }));

    const auto welcome = find("Show Welcome", "about-welcome");
    ASSERT_TRUE(welcome);
    session.click(welcome->x(), welcome->y());
    EXPECT_TRUE(waitUntil([&] { return onboardingShown(); }, 20000)) << "no welcome window";
}

} // namespace
