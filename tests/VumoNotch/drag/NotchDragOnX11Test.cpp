// The VumoNotch executable as the destination of drags from another application on the test's
// private X server: a drag towards the top of the screen arms the notch, its lanes show, and a drop
// brings files, pictures and files the source writes itself into the Tray; the paste key adds the
// clipboard's picture. Run once without and once with a compositing manager.
#include "support/X11Session.h"

#include "support/DragSourceApp.h"
#include "support/NotchApplication.h"

#include "VumoPlatform/files/TemporaryFolder.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using vumo::test::DragSourceApp;
using vumo::test::NotchApplication;
using vumo::test::waitUntil;
using vumo::test::X11Session;

namespace {

QString trayFolder() {
    return qEnvironmentVariable("XDG_DATA_HOME") + "/Vumo/Tray";
}

// The files the Tray holds, each in a folder of its own: their paths by name.
QMap<QString, QString> trayFiles() {
    QMap<QString, QString> found;
    for (QDirIterator it(trayFolder(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QFileInfo file(it.next());
        if (file.dir() != QDir(trayFolder())) {
            found.insert(file.fileName(), file.filePath());
        }
    }
    return found;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file at `path` holding `text`, as a user's would be before it is dragged.
::testing::AssertionResult writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
    }
    return ::testing::AssertionSuccess();
}

// How many rows of the notch's dark shape hang below the top edge at `x`.
int notchDepth(const QImage& shot, int x) {
    int depth = 0;
    while (depth < shot.height() && qGray(shot.pixel(x, depth)) < 0x30) {
        ++depth;
    }
    return depth;
}

// The brightest pixel of the drawer's tab title between `left` and `right`: the chosen tab's title is
// drawn white, the others grey.
int titleBrightness(const QImage& shot, int left, int right) {
    int brightest = 0;
    for (int y = 4; y < 24; ++y) {
        for (int x = left; x < right; ++x) {
            brightest = std::max(brightest, qGray(shot.pixel(x, y)));
        }
    }
    return brightest;
}

class NotchDrags : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam()) {
            ASSERT_TRUE(session.startCompositor());
        }
        // The light background the black notch stands out on.
        session.startClickRecorder(0, 0, 1512, 982);
        ASSERT_TRUE(files.isValid());
    }

    void TearDown() override {
        source.stop();
        app.quit();
        QDir(trayFolder()).removeRecursively();
    }

    void launch() {
        ASSERT_TRUE(app.launch());
        ASSERT_TRUE(waitUntil([&] { return logged("drag monitors installed: 2"); }))
            << logLines().join('\n').toStdString();
    }

    // Presses in the window of `from` (the source by default) and drags over the notch to (x, y), where
    // it rests with the button still down. Without a compositing manager the notch takes a drag only
    // where it is drawn, so the drag comes by way of the notch itself, as a user aims at it, and goes
    // on once the notch shows its lanes: a pointer that left before they covered their place would
    // leave the notch. A drag the notch is to refuse goes straight on.
    enum class Lanes { awaited, refused };
    void dragTo(int x, int y, DragSourceApp* from = nullptr, Lanes lanes = Lanes::awaited) {
        DragSourceApp& dragged = from != nullptr ? *from : source;
        std::function<bool()> onward;
        if (lanes == Lanes::awaited) {
            onward = [&] { return lastState() == "dropTarget"; };
        }
        session.dragThrough(
            {100, 400}, {{centre(), 3}, {x, y}}, [&] { return dragged.output().contains("dragging"); },
            onward);
    }

    // Lets go of the button, with Alt pressed first when `alt`; Alt stays down until releaseAlt().
    void release(bool alt = false) {
        if (alt) {
            session.run("/usr/bin/xdotool", {"keydown", "alt"});
            QThread::msleep(200);
        }
        session.run("/usr/bin/xdotool", {"mouseup", "1"});
    }
    void releaseAlt() { session.run("/usr/bin/xdotool", {"keyup", "alt"}); }

    QString output() { return app.output(); }
    QString sourceOutput() { return source.output(); }

    // Over the Tray's lane, the first of the lanes that share the armed notch's 704 points: 320 left of
    // the centre is well inside it for up to ten lanes (a picture offers eight).
    int shelfX() { return centre() - 320; }

    QString lastState() { return app.lastState(); }
    int centre() { return app.centre(); }
    static QStringList logLines() { return NotchApplication::logLines(); }
    static bool logged(const QString& text) { return NotchApplication::logged(text); }
    static qsizetype countLogged(const QString& text) { return NotchApplication::countLogged(text); }

    QString shotName(const QString& name) const { return name + (GetParam() ? "-composited" : "-plain"); }

    X11Session session;
    QTemporaryDir files;
    NotchApplication app;
    DragSourceApp source;
};

