// The media widget's player prompt over GIO and a private tree of desktop entries and icon theme:
// the tiles show the players' themed icons and a click starts the entry's program.
#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/desk/media/MediaLaunchPromptModel.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/workspace/linux/LinuxApplicationCatalog.h"
#include "support/QmlScene.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

// GIO reads the XDG variables once, at its first use in the process: the tree is named before
// anything runs.
struct XdgTree {
    QTemporaryDir root;
    // The folder member is built before this body runs, so filePath() already points into an
    // existing temporary folder. Naming the home folder too keeps the user's own entries and icons
    // out of the tests.
    XdgTree() {
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath("home")));
        // GIO searches these folders from left to right, so an id present in both would be taken
        // from system.
        qputenv("XDG_DATA_DIRS",
                QFile::encodeName(root.filePath("system") + QLatin1Char(':') + root.filePath("flatpak")));
    }
    QString path(const QString& relative) const { return root.filePath(relative); }
};
XdgTree& tree() {
    static XdgTree instance;
    return instance;
}
// A namespace constant is initialised before main() starts the tests, and the comma expression
// calls tree() for its side effect. Left to the first test that calls it, the naming could come
// after GIO's first look.
const bool namedEarly = (tree(), true);

// Creates the missing parent folders, then the file. The ASSERT needs a void function, and when it
// fails it leaves only this helper: the caller goes on, with the failure recorded.
void writeFile(const QString& path, const QByteArray& text, bool executable = false) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
    file.close();
    if (executable) {
        file.setPermissions(file.permissions() | QFile::ExeOwner);
    }
}

constexpr const char* promptScene = R"(
import QtQuick
import VumoNotch
import VumoDesk
Rectangle {
    color: "black"
    MediaLaunchPrompt { anchors.fill: parent; model: promptModel }
})";

// Walks the item tree depth first, so the tiles come back in the order of their parents' child
// lists. The test relies on that order when it pairs tiles with colours.
QList<QQuickItem*> tiles(QQuickItem* item) {
    QList<QQuickItem*> found;
    if (item->objectName() == QLatin1String("launchTile")) {
        found.append(item);
    }
    for (QQuickItem* child : item->childItems()) {
        found += tiles(child);
    }
    return found;
}

class MediaLaunchPromptOnDesktop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // XDG_DATA_HOME/icons is one of the places where icon themes are looked up, and hicolor is
        // the theme every lookup falls back to. The index has to list 48x48/apps, or the pictures
        // in it would not be found.
        writeFile(tree().path("home/icons/hicolor/index.theme"),
                  "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
                  "[48x48/apps]\nSize=48\nContext=Applications\nType=Fixed\n");
        // ImageMagick does not create folders, so this one must exist before the pictures are
        // written.
        QDir().mkpath(tree().path("home/icons/hicolor/48x48/apps"));
        for (const auto& [name, colour] :
             {std::pair{"fixture-rhythm", "#ff0000"}, std::pair{"fixture-mpv", "#0000ff"}}) {
            test::runToolOrFail(
                "/usr/bin/convert",
                {"-size", "48x48", QStringLiteral("xc:%1").arg(colour),
                 tree().path(QStringLiteral("home/icons/hicolor/48x48/apps/%1.png").arg(name))});
        }
        // Records each start by the word it was given.
        writeFile(tree().path("bin/recorder"),
                  "#!/bin/sh\necho \"$1\" >> " + QFile::encodeName(tree().path("started.txt")) + "\n", true);
        // Icon holds a bare name and not a path, so the picture can only be found through the
        // theme. The word after the recorder's path becomes its $1: a start of the second entry
        // appends the line "mpv".
        const auto entry = [](const char* word, const char* icon) {
            return "[Desktop Entry]\nType=Application\nName=" + QByteArray(word) +
                   "\nExec=" + QFile::encodeName(tree().path("bin/recorder")) + " " + word +
                   "\nIcon=" + icon + "\n";
        };
        // One entry goes into each of the two data folders, so both have to be searched for two
        // tiles to appear.
        writeFile(tree().path("system/applications/org.gnome.Rhythmbox3.desktop"),
                  entry("rhythm", "fixture-rhythm"));
        writeFile(tree().path("flatpak/applications/io.mpv.Mpv.desktop"), entry("mpv", "fixture-mpv"));
    }

    // Before the first start there is no file, which reads as an empty list. Skipping empty parts
    // drops the one after the last newline: "mpv\n" gives one word.
    QStringList started() const {
        QFile file(tree().path("started.txt"));
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                   : QStringList();
    }

    platform::LinuxApplicationCatalog catalog;
    MediaLaunchPromptModel model{catalog};
    kit::ManualClock clock;
    kit::FixedReduceMotion reduceMotion{true};
    platform::ThreadSerialQueue artworkQueue{"artwork"};
    ArtworkCache artworkCache{artworkQueue};
    // Declared last and therefore destroyed first, while the model and the artwork cache given to
    // its engine still exist.
    test::QmlScene scene;
};

TEST_F(MediaLaunchPromptOnDesktop, TilesShowThePlayersThemedIconsAndAClickStartsThePlayer) {
    installRudaViews(scene.engine(), clock, reduceMotion, artworkCache);
    // Set before load(), because the scene's binding looks up promptModel while it is being
    // created.
    scene.engine().rootContext()->setContextProperty("promptModel", &model);
    QQuickItem* root = scene.load(promptScene, {240, 120});
    ASSERT_NE(root, nullptr);
    const QList<QQuickItem*> shown = tiles(root);
    ASSERT_EQ(shown.size(), 2);

    const QImage shot = scene.grab("media-launch-prompt-desktop");
    const QList<QColor> colours{Qt::red, Qt::blue};
    for (int index = 0; index < 2; ++index) {
        // The tiles are 34 wide, so (17, 17) is the middle. The comparison is exact, and so the
        // pictures are written in the very values of Qt::red and Qt::blue.
        EXPECT_EQ(QColor(shot.pixel(shown[index]->mapToScene({17, 17}).toPoint())), colours[index]) << index;
    }

    QTest::mouseClick(root->window(), Qt::LeftButton, {}, shown[1]->mapToScene({17, 17}).toPoint());
    // The recorder is a separate process and writes some time after the click, hence the wait. The
    // whole list is compared, so a second start or the other player's word would fail as well.
    EXPECT_TRUE(test::waitUntil([&] { return started() == QStringList{"mpv"}; }))
        << started().join(',').toStdString();
}

} // namespace
} // namespace vumo::app
