// The VumoNotch executable taking a Focus filter over its session bus, as a user's script would
// hand it one, and showing the Focus's name when the desktop's do-not-disturb switch turns on; the
// choice outlives a restart. The pill is read from the screen.
#include "support/X11Session.h"

#include "VumoPlatform/defaults/linux/JsonPreferencesDomain.h"
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>

#include <gtest/gtest.h>

using vumo::kit::PreferenceValue;
using vumo::platform::JsonPreferencesDomain;
using vumo::test::NotchApplication;
using vumo::test::waitUntil;
using vumo::test::X11Session;

namespace {

const QString busName = QStringLiteral("app.tolvane.notch");

class FocusFilterOnRunningApplication : public ::testing::Test {
protected:
    void SetUp() override {
        // The desktop's do-not-disturb switch, in a key file of the test's own config folder that
        // the application watches too.
        qputenv("GSETTINGS_BACKEND", "keyfile");
        ASSERT_TRUE(setBanners(true));
        // The pill stays up long enough to be hovered and read on a loaded machine.
        ASSERT_NO_FATAL_FAILURE(NotchApplication::writeSettings(R"("focusDuration": 15.0)"));
    }

    void TearDown() override { quit(); }

    static bool setBanners(bool shown) {
        return vumo::test::runTool("/usr/bin/gsettings", {"set", "org.gnome.desktop.notifications",
                                                          "show-banners", shown ? "true" : "false"})
            .succeeded();
    }

    // Starts VumoNotch over the settings as they are and waits until it serves its bus name.
    void launch() {
        ASSERT_TRUE(app.start());
        ASSERT_TRUE(waitUntil(
            [&] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(busName).value(); }));
        ASSERT_TRUE(waitUntil([&] {
            return session.run("/usr/bin/xdotool", {"search", "--onlyvisible", "--class", "VumoNotch"})
                       .size() > 0;
        }));
    }

    void quit() { app.quit(); }
    int centre() { return app.centre(); }
    static QString logText() { return NotchApplication::logText(); }
    static qsizetype focusPills() { return logText().count("emit focus prio=queued \u2192 present"); }

    // Hovers the notch, which opens the pill up to its title and subtitle, and reads them.
    bool showsPill(const QString& words, const QString& name) {
        const int x = centre();
        session.moveMouse(x, 4);
        QString read;
        const bool shown = waitUntil([&] {
            read = vumo::test::foldedText(
                vumo::test::ocrText(session.screenshot(name), QRect(x - 250, 0, 500, 80)));
            return read.contains(words);
        });
        if (!shown) {
            ADD_FAILURE() << "read: " << read.toStdString();
        }
        session.moveMouse(x, 400);
        return shown;
    }

    X11Session session;
    NotchApplication app;
};

TEST_F(FocusFilterOnRunningApplication, TheAppliedNameIsStoredShownWhenAFocusTurnsOnAndKeptAcrossARestart) {
    ASSERT_NO_FATAL_FAILURE(launch());
    const auto before = focusPills();
    const auto apply =
        vumo::test::runTool("/usr/bin/gdbus", {"call", "--session", "--dest", busName, "--object-path",
                                               "/app/tolvane/notch/FocusFilter", "--method",
                                               "app.tolvane.notch.FocusFilter.Apply",
                                               "{'modeName': <'Reading'>, 'symbolName': <'book'>}"});
    ASSERT_TRUE(apply.succeeded()) << apply.errors.toStdString();
    JsonPreferencesDomain stored(JsonPreferencesDomain::standardFilePath());
    EXPECT_EQ(stored.value("focusFilterModeName"), PreferenceValue("Reading"));
    EXPECT_EQ(stored.value("focusFilterModeSymbol"), PreferenceValue("book"));
    // The service republishes at once, while no Focus is on yet.
    ASSERT_TRUE(waitUntil([&] { return focusPills() == before + 1; }));

    // The Focus that turns on next goes by the filter's name.
    ASSERT_TRUE(setBanners(false));
    ASSERT_TRUE(waitUntil([&] { return focusPills() == before + 2; }));
    EXPECT_TRUE(showsPill("reading", "focus-filter-on"));

    quit();
    ASSERT_TRUE(setBanners(true));
    const auto beforeRestart = focusPills();

    // After a restart the stored name is back before anything is applied; the launch itself shows
    // no Focus pill, so the one pill that follows is the Focus turning on.
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(setBanners(false));
    ASSERT_TRUE(waitUntil([&] { return focusPills() > beforeRestart; }));
    EXPECT_TRUE(showsPill("reading", "focus-filter-restored"));
    EXPECT_EQ(focusPills(), beforeRestart + 1);
}

} // namespace