TEST_P(NotchDrags, ADragArmsTheNotchShowsItsLanesAndADropCopiesIntoTheTray) {
    ASSERT_NO_FATAL_FAILURE(launch());
    const QString original = files.filePath("notes.txt");
    ASSERT_TRUE(writeFile(original, "kept\n"));
    ASSERT_NO_FATAL_FAILURE(source.start({"files", original}));
    const int resting = notchDepth(session.screenshot(shotName("drag-resting")), centre());

    // Near the top but beside the notch the drag arms it. A compositing manager clears the rest of
    // the drop area, which takes the drag and shows the lanes; without one the armed notch covers
    // nothing beside what it draws.
    const QPoint beside(shelfX(), 140);
    session.dragThrough({100, 400}, {beside}, [&] { return sourceOutput().contains("dragging"); });
    EXPECT_TRUE(waitUntil([&] { return logged("drag armed=true"); })) << logLines().join('\n').toStdString();
    if (!GetParam()) {
        QThread::msleep(300);
        const QImage armed = session.screenshot(shotName("drag-armed"));
        EXPECT_EQ(notchDepth(armed, shelfX()), 0);
        EXPECT_EQ(notchDepth(armed, centre() + 300), 0);
    }

    session.moveThrough(beside, {{centre(), 3}, {shelfX(), 60}}, {},
                        [&] { return lastState() == "dropTarget"; });
    EXPECT_TRUE(waitUntil([&] { return logged("draggingEntered"); })) << logLines().join('\n').toStdString();
    EXPECT_TRUE(waitUntil([&] {
        // Off the hovered lane, which is drawn light.
        return notchDepth(session.screenshot(shotName("drag-lanes")), centre() + 200) > resting + 100;
    })) << "resting depth "
        << resting;

    release();
    EXPECT_TRUE(waitUntil([&] { return logged("drag armed=false"); })) << logLines().join('\n').toStdString();
    EXPECT_TRUE(waitUntil([&] { return trayFiles().contains("notes.txt"); }))
        << trayFiles().keys().join(",").toStdString() << "\n"
        << logLines().join("\n").toStdString();
    EXPECT_EQ(contents(trayFiles().value("notes.txt")), "kept\n");
    EXPECT_TRUE(QFileInfo::exists(original));
    EXPECT_TRUE(sourceOutput().contains("dropped copy")) << sourceOutput().toStdString();
}

