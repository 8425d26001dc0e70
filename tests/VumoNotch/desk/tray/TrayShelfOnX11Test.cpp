// The VumoNotch executable's Tray shelf on a private X display, used as a user would: files copied in
// a file manager are pasted with Ctrl+V, the shelf reads their names, a click previews them, a
// selection is copied and shown in the file manager through the chips' menu, and chips are dragged
// into pcmanfm, copying or, with Alt, moving. A drag dropped back on the notch adds nothing.
#include "support/DBusMock.h"
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using vumo::test::DBusMock;
using vumo::test::NotchApplication;
using vumo::test::waitUntil;
using vumo::test::X11Session;

namespace {

const QString fileManagerName = QStringLiteral("org.freedesktop.FileManager1");
const QString fileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");

QString trayFolder() {
    return qEnvironmentVariable("XDG_DATA_HOME") + "/Vumo/Tray";
}

// The names of the files the Tray keeps, each in a folder of its own.
QStringList trayNames() {
    QStringList names;
    for (QDirIterator it(trayFolder(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QFileInfo file(it.next());
        if (file.dir() != QDir(trayFolder()) && file.fileName() != "thumb.png") {
            names << file.fileName();
        }
    }
    names.sort();
    return names;
}

// The middles of the shelf's item tiles, left to right: the 68-point squares filled with the chips'
// ground colour (a hovered one a little larger), found on the row of the screen that crosses the
// most of them. The all-items chip's tilted cards make no such square.
struct Tiles {
    int y = 0;
    std::vector<int> xs;
};
Tiles findTiles(const QImage& shot, int left, int right) {
    const auto ground = [](QRgb p) {
        return std::abs(qRed(p) - 0x22) <= 3 && std::abs(qGreen(p) - 0x1F) <= 3 &&
               std::abs(qBlue(p) - 0x1D) <= 3;
    };
    Tiles best;
    for (int y = 30; y < std::min(shot.height(), 260); ++y) {
        Tiles row{y, {}};
        int start = -1;
        for (int x = left; x <= right; ++x) {
            const bool on = x < right && ground(shot.pixel(x, y));
            if (on && start < 0) {
                start = x;
            } else if (!on && start >= 0) {
                if (x - start >= 58 && x - start <= 74) {
                    row.xs.push_back((start + x) / 2);
                }
                start = -1;
            }
        }
        if (row.xs.size() > best.xs.size()) {
            best = row;
        }
    }
    // The row found lies in the tiles' top inset; their middle is half a tile lower.
    best.y += 31;
    return best;
}

// The parameter says whether a compositing manager runs beside the window manager.
class TrayShelfOnX11 : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(files.isValid() && target.isValid());
        photo = files.filePath("photo.png");
        notes = files.filePath("notes.pdf");
        session.run("/usr/bin/convert", {"-size", "640x480", "gradient:orange-purple", photo});
        const QString page = files.filePath("page.png");
        session.run("/usr/bin/convert", {"-size", "300x400", "xc:white", page});
        session.run("/usr/bin/img2pdf", {page, "-o", notes});
        QFile::remove(page);
        ASSERT_TRUE(QFileInfo::exists(photo) && QFileInfo::exists(notes));
        ASSERT_TRUE(app.launch());
    }

    void TearDown() override {
        app.quit();
        if (fileViewer.state() != QProcess::NotRunning) {
            fileViewer.terminate();
            fileViewer.waitForFinished(10000);
        }
        QDir(trayFolder()).removeRecursively();
    }

    // Copies the files as a file manager does, opens the drawer and pastes them onto the Tray.
    void pasteOntoTheTray(const QStringList& paths) {
        QByteArray list;
        for (const QString& path : paths) {
            list += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
        }
        QProcess clip;
        clip.start("/usr/bin/xclip", {"-selection", "clipboard", "-t", "text/uri-list", "-i"});
        ASSERT_TRUE(clip.waitForStarted(5000));
        clip.write(list);
        clip.closeWriteChannel();
        // xclip leaves a copy of itself behind to serve the clipboard.
        ASSERT_TRUE(clip.waitForFinished(5000));
        openDrawer();
        session.run("/usr/bin/xdotool", {"key", "ctrl+v"});
        ASSERT_TRUE(waitUntil([&] { return trayNames().size() == paths.size(); }))
            << trayNames().join(',').toStdString();
        // Named after the test: the tests of this program run side by side.
        ASSERT_NO_FATAL_FAILURE(
            locateTiles(paths.size(), QStringLiteral("tray-shelf-") +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }

    void locateTiles(qsizetype count, const QString& shot) {
        ASSERT_TRUE(waitUntil([&] {
            tiles = findTiles(session.screenshot(shot), app.centre() - 500, app.centre() + 500);
            return tiles.xs.size() == static_cast<std::size_t>(count);
        })) << tiles.xs.size();
    }

    // Opens the drawer unless it is open.
    void openDrawer() {
        if (app.lastState() == "open") {
            return;
        }
        session.click(app.centre(), 4);
        ASSERT_TRUE(waitUntil([&] { return app.lastState() == "open"; })) << app.output().toStdString();
        QThread::msleep(400);
    }

    // The ids of the visible windows whose title holds `name`.
    static QStringList windowsNamed(const QString& name) {
        // No window found is an answer here, not a failure.
        return vumo::test::runTool("/usr/bin/xdotool", {"search", "--onlyvisible", "--name", name})
            .output.split('\n', Qt::SkipEmptyParts);
    }

    // Whether the window that has the keyboard is a visible one whose title holds `name`: the window
    // manager gives a new window the keyboard a moment after it shows.
    static bool hasKeyboard(const QString& name) {
        const QString active = vumo::test::runTool("/usr/bin/xdotool", {"getactivewindow"}).output.trimmed();
        return !active.isEmpty() && windowsNamed(name).contains(active);
    }

    // Whether the notch's own window, hanging from the top edge, holds the keyboard focus.
    bool notchHasKeyboard() {
        return session.keyboardIn({"--class", "VumoNotch"},
                                  [](const QRect& frame) { return frame.top() == 0; });
    }

    // The letters and digits read in `area` of a new screenshot: small punctuation reads unreliably.
    QString readLetters(const QString& name, const QRect& area) {
        QString read = vumo::test::ocrText(session.screenshot(name), area).toLower();
        read.removeIf([](QChar c) { return !c.isLetterOrNumber(); });
        return read;
    }

    // Item `index` of the shelf, in the Tray's order.
    QPoint chip(int index) const { return {tiles.xs.at(static_cast<std::size_t>(index)), tiles.y}; }
    // Left of the first item chip, one chip's width and the row's spacing away.
    QPoint allChip() const { return {tiles.xs.front() - 98, tiles.y}; }

    // Chooses entry `row` (0 is the first) of the menu a right click on `at` pops up.
    void chooseFromMenu(QPoint at, int row) {
        session.run("/usr/bin/xdotool",
                    {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "3"});
        QThread::msleep(600);
        for (int i = 0; i <= row; ++i) {
            session.run("/usr/bin/xdotool", {"key", "Down"});
        }
        session.run("/usr/bin/xdotool", {"key", "Return"});
    }

    // Presses on `from`, moves in small steps to `to` (Alt held all the while when `alt`) and lets go
    // there. Like a hand on a busy machine it waits for the drag to have begun before it carries it
    // on, hovers over the target a while (a file manager may turn the drop down until it has looked at
    // the data, and hears of the pointer again only when it moves) and returns once the drag is over.
    void drag(QPoint from, QPoint to, bool alt) {
        const qsizetype began = sourcingLines(true);
        const qsizetype ended = sourcingLines(false);
        const auto moveTo = [&](QPoint at, int pause) {
            session.run("/usr/bin/xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
            QThread::msleep(pause);
        };
        if (alt) {
            session.run("/usr/bin/xdotool", {"keydown", "alt"});
        }
        session.run("/usr/bin/xdotool",
                    {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"});
        const int steps = 14;
        for (int i = 1; i <= 2; ++i) {
            moveTo(from + (to - from) * i / steps, 60);
        }
        EXPECT_TRUE(waitUntil([&] { return sourcingLines(true) > began; })) << "the drag did not begin";
        for (int i = 3; i <= steps; ++i) {
            moveTo(from + (to - from) * i / steps, 60);
        }
        for (int i = 0; i < 6; ++i) {
            moveTo(to + QPoint(i % 2 * 4, i % 2 * 4), 250);
        }
        session.run("/usr/bin/xdotool", {"mouseup", "1"});
        EXPECT_TRUE(waitUntil([&] { return sourcingLines(false) > ended; })) << "the drag did not end";
        if (alt) {
            session.run("/usr/bin/xdotool", {"keyup", "alt"});
        }
    }

    // pcmanfm on the target folder. It opens at the screen's top left corner, over the drawer's left
    // end; once shown it moves below the drawer, where `dropSpot` lies in its folder view.
    void startFileManager() {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("NO_AT_BRIDGE", "1");
        env.insert("GTK_A11Y", "none");
        fileViewer.setProcessEnvironment(env);
        fileViewer.start("/usr/bin/pcmanfm", {target.path()});
        ASSERT_TRUE(fileViewer.waitForStarted(5000));
        QString viewer;
        ASSERT_TRUE(waitUntil([&] {
            viewer =
                vumo::test::runTool("/usr/bin/xdotool", {"search", "--onlyvisible", "--class", "pcmanfm"})
                    .output.trimmed();
            return !viewer.isEmpty();
        }));
        session.run("/usr/bin/xdotool", {"windowmove", viewer.section('\n', 0, 0), "0", "300"});
        QThread::msleep(500);
    }

    qsizetype sourcingLines(bool sourcing) {
        return NotchApplication::countLogged(sourcing ? "tray drag sourcing=true"
                                                      : "tray drag sourcing=false");
    }

    X11Session session{GetParam() ? X11Session::Desktop::windowManagerAndCompositor
                                  : X11Session::Desktop::windowManager};
    QTemporaryDir files;
    QTemporaryDir target;
    QString photo;
    QString notes;
    NotchApplication app;
    QProcess fileViewer;
    Tiles tiles;
    const QPoint dropSpot{300, 560};
};

TEST_P(TrayShelfOnX11, PastedFilesShowTheirNamesAClickPreviewsAndTheMenuCopiesAndRevealsTheSelection) {
    QString error;
    auto fileManager = DBusMock::startPlain(fileManagerName, fileManagerPath, fileManagerName,
                                            DBusMock::Bus::session, &error);
    ASSERT_TRUE(fileManager) << error.toStdString();
    ASSERT_TRUE(fileManager->addMethod(fileManagerPath, fileManagerName, "ShowItems", "ass", "", ""));
    ASSERT_NO_FATAL_FAILURE(pasteOntoTheTray({photo, notes}));

    // The header and the names under the chips.
    const int rowLeft = allChip().x() - 50;
    const QRect header(rowLeft, tiles.y - 60, 320, 22);
    QString read;
    EXPECT_TRUE(waitUntil([&] {
        read = readLetters("tray-shelf-header", header);
        return read.contains("2items") && read.contains("dragouttocopy");
    })) << read.toStdString();
    EXPECT_TRUE(waitUntil([&] {
        read = readLetters("tray-shelf-names", QRect(rowLeft, tiles.y + 36, 420, 22));
        return read.contains("photopng") && read.contains("notespdf");
    })) << read.toStdString();

    // A click previews the one chip; the all-items chip previews both, and the arrow keys page.
    session.click(chip(0).x(), chip(0).y());
    ASSERT_TRUE(waitUntil([&] { return hasKeyboard("photo.png"); })) << app.output().toStdString();
    session.run("/usr/bin/xdotool", {"key", "Escape"});
    EXPECT_TRUE(waitUntil([&] { return windowsNamed("photo.png").isEmpty(); }));
    openDrawer();
    session.click(allChip().x(), allChip().y());
    ASSERT_TRUE(waitUntil([&] { return hasKeyboard("(1 of 2)"); }));
    session.run("/usr/bin/xdotool", {"key", "Right"});
    EXPECT_TRUE(waitUntil([&] { return !windowsNamed("(2 of 2)").isEmpty(); }));
    session.run("/usr/bin/xdotool", {"key", "Escape"});
    EXPECT_TRUE(waitUntil([&] { return windowsNamed("of 2)").isEmpty(); }));

    // Ctrl-clicks select both; the menu of a selected chip acts on the two. The first click starts
    // selecting, which hides the all-items chip and shifts the row left. The user clicks once the
    // shelf shows again.
    openDrawer();
    EXPECT_TRUE(waitUntil([&] {
        read = readLetters("tray-shelf-again", header);
        return read.contains("2items");
    })) << read.toStdString();
    for (int index : {0, 1}) {
        session.run("/usr/bin/xdotool",
                    {"mousemove", QString::number(chip(index).x()), QString::number(chip(index).y()),
                     "keydown", "ctrl", "click", "1", "keyup", "ctrl"});
        if (index == 0) {
            ASSERT_TRUE(waitUntil([&] {
                read = readLetters("tray-shelf-selecting", header);
                return read.contains("selected");
            })) << read.toStdString()
                << "\n"
                << app.output().toStdString();
            // The all-items chip's place, one chip and the row's spacing, is gone.
            for (int& x : tiles.xs) {
                x -= 98;
            }
        }
    }
    EXPECT_TRUE(waitUntil([&] {
        read = readLetters("tray-shelf-selected", header);
        return read.contains("2selected");
    })) << read.toStdString();

    chooseFromMenu(chip(0), 2); // Copy 2 Items
    QString targets;
    EXPECT_TRUE(waitUntil([&] {
        targets = session.run("/usr/bin/xclip", {"-selection", "clipboard", "-t", "TARGETS", "-o"});
        return targets.contains("text/uri-list") && targets.contains("x-special/gnome-copied-files");
    })) << targets.toStdString();
    const QString copied = session.run(
        "/usr/bin/xclip", {"-selection", "clipboard", "-t", "x-special/gnome-copied-files", "-o"});
    const QStringList lines = copied.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << copied.toStdString();
    EXPECT_EQ(lines[0], "copy");
    for (const QString& line : lines.mid(1)) {
        EXPECT_TRUE(QUrl(line).toLocalFile().startsWith(trayFolder())) << "the Tray's own copies";
    }

    openDrawer();
    chooseFromMenu(chip(0), 1); // Show in Folder
    ASSERT_TRUE(waitUntil([&] { return !fileManager->methodCalls(fileManagerPath, "ShowItems").isEmpty(); }));
    const QStringList shown =
        fileManager->methodCalls(fileManagerPath, "ShowItems").front().front().toStringList();
    ASSERT_EQ(shown.size(), 2);
    QStringList names;
    for (const QString& uri : shown) {
        const QString path = QUrl(uri).toLocalFile();
        EXPECT_TRUE(path.startsWith(trayFolder())) << path.toStdString();
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        names << QFileInfo(path).fileName();
    }
    EXPECT_EQ(names, QStringList({"photo.png", "notes.pdf"})) << "in the shelf's order";
}

TEST_P(TrayShelfOnX11, ChipsDragIntoAFileManagerCopyingOrWithAltMovingAndNeverBackOntoTheNotch) {
    // Pasted before the file manager starts, which would take the keyboard.
    ASSERT_NO_FATAL_FAILURE(pasteOntoTheTray({photo, notes}));
    ASSERT_NO_FATAL_FAILURE(startFileManager());

    // A plain drag copies: the file arrives and the chip stays.
    openDrawer();
    drag(chip(0), dropSpot, false);
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(target.filePath("photo.png")); }))
        << app.output().toStdString();
    EXPECT_EQ(trayNames(), QStringList({"notes.pdf", "photo.png"}));
    // The drag let go over the file manager: the chip it started on loses its hover look, the × at
    // its corner and the tip below it.
    const QPoint source = chip(0);
    const auto lit = [](const QImage& shot, const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (qGray(shot.pixel(x, y)) > 200) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(waitUntil([&] {
        const QImage shot = session.screenshot("tray-shelf-after-drag-out");
        return !lit(shot, QRect(source + QPoint(18, -30), QSize(12, 12))) &&
               !lit(shot, QRect(source + QPoint(0, 64), QSize(300, 20)));
    }));

    // With Alt it moves: the file leaves the Tray, and so does its chip.
    openDrawer();
    drag(chip(1), dropSpot, true);
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(target.filePath("notes.pdf")); }));
    EXPECT_TRUE(waitUntil([&] { return trayNames() == QStringList({"photo.png"}); }))
        << trayNames().join(',').toStdString();

    // Dropped back on the notch, a drag of ours adds nothing.
    openDrawer();
    ASSERT_TRUE(waitUntil([&] {
        tiles = findTiles(session.screenshot("tray-shelf-one"), app.centre() - 500, app.centre() + 500);
        return tiles.xs.size() == 1;
    })) << tiles.xs.size();
    const QPoint only(tiles.xs.front(), tiles.y);
    drag(only, {app.centre() + 200, 60}, false);
    QThread::msleep(1500);
    EXPECT_EQ(trayNames(), QStringList({"photo.png"}));

    // Every drag told the notches it began and that it ended.
    EXPECT_TRUE(waitUntil([&] { return sourcingLines(false) == 3; }))
        << NotchApplication::logText().toStdString();
    EXPECT_EQ(sourcingLines(true), 3);
}

// A drag into a file manager that took the drop leaves the notch as it was: a click that opens the
// drawer later takes the keyboard from the window the user typed in, and what they type next reaches
// the notch, none of it that window.
TEST_P(TrayShelfOnX11, AClickOpeningTheDrawerAfterADragIntoAFileManagerTakesTheKeyboard) {
    ASSERT_NO_FATAL_FAILURE(pasteOntoTheTray({photo}));
    ASSERT_NO_FATAL_FAILURE(startFileManager());
    session.startKeyRecorder(1000, 600, 400, 300);
    openDrawer();
    drag(chip(0), dropSpot, false);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(target.filePath("photo.png")); }))
        << app.output().toStdString();

    for (const QString& typed : {QStringLiteral("abc"), QStringLiteral("def")}) {
        SCOPED_TRACE(typed.toStdString());
        // The user clicks back into their window, which closes the drawer, then clicks the notch.
        session.click(1200, 750);
        ASSERT_TRUE(waitUntil([&] { return session.keyRecorderHasFocus(); }));
        ASSERT_TRUE(waitUntil([&] { return app.lastState() != "open"; })) << app.lastState().toStdString();
        // Once the notch has shrunk back under the pointer.
        QThread::msleep(600);
        openDrawer();
        EXPECT_TRUE(waitUntil([&] { return notchHasKeyboard(); }))
            << session.run("/usr/bin/xdotool", {"getwindowfocus", "getwindowname"}).toStdString();
        session.run("/usr/bin/xdotool", {"type", "--delay", "20", typed});
        QThread::msleep(300);
        const QStringList astray = session.recordedKeys().filter(QRegularExpression("^[a-z]$"));
        EXPECT_TRUE(astray.isEmpty()) << astray.join(' ').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Desktop, TrayShelfOnX11, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Composited" : "Plain";
                         });

} // namespace
