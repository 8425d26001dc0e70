/*
 * Checks which settings program and page are launched for a privacy anchor, without launching
 * anything. Machine plays the system: it answers program lookups from a list and records launches
 * instead of running them. The table test asks canOpen, then open, and compares the recorded
 * command line with the expected one. The last test makes the launch fail and checks that open
 * says so.
 */
#include "VumoPlatform/workspace/linux/DesktopSettingsPages.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vumo::platform;

namespace {

// A machine with the given desktop and programs installed under /usr/bin; started programs are kept.
struct Machine {
    Machine(QString desktop, QStringList installed, bool startFails = false)
        : desktop(std::move(desktop)), installed(std::move(installed)), startFails(startFails) {}

    QString desktop;
    QStringList installed;
    bool startFails;
    // One entry per launch attempt, failed ones included: the program's full path first, then its
    // arguments.
    std::vector<QStringList> started;

    // The callbacks hold a pointer to this Machine, so it must stay in place and outlive the
    // returned object. They read installed and startFails at the time of the call, not when the
    // pages are made.
    DesktopSettingsPages pages() {
        return DesktopSettingsPages({desktop,
                                     [this](const QString& program) {
                                         return installed.contains(program)
                                                    ? QStringLiteral("/usr/bin/") + program
                                                    : QString();
                                     },
                                     [this](const QString& path, const QStringList& arguments) {
                                         started.push_back(QStringList{path} + arguments);
                                         return !startFails;
                                     }});
    }
};

const QString gnome = QStringLiteral("gnome-control-center");
const QString kde = QStringLiteral("systemsettings");

} // namespace

TEST(DesktopSettingsPages, EachAnchorOpensTheNearestPageOfTheDesktopInUse) {
    // Anchors are matched with their case: privacy_bluetooth finds no page where Privacy_Bluetooth
    // does. The desktop may be a colon-separated list, and GNOME is found in ubuntu:GNOME as well
    // as in GNOME-Flashback:GNOME.
    const struct {
        const char* desktop;
        QStringList installed;
        const char* anchor;
        QStringList expected; // program and arguments; empty: no page
    } rows[] = {
        {"GNOME", {gnome}, "Privacy_Bluetooth", {"/usr/bin/gnome-control-center", "bluetooth"}},
        {"ubuntu:GNOME", {gnome}, "Privacy_Camera", {"/usr/bin/gnome-control-center", "camera"}},
        {"GNOME", {gnome}, "Privacy_Calendars", {"/usr/bin/gnome-control-center", "online-accounts"}},
        {"GNOME", {gnome}, "Privacy_Accessibility", {"/usr/bin/gnome-control-center", "keyboard"}},
        {"GNOME", {gnome}, "Privacy_ListenEvent", {}},
        {"GNOME", {gnome}, "Privacy_ScreenCapture", {}},
        {"GNOME", {gnome}, "Privacy_AllFiles", {}},
        {"KDE", {kde}, "Privacy_Bluetooth", {"/usr/bin/systemsettings", "kcm_bluetooth"}},
        {"KDE", {kde}, "Privacy_Calendars", {"/usr/bin/systemsettings", "kcm_kaccounts"}},
        {"KDE", {kde}, "Privacy_Accessibility", {"/usr/bin/systemsettings", "kcm_keys"}},
        {"KDE", {kde}, "Privacy_Camera", {}},
        {"GNOME", {gnome}, "Privacy_LocationServices", {"/usr/bin/gnome-control-center", "location"}},
        {"KDE", {kde}, "Privacy_LocationServices", {}},
        // The desktop decides, not whichever settings program happens to be installed.
        {"KDE", {gnome}, "Privacy_Bluetooth", {}},
        {"GNOME", {kde}, "Privacy_Bluetooth", {}},
        {"KDE", {gnome, kde}, "Privacy_Bluetooth", {"/usr/bin/systemsettings", "kcm_bluetooth"}},
        {"XFCE", {gnome, kde}, "Privacy_Bluetooth", {}},
        {"", {gnome, kde}, "Privacy_Bluetooth", {}},
        {"GNOME-Flashback:GNOME",
         {gnome},
         "Privacy_Bluetooth",
         {"/usr/bin/gnome-control-center", "bluetooth"}},
        {"GNOME", {gnome}, "Privacy_Microphone", {}},
        {"GNOME", {gnome}, "privacy_bluetooth", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.desktop) + " " + row.anchor);
        // A new Machine per row keeps one row's launches out of the next row's count.
        Machine machine{row.desktop, row.installed};
        DesktopSettingsPages pages = machine.pages();

        EXPECT_EQ(pages.canOpen(row.anchor), !row.expected.isEmpty());
        EXPECT_EQ(pages.open(row.anchor), !row.expected.isEmpty());
        if (row.expected.isEmpty()) {
            EXPECT_TRUE(machine.started.empty());
        } else {
            // canOpen ran before open, so exactly one entry also proves that asking launches
            // nothing. This has to be an ASSERT, since front() on an empty vector is undefined.
            ASSERT_EQ(machine.started.size(), 1u);
            EXPECT_EQ(machine.started.front(), row.expected);
        }
    }
}

TEST(DesktopSettingsPages, AProgramThatWillNotStartReportsFailure) {
    Machine machine{"GNOME", {gnome}, true};
    DesktopSettingsPages pages = machine.pages();
    // canOpen answers for the page and the installed program only, so it stays true although the
    // launch is going to fail.
    EXPECT_TRUE(pages.canOpen("Privacy_Bluetooth"));
    EXPECT_FALSE(pages.open("Privacy_Bluetooth"));
    EXPECT_EQ(machine.started.size(), 1u);
}
