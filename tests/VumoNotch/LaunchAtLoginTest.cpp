// Opening at login through the desktop's autostart folder: the entry written and removed, the
// setting following the entry at launch, and the entry clean for the desktop's own validator.
#include "VumoNotch/shell/LaunchAtLogin.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoPlatform/autostart/fake/FakeLoginItem.h"
#include "VumoPlatform/autostart/linux/XdgAutostartEntry.h"
#include "support/RunTool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

using platform::XdgAutostartEntry;

// A file that cannot be opened reads as empty, so a missing entry shows up as a failed comparison
// in the caller.
QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE leaves this helper only, not the test that called it; a failed write is recorded and
// the caller goes on.
void write(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

class AutostartEntry : public testing::Test {
protected:
    // Two levels below the temporary home, and neither exists at first: a test makes them itself
    // or leaves that to the entry.
    QString folder() const { return home.path() + QStringLiteral("/config/autostart"); }

    QTemporaryDir home;
    // Declared before the store, which is built on it and must be destroyed first.
    kit::InMemoryPreferencesDomain domain;
    kit::SettingsStore store{domain};
};

TEST_F(AutostartEntry, TheSwitchWritesTheEntryWithTheQuotedProgramAndRemovesIt) {
    // The space in the program's path is what makes the quotes around the Exec value necessary.
    XdgAutostartEntry entry(folder(), QStringLiteral("/opt/Vumo Notch/bin/vumonotch"));
    LaunchAtLogin link(store, entry);
    EXPECT_FALSE(store.launchAtLogin());
    EXPECT_FALSE(QFile::exists(entry.path())) << "launching writes nothing";

    store.setLaunchAtLogin(true);
    // Read back from disk, so the checks cover the bytes the desktop will see.
    const QByteArray text = read(entry.path());
    // The newlines on both sides make this match a whole line, not a part of one.
    EXPECT_TRUE(text.contains("\nExec=\"/opt/Vumo Notch/bin/vumonotch\"\n")) << text.toStdString();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_EQ(entry.isRegistered(), true);
    // Hidden files are listed too, because a leftover temporary file could have a name that starts
    // with a dot.
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size() == 1)
        << "no temporary file is left";

    store.setLaunchAtLogin(false);
    EXPECT_FALSE(QFile::exists(entry.path()));
    EXPECT_EQ(entry.isRegistered(), false);
    EXPECT_FALSE(store.launchAtLogin());
}

TEST_F(AutostartEntry, AtLaunchTheSettingFollowsTheEntry) {
    // Each stored setting is the opposite of the expected one, so a row passes only if making the
    // link really changes the setting. A file counts as on unless its [Desktop Entry] group says
    // Hidden=true or X-GNOME-Autostart-enabled=false; the last row shows that Hidden in a later
    // group has no say.
    const struct {
        const char* entry;
        const char* text; // none: no file
        bool setting;     // stored before launch
        bool expected;
    } cases[] = {
        {"none, though the setting was on", nullptr, true, false},
        {"ours", "[Desktop Entry]\nType=Application\nExec=/usr/bin/vumonotch\n", false, true},
        {"hidden", "[Desktop Entry]\nType=Application\nHidden=true\n", true, false},
        {"switched off by GNOME's tool", "[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", true, false},
        {"switched on again", "[Desktop Entry]\nX-GNOME-Autostart-enabled=true\nHidden=false\n", false, true},
        {"hidden only in another group",
         "[Desktop Entry]\nType=Application\n[Desktop Action x]\nHidden=true\n", false, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.entry);
        XdgAutostartEntry entry(folder(), QStringLiteral("/usr/bin/vumonotch"));
        // The folder must exist before write can create a file in it, and the previous row's entry
        // has to go so that the first case really has none.
        QDir().mkpath(folder());
        QFile::remove(entry.path());
        if (row.text != nullptr) {
            write(entry.path(), row.text);
        }
        // Set before the link exists, so it stands for a value stored by an earlier run and not
        // for a request to write an entry.
        store.setLaunchAtLogin(row.setting);
        LaunchAtLogin link(store, entry);
        EXPECT_EQ(store.launchAtLogin(), row.expected);
        EXPECT_EQ(QFile::exists(entry.path()), row.text != nullptr) << "following the entry changes no file";
    }
}

