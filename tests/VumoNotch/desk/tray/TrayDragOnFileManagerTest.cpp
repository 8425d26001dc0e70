// Tray files dragged out of a Qt Quick window into a file manager on the test's private X server,
// through the application's own handle, drag session and move watch: a plain drag copies, an
// Alt-drag moves and the item leaves the Tray once its file has, and a move to another file system
// keeps the item until the file manager has finished. Every "a drag of ours is under way" has its
// "over". Run against pcmanfm and against a small Qt drop window.
#include "support/RunTool.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include "VumoNotch/desk/tray/TrayDragHandle.h"
#include "VumoNotch/desk/tray/TrayDragState.h"
#include "VumoNotch/desk/tray/TrayDragSupport.h"
#include "VumoNotch/desk/tray/TrayMoveWatch.h"
#include "VumoNotch/window/QtDragSession.h"
#include "VumoPlatform/runtime/QtScheduler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

using vumo::test::runTool;
using vumo::test::runToolOrFail;
using vumo::test::waitUntil;

namespace vumo::app {
namespace {

enum class Receiver { pcmanfm, dropFolder };

const char* receiverName(Receiver receiver) {
    return receiver == Receiver::pcmanfm ? "pcmanfm" : "dropFolder";
}

void PrintTo(Receiver receiver, std::ostream* out) {
    *out << receiverName(receiver);
}

constexpr qint64 largeFileBytes = 300LL * 1024 * 1024;

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class TrayDragOnFileManager : public ::testing::TestWithParam<Receiver> {
protected:
    void SetUp() override {
        if (GetParam() == Receiver::pcmanfm && !QFileInfo::exists(QStringLiteral("/usr/bin/pcmanfm"))) {
            GTEST_SKIP() << "pcmanfm is not installed (scripts/install-deps.sh --tests installs it)";
        }
        ASSERT_TRUE(tray.isValid() && outside.isValid());
        target = outside.path();

        // The Tray's chip: a handle over a window to the right of the file manager, which opens at the
        // top left corner.
        window.setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window.setColor(Qt::black);
        window.setGeometry(780, 100, 300, 200);
        handle.setParentItem(window.contentItem());
        handle.setSize(QSizeF(300, 200));
        handle.setSupport(&support);
        QObject::connect(&handle, &TrayDragHandle::moved, [this] {
            log.push_back("moved");
            sourceLeftBeforeMoved = !QFile::exists(items.front().storedPath);
            moves.removeWhenGone(items, [this](const services::TrayItem& gone) {
                removed.push_back(gone);
                targetBytesAtRemoval.push_back(QFileInfo(target + "/" + gone.displayName).size());
            });
            removedAtMoved = removed.size();
        });
        QObject::connect(&handle, &TrayDragHandle::clicked, [this] { log.push_back("click"); });
        told = state.observe([this](bool sourcing) { log.push_back(sourcing ? "true" : "false"); });
        window.show();
        ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }));
    }

    void TearDown() override {
        if (receiver.state() != QProcess::NotRunning) {
            receiver.terminate();
            if (!receiver.waitForFinished(10000)) {
                receiver.kill();
                receiver.waitForFinished(5000);
            }
        }
        if (mounted) {
            runTool("/usr/bin/umount", {"--lazy", target});
        }
    }

    // The file manager, showing the target folder, at the top left corner of the screen.
    void startReceiver() {
        if (GetParam() == Receiver::pcmanfm) {
            auto env = QProcessEnvironment::systemEnvironment();
            // Otherwise GTK starts an accessibility bus that outlives the test.
            env.insert("NO_AT_BRIDGE", "1");
            env.insert("GTK_A11Y", "none");
            receiver.setProcessEnvironment(env);
            receiver.start("/usr/bin/pcmanfm", {target});
            ASSERT_TRUE(receiver.waitForStarted(5000));
            runToolOrFail("/usr/bin/xdotool", {"search", "--sync", "--onlyvisible", "--class", "pcmanfm"});
        } else {
            receiver.start(qEnvironmentVariable("VUMO_BUILD_DIR") + "/bin/vumo-drop-folder", {target});
            ASSERT_TRUE(receiver.waitForStarted(5000));
            runToolOrFail("/usr/bin/xdotool", {"search", "--sync", "--onlyvisible", "--name", "drop-folder"});
        }
    }

    // A Tray item: `name` alone in its own folder of the Tray.
    services::TrayItem addItem(const QString& name) {
        services::TrayItem item;
        item.id = kit::Uuid::random();
        item.displayName = name;
        const QString folder = tray.filePath(QString::fromStdString(item.id.toString()));
        EXPECT_TRUE(QDir().mkpath(folder));
        item.storedPath = folder + "/" + name;
        items.push_back(item);
        QStringList paths;
        for (const services::TrayItem& each : items) {
            paths << each.storedPath;
        }
        handle.setPaths(paths);
        return item;
    }

    // Presses on the handle, moves in small steps onto the file manager's file view and lets go
    // there, Alt held throughout when `alt`; waits until the drag is over.
    void dragOut(bool alt) {
        QString script = "set -e\n";
        if (alt) {
            script += "/usr/bin/xdotool keydown alt\n";
        }
        script +=
            "/usr/bin/xdotool mousemove 880 150\nsleep 0.2\n/usr/bin/xdotool mousedown 1\nsleep 0.2\n"
            "for p in '883 150' '884 151' '890 152' '860 160' '800 180' '700 200' '600 220' '500 240' "
            "'400 250' '320 250' '300 250' '302 251'; do /usr/bin/xdotool mousemove $p; sleep 0.08; done\n"
            "sleep 0.4\n/usr/bin/xdotool mouseup 1\n";
        if (alt) {
            script += "sleep 0.2\n/usr/bin/xdotool keyup alt\n";
        }
        QProcess driver;
        driver.start("/bin/sh", {"-c", script});
        ASSERT_TRUE(driver.waitForStarted(5000));
        // The drag runs inside this wait, in Qt's own event loop.
        ASSERT_TRUE(waitUntil([&] { return driver.state() == QProcess::NotRunning; }))
            << driver.readAllStandardError().toStdString();
        ASSERT_EQ(driver.exitCode(), 0) << driver.readAllStandardError().toStdString();
        ASSERT_TRUE(waitUntil([&] { return !state.sourcing() && !log.empty(); }));
    }

    bool arrived(const services::TrayItem& item, const QByteArray& expected) {
        return waitUntil([&] { return contents(target + "/" + item.displayName) == expected; });
    }

    QTemporaryDir tray;
    QTemporaryDir outside;
    QString target;
    bool mounted = false;
    QProcess receiver;

    TrayDragState state;
    QtDragSession session;
    TrayDragSupport support{session, state};
    platform::QtScheduler scheduler;
    TrayMoveWatch moves{scheduler};
    kit::Subscription told;
    QQuickWindow window;
    TrayDragHandle handle;

    std::vector<services::TrayItem> items;
    std::vector<services::TrayItem> removed;
    std::vector<qint64> targetBytesAtRemoval;
    std::vector<std::string> log;
    bool sourceLeftBeforeMoved = false;
    std::size_t removedAtMoved = 0;
};