// What each kind of drag leaves in the Tray when dropped on its lane.
TEST_P(NotchDrags, DropsOfFilesPicturesAndDirectSavesLandInTheTray) {
    ASSERT_NO_FATAL_FAILURE(launch());
    const QString moved = files.filePath("moved.txt");
    const QString zipped = files.filePath("zipped.txt");
    const QString picture = files.filePath("picture.png");
    for (const QString& path : {moved, zipped}) {
        ASSERT_TRUE(writeFile(path, QFileInfo(path).baseName().toUtf8() + "\n"));
    }
    session.run("/usr/bin/convert", {"-size", "24x16", "xc:#3a7", picture});
    const QString scratchRoot = vumo::platform::privateTemporaryFolder().value_or(QString());
    struct Row {
        QStringList source;
        int dropX; // from the notch's centre
        bool alt;
        QString arrives;    // in the Tray; empty when nothing may arrive
        QByteArray content; // of what arrives; empty when not compared
        bool accepted;      // what the notch tells the source once the drop is over
    };
    const int shelf = shelfX() - centre();
    const std::vector<Row> rows{
        // Alt at the drop moves the file.
        {{"files", moved}, shelf, true, "moved.txt", "moved\n", true},
        // The middle of a single file's five lanes compresses it, and the archive goes to the Tray.
        {{"files", zipped}, 0, false, "zipped.zip", "", true},
        // Raw data takes its name from the address it came with.
        {{"png", picture, "https://example.com/shots/sunset.png?size=2"},
         shelf,
         false,
         "sunset.png",
         contents(picture),
         true},
        // The source writes the file where the notch says, under the name it proposed.
        {{"save", "report.txt", "written by its source"},
         shelf,
         false,
         "report.txt",
         "written by its source",
         true},
        // A name that climbs out of the drop's folder stays in it, cut to its last part.
        {{"save", "../../escape.txt", "contained"}, shelf, false, "escape.txt", "contained", true},
        // A source that answers it could not write adds nothing, hears that the drop failed, and the
        // Tray says so.
        {{"refuse", "broken.txt"}, shelf, false, "", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source.join(' ').toStdString());
        const auto disarmed = countLogged("drag armed=false");
        const auto entered = countLogged("draggingEntered");
        // The drawer a drop opens stays open when the pointer leaves, and does not hold the keyboard;
        // a click elsewhere closes it before the next drag, which then finds the notch where it rests.
        ASSERT_TRUE(waitUntil(
            [&] {
                if (lastState() == "open") {
                    session.click(40, 700);
                }
                return lastState() != "open" && lastState() != "dropTarget";
            },
            30000))
            << lastState().toStdString();
        ASSERT_NO_FATAL_FAILURE(source.start(row.source));
        dragTo(centre() + row.dropX, 60);
        session.screenshot(shotName("drop-" + row.source.first() + "-" + QString::number(entered)));
        ASSERT_TRUE(waitUntil([&] { return countLogged("draggingEntered") > entered; }))
            << logLines().join('\n').toStdString() << output().toStdString();
        release(row.alt);
        EXPECT_TRUE(waitUntil([&] { return sourceOutput().contains("dropped"); }))
            << sourceOutput().toStdString();
        EXPECT_TRUE(waitUntil([&] { return countLogged("drag armed=false") > disarmed; }));
        if (!row.arrives.isEmpty()) {
            // A source may report the drop before the notch has taken it, so Alt stays down until the
            // file has arrived.
            EXPECT_TRUE(waitUntil([&] { return trayFiles().contains(row.arrives); }))
                << trayFiles().keys().join(',').toStdString() << "\n"
                << sourceOutput().toStdString();
            if (!row.content.isEmpty()) {
                EXPECT_EQ(contents(trayFiles().value(row.arrives)), row.content);
            }
        }
        const QString heard = row.accepted ? "finished accepted" : "finished refused";
        EXPECT_TRUE(waitUntil([&] { return sourceOutput().contains("finished"); }));
        EXPECT_TRUE(sourceOutput().contains(heard)) << sourceOutput().toStdString();
        if (!row.accepted) {
            // The lanes give way to the Tray, which says the file did not come.
            EXPECT_TRUE(waitUntil([&] { return lastState() == "open"; })) << lastState().toStdString();
        }
        if (row.alt) {
            releaseAlt();
        }
        source.stop();
        session.moveMouse(700, 700);
    }
    EXPECT_FALSE(QFileInfo::exists(moved));
    EXPECT_TRUE(QFileInfo::exists(zipped));
    EXPECT_EQ(session.run("/usr/bin/unzip", {"-p", trayFiles().value("zipped.zip"), "zipped.txt"}),
              "zipped\n");
    EXPECT_FALSE(trayFiles().contains("broken.txt"));
    // Nothing was written beside the drops' scratch folders.
    EXPECT_FALSE(QFileInfo::exists(scratchRoot + "/escape.txt"));
    EXPECT_FALSE(QFileInfo::exists(scratchRoot + "/VumoDrops/escape.txt"));
    // Once in the Tray, the drops' scratch copies are gone from the runtime folder.
    EXPECT_TRUE(waitUntil([&] {
        return QDir(scratchRoot + "/VumoDrops").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty();
    })) << QDir(scratchRoot + "/VumoDrops")
               .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
               .join(',')
               .toStdString();
    EXPECT_EQ(app.process().state(), QProcess::Running);
}