TEST_F(AutostartEntry, TurningOnAgainRewritesAnEntryTheDesktopSwitchedOff) {
    XdgAutostartEntry entry(folder(), QStringLiteral("/usr/bin/vumonotch"));
    QDir().mkpath(folder());
    // Hidden=true makes the entry count as off although the file exists, so turning on has to
    // replace its text and not merely find it there.
    write(entry.path(), "[Desktop Entry]\nExec=/usr/bin/vumonotch\nHidden=true\n");
    LaunchAtLogin link(store, entry);
    ASSERT_FALSE(store.launchAtLogin());
    store.setLaunchAtLogin(true);
    EXPECT_EQ(entry.isRegistered(), true);
    EXPECT_FALSE(read(entry.path()).contains("Hidden"));
}

TEST_F(AutostartEntry, TheEntryIsCleanForTheDesktopsValidatorWhateverThePathHolds) {
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/home/me/My Apps/vumonotch", R"(Exec="/home/me/My Apps/vumonotch")"},
        {"/opt/a$b/c\"d/e`f/100%/vumo", R"(Exec="/opt/a\\$b/c\\"d/e\\`f/100%%/vumo")"},
        {"/opt/back\\slash/vumo", R"(Exec="/opt/back\\\\slash/vumo")"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.path);
        const QByteArray text = XdgAutostartEntry::entryText(QString::fromUtf8(row.path));
        EXPECT_TRUE(text.contains(QByteArray("\n") + row.exec + "\n")) << text.toStdString();
        // The validator also judges the file name, so the text is stored under one that ends in
        // .desktop.
        const QString file = home.path() + QStringLiteral("/app.tolvane.notch.desktop");
        write(file, text);
        const test::ToolResult validated = test::runTool(QStringLiteral("desktop-file-validate"), {file});
        // ASSERT stops here when the tool did not run, since its exit code and output would then
        // mean nothing.
        ASSERT_TRUE(validated.finished) << "desktop-file-validate (desktop-file-utils) is missing";
        EXPECT_EQ(validated.exitCode, 0);
        EXPECT_EQ(validated.output.trimmed(), "") << validated.output.toStdString();
    }
    // A path that cannot be one argument of an Exec line is refused, not written.
    EXPECT_TRUE(XdgAutostartEntry::entryText(QStringLiteral("relative/vumonotch")).isEmpty());
    // A line break would end the Exec line early and turn the rest of the path into a line of its
    // own.
    EXPECT_TRUE(XdgAutostartEntry::entryText(QStringLiteral("/opt/line\nbreak")).isEmpty());
}

TEST_F(AutostartEntry, AnEntryThatCannotBeWrittenTurnsTheSwitchBackOff) {
    // With a plain file named config in the way, the autostart folder below it cannot be made, so
    // the write fails whatever rights the user running the test has.
    write(home.path() + QStringLiteral("/config"), "a file where the folder should be");
    XdgAutostartEntry entry(folder(), QStringLiteral("/usr/bin/vumonotch"));
    LaunchAtLogin link(store, entry);
    store.setLaunchAtLogin(true);
    EXPECT_FALSE(store.launchAtLogin());
    EXPECT_EQ(entry.isRegistered(), false);
}

TEST(LaunchAtLogin, ARefusedRequestTurnsTheSwitchBackAndAnUnreadableListKeepsTheSetting) {
    kit::InMemoryPreferencesDomain domain;
    kit::SettingsStore store{domain};
    platform::FakeLoginItem item;
    item.readable = false;
    item.refuse = true;
    // Stored before the link is made, so that the link finds it at launch and has an unreadable
    // item to compare it with.
    store.setLaunchAtLogin(true);
    LaunchAtLogin link(store, item);
    EXPECT_TRUE(store.launchAtLogin()) << "the portal cannot be read: the stored setting stands";
    EXPECT_TRUE(item.requests.empty()) << "launching asks nothing";
    store.setLaunchAtLogin(false);
    store.setLaunchAtLogin(true);
    EXPECT_FALSE(store.launchAtLogin());
    // Two changes of the switch lead to three requests, and the last one matches the setting that
    // is left at the end: off.
    EXPECT_EQ(item.requests, (std::vector<bool>{false, true, false}));
}

} // namespace
} // namespace vumo::app
