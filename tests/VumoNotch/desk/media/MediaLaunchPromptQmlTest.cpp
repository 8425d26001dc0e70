/*
 * Draws the prompt in a QML scene over an in-memory catalog and checks its text, its tiles and
 * their answer to the mouse. A test first fills the catalog with addPlayer() and then calls
 * load(), which gives the model to the scene as promptModel; the tests never call scan()
 * themselves, so players have to be there before loading. From then on tiles() finds the drawn
 * items, pixels are read from a grabbed image, and a click comes back as a path in the catalog's
 * launched list.
 */
#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/desk/media/MediaLaunchPromptModel.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/workspace/fake/FakeApplicationCatalog.h"
#include "support/OcrText.h"
#include "support/QmlScene.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

constexpr const char* promptScene = R"(
import QtQuick
import VumoNotch
import VumoDesk
Rectangle {
    color: "black"
    MediaLaunchPrompt { objectName: "prompt"; anchors.fill: parent; model: promptModel }
})";

// The catalogue's players, each with a one-colour icon written by ImageMagick.
class PlayerIcons final : public platform::ApplicationCatalog {
public:
    // Returned by installed() as it stands, so its order is the order in which a test added the
    // players.
    std::vector<platform::InstalledApplication> players;
    QStringList launched;

    std::vector<platform::InstalledApplication> installed() const override { return players; }
    // Finds nothing, and neither does resolve(). The click test still expects a launch, so the
    // model has to take the path from installed().
    std::optional<platform::InstalledApplication> describe(const QString&) const override { return {}; }
    std::optional<QString> resolve(const QString&, const QString&) const override { return {}; }
    bool launch(const QString& path) override {
        launched.append(path);
        return true;
    }
    // The entry's "path" is its icon file here.
    QImage icon(const QString& path, int edge) const override { return QImage(path).scaled(edge, edge); }
    platform::RunningSnapshot runningSnapshot(const QStringList&) const override { return {}; }
};

// Counts only items that are really visible; isVisible() is false as well when a parent is hidden.
// An item that is not a tile is still searched for tiles among its children.
QList<QQuickItem*> tiles(QQuickItem* item) {
    QList<QQuickItem*> found;
    if (item->objectName() == QLatin1String("launchTile") && item->isVisible()) {
        found.append(item);
    }
    for (QQuickItem* child : item->childItems()) {
        found += tiles(child);
    }
    return found;
}

class MediaLaunchPromptQml : public testing::Test {
public:
    MediaLaunchPromptQml() : reduceMotion(false) {}

    // Builds a new scene for each call, at the size the test asks for. The views and promptModel
    // are set up on the engine first, because the scene's imports and bindings need them as it
    // loads.
    QQuickItem* load(QSize size) {
        scene = std::make_unique<test::QmlScene>();
        installRudaViews(scene->engine(), clock, reduceMotion, artworkCache);
        scene->engine().rootContext()->setContextProperty("promptModel", &model);
        return scene->load(promptScene, size);
    }

    void addPlayer(const QString& id, const char* colour) {
        const QString icon = icons.filePath(id + ".png");
        test::runToolOrFail("/usr/bin/convert",
                            {"-size", "64x64", QStringLiteral("xc:%1").arg(colour), icon});
        // The id fills the first two fields. The third is the path, which icon() opens as a
        // picture and launch() records.
        catalog.players.push_back({id, id, icon});
    }

    QTemporaryDir icons;
    PlayerIcons catalog;
    MediaLaunchPromptModel model{catalog};
    kit::ManualClock clock;
    kit::FixedReduceMotion reduceMotion;
    platform::ThreadSerialQueue artworkQueue{"artwork"};
    ArtworkCache artworkCache{artworkQueue};
    // Destroyed before the members above it, which the engine uses while the scene lives.
    std::unique_ptr<test::QmlScene> scene;
};

TEST_F(MediaLaunchPromptQml, WithoutPlayersOnlyTheTwoLinesShowWrappedInANarrowCell) {
    // At 110 wide the lines have to wrap. The folded text joins the wrapped pieces with single
    // spaces, so the check does not depend on where they break.
    QQuickItem* root = load({110, 120});
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(tiles(root).isEmpty());
    const QImage shot = scene->grab("media-launch-prompt-empty");
    EXPECT_EQ(test::foldedText(test::ocrText(shot, shot.rect())).toStdString(),
              "no app seems to be running wanna open one?");
}

TEST_F(MediaLaunchPromptQml, ThreeTilesShowTheirIconsAndAHoveredOneGrows) {
    // Added in an order that differs from the expected one, and with one player more than there
    // are tiles.
    addPlayer("vlc", "#ff0000");
    addPlayer("mpv", "#00ff00");
    addPlayer("org.gnome.Totem", "#0000ff");
    addPlayer("org.gnome.Podcasts", "#ffff00");
    QQuickItem* root = load({240, 120});
    ASSERT_NE(root, nullptr);
    const QList<QQuickItem*> shown = tiles(root);
    ASSERT_EQ(shown.size(), 3);

    // In the players' order, mpv the fourth found and left out.
    const QImage shot = scene->grab("media-launch-prompt-three");
    // Podcasts, vlc and Totem, by the colours given above. Green would mean that mpv had taken a
    // place.
    const QList<QColor> colours{Qt::yellow, Qt::red, Qt::blue};
    for (int index = 0; index < 3; ++index) {
        // The middle of a tile 34 wide, in scene coordinates, which are used as pixel positions in
        // the grabbed image.
        const QPointF centre = shown[index]->mapToScene({17, 17});
        EXPECT_EQ(QColor(shot.pixel(centre.toPoint())), colours[index]) << index;
        EXPECT_EQ(shown[index]->width(), 34);
    }

    const QPoint middle = shown[1]->mapToScene({17, 17}).toPoint();
    // Two moves to different points, so that the second is a real movement within the tile.
    QTest::mouseMove(root->window(), middle - QPoint(1, 0));
    QTest::mouseMove(root->window(), middle);
    // The growth is a scale, which leaves width() at 34, so the scale is what has to be read. It
    // is polled, as it need not be reached at once.
    EXPECT_TRUE(test::waitUntil([&] { return qFuzzyCompare(shown[1]->scale(), 1.12); })) << shown[1]->scale();
    EXPECT_EQ(shown[0]->scale(), 1.0);

    QTest::mouseClick(root->window(), Qt::LeftButton, {}, middle);
    // The second tile is vlc, which was added first and so is players[0]: the tile's place and the
    // catalog's index differ.
    EXPECT_EQ(catalog.launched, QStringList{catalog.players[0].path});

    // Near the window's corner and off the tile, so the hover ends and the tile returns to its own
    // size.
    QTest::mouseMove(root->window(), {5, 5});
    EXPECT_TRUE(test::waitUntil([&] { return qFuzzyCompare(shown[1]->scale(), 1.0); }));
}

} // namespace
} // namespace vumo::app