TEST_P(TrayDragOnFileManager, APlainDragCopiesAndKeepsTheItem) {
    startReceiver();
    const services::TrayItem picture = addItem("sunset.png");
    runToolOrFail("/usr/bin/convert", {"-size", "64x48", "gradient:orange-purple", picture.storedPath});
    const QByteArray original = contents(picture.storedPath);
    ASSERT_FALSE(original.isEmpty());

    dragOut(false);

    EXPECT_TRUE(arrived(picture, original));
    EXPECT_EQ(contents(picture.storedPath), original);
    EXPECT_EQ(log, (std::vector<std::string>{"true", "false"}));
}

TEST_P(TrayDragOnFileManager, AnAltDragMovesTheFilesAndTheirItemsLeave) {
    startReceiver();
    const services::TrayItem picture = addItem("chart.png");
    const services::TrayItem text = addItem("notes.txt");
    runToolOrFail("/usr/bin/convert", {"-size", "32x32", "xc:teal", picture.storedPath});
    runToolOrFail("/usr/bin/python3", {"-c", "open('" + text.storedPath + "', 'w').write('first line\\n')"});
    const QByteArray pictureBytes = contents(picture.storedPath);

    dragOut(true);

    ASSERT_EQ(log, (std::vector<std::string>{"true", "false", "moved"}));
    EXPECT_TRUE(waitUntil([&] { return removed.size() == 2; }));
    EXPECT_TRUE(arrived(picture, pictureBytes));
    EXPECT_TRUE(arrived(text, "first line\n"));
    EXPECT_FALSE(QFile::exists(picture.storedPath));
    EXPECT_FALSE(QFile::exists(text.storedPath));
}

TEST_P(TrayDragOnFileManager, AMoveToAnotherFileSystemKeepsTheItemUntilTheFileHasLeft) {
    if (!runTool("/usr/bin/mount", {"-t", "tmpfs", "-o", "size=600m", "tmpfs", target}).succeeded()) {
        GTEST_SKIP() << "a tmpfs cannot be mounted here (needs root), so there is no second file system";
    }
    mounted = true;
    startReceiver();
    const services::TrayItem large = addItem("recording.bin");
    runToolOrFail("/usr/bin/fallocate", {"-l", QString::number(largeFileBytes), large.storedPath});

    dragOut(true);

    ASSERT_EQ(log, (std::vector<std::string>{"true", "false", "moved"}));
    // Still copying when the drag returned: the item stays until the file has gone.
    EXPECT_EQ(removedAtMoved, sourceLeftBeforeMoved ? 1u : 0u);
    EXPECT_TRUE(waitUntil([&] { return !removed.empty(); }, 60000));
    ASSERT_EQ(targetBytesAtRemoval.size(), 1u);
    EXPECT_EQ(targetBytesAtRemoval.front(), largeFileBytes);
    EXPECT_FALSE(QFile::exists(large.storedPath));
    if (sourceLeftBeforeMoved) {
        std::printf("the move had finished before the drag returned; the wait was not needed\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Receivers, TrayDragOnFileManager,
                         ::testing::Values(Receiver::pcmanfm, Receiver::dropFolder),
                         [](const ::testing::TestParamInfo<Receiver>& info) {
                             return receiverName(info.param);
                         });

} // namespace
} // namespace vumo::app
