// The VumoNotch executable's Tray pasting what a real file manager copied: files selected and copied in
// pcmanfm, whose list ends in a NUL byte, arrive on Ctrl+V, a name that is not UTF-8 included; a paste
// of nothing the Tray takes says so on the Tray's banner.
#include "support/ByteSafeTemporaryDir.h"
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace traypastetest {

using vumo::test::NotchApplication;
using vumo::test::runTool;
using vumo::test::waitUntil;
using vumo::test::X11Session;

namespace fs = std::filesystem;

// The files the Tray keeps, by their names as the system's bytes, with what they hold.
std::map<std::string, std::string> trayFiles() {
    std::map<std::string, std::string> files;
    const fs::path tray = (qEnvironmentVariable("XDG_DATA_HOME") + "/Vumo/Tray").toStdString();
    std::error_code error;
    for (fs::recursive_directory_iterator it(tray, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file() && it.depth() == 1 && it->path().filename() != "thumb.png") {
            std::ifstream file(it->path());
            files[it->path().filename().string()].assign(std::istreambuf_iterator<char>(file), {});
        }
    }
    return files;
}

class TrayPasteFromFileManagerOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(app.launch());
    }
    void TearDown() override {
        app.quit();
        if (fileManager.state() != QProcess::NotRunning) {
            fileManager.terminate();
            fileManager.waitForFinished(10000);
        }
    }

    void writeFile(const std::string& name, const char* content) {
        std::ofstream(fs::path(folder.path().toStdString()) / name) << content;
    }

    // Opens the drawer unless it is open, and presses Ctrl+V in it.
    void pasteInTheDrawer() {
        if (app.lastState() != "open") {
            session.click(app.centre(), 4);
            ASSERT_TRUE(waitUntil([&] { return app.lastState() == "open"; })) << app.output().toStdString();
            QThread::msleep(400);
        }
        session.run("/usr/bin/xdotool", {"key", "ctrl+v"});
    }

    QString clipboardTargets() {
        return runTool("/usr/bin/xclip", {"-selection", "clipboard", "-t", "TARGETS", "-o"}).output;
    }

    X11Session session;
    vumo::test::ByteSafeTemporaryDir folder;
    NotchApplication app;
    QProcess fileManager;
};

TEST_F(TrayPasteFromFileManagerOnX11, FilesCopiedInPcmanfmArriveOnCtrlV) {
    // The last in Latin-1, as old archives name files: its copy in the Tray takes a name that is text.
    const std::map<std::string, std::string> copied{
        {"plain.txt", "plain.txt"},
        {"\xC3\x89t\xC3\xA9 tab.txt", "\xC3\x89t\xC3\xA9 tab.txt"},
        {"lat\xE9.bin", "lat\xEF\xBF\xBD.bin"}};
    std::map<std::string, std::string> expected;
    for (const auto& [name, kept] : copied) {
        writeFile(name, name.c_str());
        expected[kept] = name;
    }
    auto env = QProcessEnvironment::systemEnvironment();
    // Otherwise GTK starts an accessibility bus that outlives the test.
    env.insert("NO_AT_BRIDGE", "1");
    env.insert("GTK_A11Y", "none");
    fileManager.setProcessEnvironment(env);
    fileManager.start("/usr/bin/pcmanfm", {"--no-desktop", folder.path()});
    ASSERT_TRUE(fileManager.waitForStarted(5000));
    QString window;
    ASSERT_TRUE(waitUntil([&] {
        window = runTool("/usr/bin/xdotool", {"search", "--onlyvisible", "--class", "pcmanfm"})
                     .output.section('\n', 0, 0)
                     .trimmed();
        return !window.isEmpty();
    }));
    // Below the notch, where a click on its empty space gives it the keyboard.
    session.run("/usr/bin/xdotool", {"windowmove", "--sync", window, "0", "300"});
    ASSERT_TRUE(waitUntil([&] {
        session.run("/usr/bin/xdotool", {"windowactivate", window});
        return runTool("/usr/bin/xdotool", {"getactivewindow"}).output.trimmed() == window;
    }));
    session.run("/usr/bin/xdotool", {"key", "ctrl+a", "ctrl+c"});
    ASSERT_TRUE(waitUntil([&] { return clipboardTargets().contains("x-special/gnome-copied-files"); }))
        << clipboardTargets().toStdString();

    ASSERT_NO_FATAL_FAILURE(pasteInTheDrawer());
    std::map<std::string, std::string> kept;
    EXPECT_TRUE(waitUntil([&] { return (kept = trayFiles()) == expected; })) << kept.size();
    for (const auto& [name, unused] : copied) {
        EXPECT_TRUE(fs::exists(fs::path(folder.path().toStdString()) / name)) << "a paste copies";
    }
}

TEST_F(TrayPasteFromFileManagerOnX11, APasteOfNothingTheTrayTakesSaysSo) {
    // A link copied in a browser: a web address is no file of the Tray's.
    QProcess clip;
    clip.start("/usr/bin/xclip", {"-selection", "clipboard", "-t", "text/uri-list", "-i"});
    ASSERT_TRUE(clip.waitForStarted(5000));
    clip.write("https://example.org/report.pdf\r\n");
    clip.closeWriteChannel();
    // xclip leaves a copy of itself behind to serve the clipboard.
    ASSERT_TRUE(clip.waitForFinished(5000));

    ASSERT_NO_FATAL_FAILURE(pasteInTheDrawer());
    // The banner's one line, under the drawer's tabs.
    const QRect banner(app.centre() - 450, 30, 900, 32);
    const std::string wanted = "couldn't paste: nothing on the clipboard can go on the";
    std::string read;
    EXPECT_TRUE(waitUntil([&] {
        read = vumo::test::readFolded(session.screenshot("tray-paste-nothing"), banner);
        return read.find(wanted) != std::string::npos;
    })) << read;
    EXPECT_TRUE(trayFiles().empty());
}

} // namespace traypastetest