// A source may take its time writing: the drop waits for it while the notch goes on, and the source
// hears that its file was taken. Another drag meanwhile arms the notch but is refused, since the one
// drop still waits for its file.
TEST_P(NotchDrags, ASlowDirectSaveArrivesWhileTheNotchGoesOnAndOtherDropsAreRefused) {
    ASSERT_NO_FATAL_FAILURE(launch());
    const QString other = files.filePath("other.txt");
    ASSERT_TRUE(writeFile(other, "other\n"));
    ASSERT_NO_FATAL_FAILURE(source.start({"save", "slow.txt", "written slowly", "12"}));
    const auto entered = countLogged("draggingEntered");
    dragTo(shelfX(), 60);
    ASSERT_TRUE(waitUntil([&] { return countLogged("draggingEntered") > entered; }))
        << logLines().join('\n').toStdString();
    release();
    ASSERT_TRUE(waitUntil([&] { return sourceOutput().contains("asked"); })) << sourceOutput().toStdString();

    const auto armed = countLogged("drag armed=true");
    DragSourceApp second;
    ASSERT_NO_FATAL_FAILURE(second.start({"files", other}));
    dragTo(shelfX(), 60, &second, Lanes::refused);
    EXPECT_TRUE(waitUntil([&] { return countLogged("drag armed=true") > armed; }))
        << logLines().join('\n').toStdString();
    release();
    EXPECT_TRUE(waitUntil([&] { return second.output().contains("dropped"); }))
        << second.output().toStdString();
    // All of that happened while the first source was still writing.
    ASSERT_FALSE(sourceOutput().contains("answered")) << "the machine was too slow for the source's delay";
    EXPECT_TRUE(second.output().contains("dropped none")) << second.output().toStdString();

    EXPECT_TRUE(waitUntil([&] { return sourceOutput().contains("finished"); }, 30000))
        << sourceOutput().toStdString();
    EXPECT_TRUE(sourceOutput().contains("finished accepted")) << sourceOutput().toStdString();
    EXPECT_TRUE(waitUntil([&] { return trayFiles().contains("slow.txt"); }))
        << trayFiles().keys().join(',').toStdString();
    EXPECT_EQ(contents(trayFiles().value("slow.txt")), "written slowly");
    EXPECT_FALSE(trayFiles().contains("other.txt"));
}

TEST_P(NotchDrags, ThePasteKeyInTheOpenDrawerAddsTheClipboardsPictureAndShowsTheTray) {
    ASSERT_NO_FATAL_FAILURE(launch());
    const QString picture = files.filePath("pasted.png");
    session.run("/usr/bin/convert", {"-size", "40x30", "xc:#c44", picture});
    QProcess clip;
    clip.start("/usr/bin/xclip", {"-selection", "clipboard", "-t", "image/png", "-i", picture});
    ASSERT_TRUE(clip.waitForFinished(5000));

    session.click(centre(), 4);
    ASSERT_TRUE(waitUntil([&] { return output().contains("state open"); })) << output().toStdString();
    QThread::msleep(500);
    session.run("/usr/bin/xdotool", {"key", "ctrl+v"});
    EXPECT_TRUE(waitUntil([&] {
        return std::any_of(trayFiles().keyBegin(), trayFiles().keyEnd(),
                           [](const QString& name) { return name.endsWith(".png"); });
    })) << trayFiles().keys().join(',').toStdString()
        << "\n"
        << output().toStdString();
    // The drawer turns to the Tray, whose tab title sits right of the Desk's.
    int desk = 0, tray = 0;
    EXPECT_TRUE(waitUntil([&] {
        const QImage shot = session.screenshot(shotName("paste-tray"));
        desk = titleBrightness(shot, centre() - 470, centre() - 400);
        tray = titleBrightness(shot, centre() - 392, centre() - 328);
        return tray > desk + 20;
    })) << "desk "
        << desk << ", tray " << tray;
}

INSTANTIATE_TEST_SUITE_P(Compositing, NotchDrags, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Composited" : "Plain";
                         });

} // namespace
