// The desktop's do-not-disturb switch reaching the Focus service: GNOME's setting through GIO (keyfile
// backend in the test's private config folder) and the notification server's Inhibited property.
#include "VumoServices/focus/FocusService.h"

#include "VumoPlatform/focus/linux/LinuxDoNotDisturbSource.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "support/DBusMock.h"
#include "support/RunTool.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using vumo::platform::LinuxDoNotDisturbSource;
using vumo::services::FocusModeState;
using vumo::services::FocusService;
using vumo::test::DBusMock;
using vumo::test::waitUntil;

namespace {

const std::filesystem::path noFocusFiles = "/nonexistent/Library/DoNotDisturb/DB";

struct Focus {
    vumo::platform::QtScheduler scheduler;
    LinuxDoNotDisturbSource source{scheduler};
    FocusService service{source, noFocusFiles};
    std::vector<FocusModeState> seen;

    // Waits for a published state with the given activity.
    bool waitForActive(bool active) {
        return waitUntil([&] {
            for (auto& s : service.states().drain()) {
                seen.push_back(std::move(s));
            }
            return !seen.empty() && seen.back().isActive == active;
        });
    }
};

bool gsettingsSet(const char* value) {
    return vumo::test::runTool("gsettings", {"set", "org.gnome.desktop.notifications", "show-banners", value})
        .succeeded();
}

} // namespace

TEST(FocusServiceIntegration, BannersOffInGnomeSettingsTurnsFocusOn) {
    // Before GIO is first used: settings go to a key file in the test's own config folder.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    Focus focus;
    focus.service.start();
    ASSERT_TRUE(focus.waitForActive(false));

    ASSERT_TRUE(gsettingsSet("false"));
    ASSERT_TRUE(focus.waitForActive(true));
    EXPECT_EQ(focus.seen.back(), (FocusModeState{true, std::nullopt, "moon.fill"}));

    ASSERT_TRUE(gsettingsSet("true"));
    ASSERT_TRUE(focus.waitForActive(false));
}

TEST(FocusServiceIntegration, WithoutTheGnomeSchemaTheNotificationServerInhibitionTurnsFocusOn) {
    // No schema can be found, so the source must not touch GSettings at all.
    QTemporaryDir noSchemas;
    ASSERT_TRUE(noSchemas.isValid());
    qputenv("XDG_DATA_DIRS", noSchemas.path().toUtf8());
    qunsetenv("GSETTINGS_SCHEMA_DIR");

    QString error;
    auto server = DBusMock::startTemplate("notification_daemon", DBusMock::Bus::session,
                                          "org.freedesktop.Notifications", {}, &error);
    ASSERT_TRUE(server) << error.toStdString();
    const QString path = "/org/freedesktop/Notifications";
    const QString interface = "org.freedesktop.Notifications";
    ASSERT_TRUE(server->addProperties(path, interface, {{"Inhibited", false}}));

    Focus focus;
    focus.service.start();
    ASSERT_TRUE(waitUntil([&] { return focus.source.isEnabled().has_value(); }));
    ASSERT_TRUE(focus.waitForActive(false));

    ASSERT_TRUE(server->updateProperties(path, interface, {{"Inhibited", true}}));
    ASSERT_TRUE(focus.waitForActive(true));
    ASSERT_TRUE(server->updateProperties(path, interface, {{"Inhibited", false}}));
    ASSERT_TRUE(focus.waitForActive(false));
}
