#include "VumoNotch/NotchSurfaceFixture.h"
#include "VumoNotch/views/RecordingDrawerActions.h"

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/desk/RudaPresenter.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/desk/tray/PipelineBannerContent.h"
#include "VumoNotch/views/DropLanesContent.h"
#include "VumoNotch/views/DropLanesPresenter.h"
#include "VumoNotch/views/HelpTipWindow.h"
#include "VumoNotch/views/NotchRootPresenter.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoServices/pipelines/PipelineRunner.h"
#include "VumoUI/tokens/Vumo.h"
#include "support/OcrText.h"
#include "support/QmlScene.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QQmlContext>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

using kit::DropLane;
using services::PipelineRunState;
using test::foldedText;
using test::ocrText;
using test::waitUntil;
namespace tokens = ui::Vumo;

// Lighter than the black surface: a drawn line, glyph or fill.
bool lit(QRgb pixel) {
    return qAlpha(pixel) > 100 && (qRed(pixel) > 40 || qGreen(pixel) > 40 || qBlue(pixel) > 40);
}

// The smallest rectangle holding every lit pixel of `area`.
QRect litBounds(const QImage& shot, const QRect& area) {
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (lit(shot.pixel(x, y))) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

using test::findItem;

// Where `item` and its descendants draw text, their symbols left out.
QRect textArea(QQuickItem* item) {
    QRect area;
    if (item == nullptr) {
        return area;
    }
    if (item->inherits("QQuickText") && !item->property("name").isValid()) {
        area = item->mapRectToScene(item->boundingRect()).toAlignedRect();
    }
    for (QQuickItem* child : item->childItems()) {
        area |= textArea(child);
    }
    return area;
}

// The words read in `area`, folded so that only the words themselves count.
std::string readIn(const QImage& shot, const QRect& area) {
    return foldedText(ocrText(shot, area)).toStdString();
}

std::string folded(const QString& text) {
    return foldedText(text).toStdString();
}

bool anyNear(const QImage& shot, const QRect& area, QColor color) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (test::isNear(shot.pixel(x, y), color, 10)) {
                return true;
            }
        }
    }
    return false;
}

QVariantList laneCells(const std::vector<DropLane>& lanes, std::optional<int> hovered) {
    QVariantList cells;
    for (const DropLaneCell& cell : DropLanesContent::from(lanes, hovered, 2).cells) {
        cells << QVariant::fromValue(cell);
    }
    return cells;
}

QVariant bannerOf(const PipelineRunState& state) {
    return QVariant::fromValue(PipelineBannerContent::from(state));
}

// The lanes and the banner on the black of the notch, with motion reduced so that changes settle.
class DrawerViews : public testing::Test {
protected:
    DrawerViews() : reduceMotion(true) {
        installRudaViews(scene.engine(), clock, reduceMotion, artworkCache);
    }

    // `view` on a black ground filling it; the view is returned.
    QQuickItem* onBlack(const QByteArray& view, QSize size) {
        QQuickItem* ground =
            scene.load("import QtQuick\nimport VumoNotch\nimport VumoDesk\nRectangle { color: \"black\"\n" +
                           view + "\n}",
                       size);
        return ground != nullptr ? ground->childItems().value(0) : nullptr;
    }

    kit::ManualClock clock;
    kit::FixedReduceMotion reduceMotion;
    platform::ThreadSerialQueue artworkQueue{"artwork"};
    ArtworkCache artworkCache{artworkQueue};
    test::QmlScene scene;
};

TEST_F(DrawerViews, FrameAndEmptyStateLoadAndPlaceTheirContent) {
    struct Row {
        const char* name;
        QByteArray alignment;
        QPoint inside;
        QPoint outside;
    };
    // A 40 × 20 red content in a 200 × 100 frame.
    const Row rows[] = {
        {"widget-frame-top", "Qt.AlignTop", {100, 2}, {100, 50}},
        {"widget-frame-centre", "Qt.AlignCenter", {100, 50}, {100, 2}},
        {"widget-frame-bottom-left", "Qt.AlignBottom | Qt.AlignLeft", {2, 97}, {100, 50}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QQuickItem* frame =
            onBlack("WidgetFrame { anchors.fill: parent; title: \"To-do\"; alignment: " + row.alignment +
                        "\nRectangle { implicitWidth: 40; implicitHeight: 20; color: \"red\" } }",
                    QSize(200, 100));
        ASSERT_NE(frame, nullptr);
        const QImage shot = scene.grab(row.name);
        EXPECT_TRUE(test::isNear(shot.pixel(row.inside), QColor(Qt::red), 8));
        EXPECT_TRUE(test::isNear(shot.pixel(row.outside), QColor(Qt::black), 8));
        // Nothing in the top-trailing corner without an accessory.
        EXPECT_TRUE(test::isNear(shot.pixel(197, 2), QColor(Qt::black), 8));
    }
    // A content without a size of its own fills the frame.
    onBlack("WidgetFrame { anchors.fill: parent; Rectangle { color: \"red\" } }", QSize(200, 100));
    const QImage filled = scene.grab("widget-frame-fill");
    EXPECT_TRUE(test::isNear(filled.pixel(2, 2), QColor(Qt::red), 8));
    EXPECT_TRUE(test::isNear(filled.pixel(197, 97), QColor(Qt::red), 8));
}

TEST_F(DrawerViews, EmptyStateKeepsNoRoomForAMissingDetailOrButtonAndWrapsLongTexts) {
    QQuickItem* row = scene.load(R"(
        import QtQuick
        import VumoNotch
        import VumoDesk
        Row {
            property alias full: full
            property alias bare: bare
            property alias wordy: wordy
            WidgetEmptyState {
                id: full; width: 150; height: 160
                symbol: "calendar"; message: "Nothing scheduled"; detail: "Enjoy the quiet."; actionTitle: "Open"
            }
            WidgetEmptyState { id: bare; width: 150; height: 160; symbol: "calendar"; message: "Nothing scheduled" }
            WidgetEmptyState {
                id: wordy; width: 150; height: 160; symbol: "calendar"
                message: "Nothing scheduled for today, tomorrow or the rest of the week"
            }
        }
    )",
                                 QSize(450, 160));
    ASSERT_NE(row, nullptr);
    const QImage shot = scene.grab("widget-empty-states");
    const auto height = [&](const char* name) {
        return row->property(name).value<QQuickItem*>()->implicitHeight();
    };
    // The second line and the button's capsule (12 pt text with 6 pt above and below) add height.
    EXPECT_GT(height("full"), height("bare") + 1 + 12 + 8 + 12);
    // A long message wraps onto more lines, centred within its 8 pt side padding.
    EXPECT_GT(height("wordy"), height("bare") + 12);
    const QRect longBounds = litBounds(shot, QRect(300, 0, 150, 160));
    EXPECT_GE(longBounds.left(), 300 + 8);
    EXPECT_LE(longBounds.right(), 450 - 8);
    EXPECT_NEAR(longBounds.center().x(), 375, 3);
    // Only the full state draws the accent capsule.
    EXPECT_TRUE(anyNear(shot, QRect(0, 0, 150, 160), tokens::Accent::x500.toQColor()));
    EXPECT_FALSE(anyNear(shot, QRect(150, 0, 300, 160), tokens::Accent::x500.toQColor()));
}

// A resting shelf lane shows a dashed outline and no fill; lit, it is filled with the accent and its
// outline is gone. AirDrop rests on a dark tile.
TEST_F(DrawerViews, LitLaneIsFilledWhileTheRestingShelfIsOutlinedInDashes) {
    QQuickItem* lanes = onBlack("DropLanes { anchors.fill: parent; caption: \"2 files\" }", QSize(400, 150));
    ASSERT_NE(lanes, nullptr);
    const std::vector<DropLane> both{DropLane::shelf(), DropLane::airDrop()};
    lanes->setProperty("lanes", laneCells(both, std::nullopt));
    QImage shot = scene.grab("lanes-resting");
    // Along the shelf's left edge, inside the 3 pt inset, dashes alternate with gaps.
    int dashes = 0;
    int gaps = 0;
    for (int y = 20; y < 130; ++y) {
        // The 1.5 pt line at half opacity lies across two columns, the outer one the stronger.
        qGreen(shot.pixel(3, y)) > 30 ? ++dashes : ++gaps;
    }
    EXPECT_GT(dashes, 30);
    EXPECT_GT(gaps, 20);
    EXPECT_TRUE(test::isNear(shot.pixel(20, 40), QColor(Qt::black), 8));
    EXPECT_TRUE(test::isNear(shot.pixel(220, 40), tokens::Ink::x800.toQColor(), 8));

    lanes->setProperty("lanes", laneCells(both, 0));
    ASSERT_TRUE(waitUntil([&] {
        shot = scene.grab("lanes-shelf-lit");
        return test::isNear(shot.pixel(20, 40), tokens::Accent::x500.toQColor(), 8);
    }));
    // The fill reaches the edge where the dashes were; the scale takes it a little past the inset.
    for (int y = 20; y < 130; ++y) {
        ASSERT_TRUE(test::isNear(shot.pixel(4, y), tokens::Accent::x500.toQColor(), 8)) << y;
    }
    EXPECT_TRUE(test::isNear(shot.pixel(220, 40), tokens::Ink::x800.toQColor(), 8));
}

// Two lanes get 19 pt symbols and 11 pt titles in the lightest stone; three or more get 15 pt and
// 9 pt in a dimmer one.
TEST_F(DrawerViews, TwoLanesAreRoomyAndThreeCompact) {
    QQuickItem* lanes = onBlack("DropLanes { anchors.fill: parent; caption: \"1 file\" }", QSize(450, 150));
    ASSERT_NE(lanes, nullptr);
    const auto pipeline = DropLane::pipeline(kit::PipelineID::zip, "Pack", "doc.zipper");
    struct Row {
        const char* name;
        std::vector<DropLane> lanes;
        bool roomy;
    };
    const Row rows[] = {
        {"lanes-roomy", {DropLane::shelf(), pipeline}, true},
        {"lanes-compact", {DropLane::shelf(), DropLane::airDrop(), pipeline}, false},
    };
    std::map<bool, int> heights;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        lanes->setProperty("roomy", row.roomy);
        lanes->setProperty("lanes", laneCells(row.lanes, std::nullopt));
        const QImage shot = scene.grab(row.name);
        // The pipeline lane, the last one, has no background: what is lit there is its symbol and
        // title (the caption is below the probed band).
        const int laneWidth = 450 / static_cast<int>(row.lanes.size());
        const QRect area(450 - laneWidth + 8, 10, laneWidth - 16, 118);
        const QRect bounds = litBounds(shot, area);
        ASSERT_FALSE(bounds.isEmpty());
        heights[row.roomy] = bounds.height();
        int brightest = 0;
        for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
            for (int x = bounds.left(); x <= bounds.right(); ++x) {
                brightest = std::max(brightest, qGreen(shot.pixel(x, y)));
            }
        }
        const QColor text = (row.roomy ? tokens::Stone::x100 : tokens::Stone::x300).toQColor();
        EXPECT_NEAR(brightest, text.green(), 12);
    }
    EXPECT_GE(heights[true], heights[false] + 5);
}

TEST_F(DrawerViews, LaneTitlesAndCaptionReadAsWritten) {
    QQuickItem* lanes = onBlack("DropLanes { anchors.fill: parent }", QSize(450, 150));
    ASSERT_NE(lanes, nullptr);
    const auto pipeline = DropLane::pipeline(kit::PipelineID::zip, "Pack", "doc.zipper");
    struct Row {
        const char* name;
        std::vector<DropLane> lanes;
        qsizetype files;
        QStringList titles;
        const char* caption;
    };
    const Row rows[] = {
        // One lane: two meet under the caption, and their edges would cross it.
        {"lanes-read-one", {pipeline}, 1, {"Pack"}, "1 file"},
        {"lanes-read-compact",
         {DropLane::shelf(), DropLane::airDrop(), pipeline},
         12,
         {"Files Tray", "AirDrop", "Pack"},
         "12 files"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        lanes->setProperty("roomy", DropLanesContent::isRoomy(row.lanes.size()));
        lanes->setProperty("lanes", laneCells(row.lanes, std::nullopt));
        lanes->setProperty("caption", DropLanesContent::captionFor(row.files));
        const QImage shot = scene.grab(row.name);
        for (int i = 0; i < row.titles.size(); ++i) {
            EXPECT_EQ(readIn(shot, textArea(findItem(lanes, "lane" + QString::number(i)))),
                      folded(row.titles[i]))
                << i;
        }
        // The caption is the view's own text, beside the row of lanes.
        QRect caption;
        for (QQuickItem* child : lanes->childItems()) {
            if (child->inherits("QQuickText")) {
                caption = textArea(child);
            }
        }
        EXPECT_EQ(readIn(shot, caption), folded(row.caption));
    }
}

TEST_F(DrawerViews, BannerShowsEachRunStateAndNothingAtRest) {
    QQuickItem* banner = onBlack("PipelineBanner { width: parent.width }", QSize(320, 40));
    ASSERT_NE(banner, nullptr);
    QSignalSpy undo(banner, SIGNAL(undo()));
    const auto result = [](QList<QUrl> produced) {
        return PipelineRunState{PipelineRunState::Finished{
            services::PipelineResult{kit::PipelineID::zip, "Zip", std::move(produced), 1}}};
    };

    banner->setProperty("content", bannerOf(PipelineRunState{}));
    EXPECT_EQ(banner->implicitHeight(), 0);
    EXPECT_TRUE(litBounds(scene.grab("banner-idle"), QRect(0, 0, 320, 40)).isEmpty());

    banner->setProperty("content", bannerOf({PipelineRunState::Running{"Compressing", 0.5, "a.png"}}));
    QImage shot = scene.grab("banner-running");
    // Title and detail on two lines, with 6 pt above and below.
    ASSERT_GT(banner->height(), 30);
    const auto* bar = banner->findChild<QQuickItem*>("bannerProgress");
    ASSERT_NE(bar, nullptr);
    const QPoint barStart = bar->mapToScene({0, bar->height() / 2}).toPoint();
    const int mid = barStart.y();
    // The 90 pt bar after 10 pt of padding, half filled with the accent.
    EXPECT_EQ(barStart.x(), 10);
    EXPECT_EQ(bar->width(), 90);
    EXPECT_TRUE(test::isNear(shot.pixel(10 + 20, mid), tokens::Accent::x500.toQColor(), 8));
    EXPECT_TRUE(test::isNear(shot.pixel(10 + 80, mid), tokens::Ink::x700.toQColor(), 8));
    EXPECT_TRUE(test::isNear(shot.pixel(5, mid), tokens::Ink::x850.toQColor(), 8));

    banner->setProperty("content", bannerOf(result({QUrl::fromLocalFile("/tmp/pack.zip")})));
    shot = scene.grab("banner-finished");
    const QRect undoArea(320 - 10 - 30, 0, 30, static_cast<int>(banner->height()));
    const QRect undoBounds = litBounds(shot, undoArea);
    ASSERT_FALSE(undoBounds.isEmpty());
    QTest::mouseClick(banner->window(), Qt::LeftButton, {}, undoBounds.center());
    EXPECT_EQ(undo.count(), 1);
    // The check mark, in sage, sits at the start.
    EXPECT_TRUE(anyNear(shot, QRect(10, 0, 12, static_cast<int>(banner->height())),
                        tokens::Semantic::sage.toQColor()));

    banner->setProperty("content", bannerOf(result({})));
    shot = scene.grab("banner-finished-nothing-written");
    EXPECT_TRUE(litBounds(shot, undoArea).isEmpty());

    banner->setProperty("content", bannerOf({PipelineRunState::Failed{"The disk is full."}}));
    shot = scene.grab("banner-failed");
    EXPECT_TRUE(anyNear(shot, QRect(10, 0, 12, static_cast<int>(banner->height())),
                        tokens::Semantic::amber.toQColor()));
}

// The drawer in the notch's root view, over a real view model.
class DrawerInRootView : public NotchSurfaceFixture {
protected:
    DrawerInRootView() : reduceMotion(true) {
        installRudaViews(scene.engine(), clock, reduceMotion, artworkCache);
        settings.setQuickPeekEnabled(false);
        model = makeModel();
        model->recomputeLayout();
        presenter = std::make_unique<NotchRootPresenter>(*model);
        ruda = std::make_unique<RudaPresenter>(*model, actions, &hub());
        lanes = std::make_unique<DropLanesPresenter>(*model);
        scene.engine().rootContext()->setContextProperty("testPresenter", presenter.get());
        scene.engine().rootContext()->setContextProperty("testRuda", ruda.get());
        scene.engine().rootContext()->setContextProperty("testLanes", lanes.get());
        root = scene.load("import VumoNotch\nimport VumoDesk\nNotchRootView { presenter: testPresenter; "
                          "rudaPresenter: testRuda; "
                          "dropLanesPresenter: testLanes }",
                          QSize(1300, 260));
    }

    // Opens the drawer and waits for its header to show.
    QQuickItem* open() {
        model->send(kit::NotchEvent::click());
        QQuickItem* tab = nullptr;
        waitUntil([&] {
            tab = findItem(root, "deskTab");
            return tab != nullptr && tab->window() != nullptr && shownWhole(tab);
        });
        QTest::qWait(100);
        return tab;
    }

    // Whether `item` and what holds it have faded and grown in whole: a busy machine draws the first
    // frames of the drawer's content late, and a grab before then reads a half-drawn drawer.
    static bool shownWhole(const QQuickItem* item) {
        if (item->opacity() < 1) {
            return false;
        }
        for (item = item->parentItem(); item != nullptr; item = item->parentItem()) {
            if (item->opacity() < 1 || item->scale() != 1) {
                return false;
            }
        }
        return true;
    }

    // Counts the taps the outline itself takes, each a click on the notch.
    std::unique_ptr<QSignalSpy> notchTaps() {
        QQuickItem* surface = root->childItems().value(0);
        for (QObject* child : surface->children()) {
            if (child->inherits("QQuickTapHandler")) {
                const QMetaObject* meta = child->metaObject();
                return std::make_unique<QSignalSpy>(
                    child, meta->method(meta->indexOfSignal("tapped(QEventPoint,Qt::MouseButton)")));
            }
        }
        ADD_FAILURE() << "the outline has no tap handler";
        return nullptr;
    }

    QPoint centreOf(const char* name) {
        const auto* item = findItem(root, name);
        return item != nullptr ? item->mapToScene({item->width() / 2, item->height() / 2}).toPoint()
                               : QPoint(-1, -1);
    }

    kit::FixedReduceMotion reduceMotion;
    platform::ThreadSerialQueue artworkQueue{"artwork"};
    ArtworkCache artworkCache{artworkQueue};
    RecordingDrawerActions actions;
    std::unique_ptr<NotchViewModel> model;
    std::unique_ptr<NotchRootPresenter> presenter;
    std::unique_ptr<RudaPresenter> ruda;
    std::unique_ptr<DropLanesPresenter> lanes;
    // Goes first, while the view's presenters still live.
    test::QmlScene scene;
    QQuickItem* root = nullptr;
};

TEST_F(DrawerInRootView, TrayBadgeShowsWhileTheDeskHasTrayItemsBehindIt) {
    ASSERT_NE(root, nullptr);
    ASSERT_NE(open(), nullptr);
    services::TrayItem item;
    item.displayName = "a.txt";
    hub().trayStore().setItemsForTesting({item});
    struct Step {
        const char* name;
        std::function<void()> change;
        bool badge;
    };
    const Step steps[] = {
        {"drawer-desk-badge", [] {}, true},
        {"drawer-tray-no-badge", [&] { model->send(kit::NotchEvent::selectTab(kit::RudaTab::tray)); }, false},
        {"drawer-desk-empty-tray",
         [&] {
             model->send(kit::NotchEvent::selectTab(kit::RudaTab::ruda));
             hub().trayStore().setItemsForTesting({});
         },
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const auto* badge = findItem(root, "trayBadge");
        ASSERT_NE(badge, nullptr);
        const QPoint at = badge->mapToScene({2.5, 2.5}).toPoint();
        QRgb pixel = 0;
        const auto badgeShows = [&] {
            pixel = scene.grab(step.name).pixel(at);
            return test::isNear(pixel, tokens::Accent::x500.toQColor(), 12);
        };
        // A busy machine may draw the first frames of the drawer's fade: a badge shows once it is in,
        // and one that goes is looked for after its fade.
        if (step.badge) {
            EXPECT_TRUE(waitUntil(badgeShows)) << at.x() << "," << at.y() << " " << std::hex << pixel;
        } else {
            QTest::qWait(400);
            EXPECT_FALSE(badgeShows()) << at.x() << "," << at.y() << " " << std::hex << pixel;
        }
    }
    // The Tray button asks for its tab.
    QTest::mouseClick(root->window(), Qt::LeftButton, {}, centreOf("trayTab"));
    EXPECT_EQ(actions.calls, QStringList({"selectTab:tray"}));
}

// A run's banner clears by itself 6 s after it ends. While the pointer rests in the drawer, aimed at
// Undo, what lies under the banner must not move up under it; the room goes once the pointer leaves.
TEST_F(DrawerInRootView, TheShelfStaysPutUnderAPointerWhenTheBannerClears) {
    ASSERT_NE(root, nullptr);
    ASSERT_NE(open(), nullptr);
    model->send(kit::NotchEvent::selectTab(kit::RudaTab::tray));
    QFile file(dataFolder.filePath("notes.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("some words");
    file.close();
    services::PipelineRunner& runner = hub().pipelineRunner();
    const QList<QUrl> files{QUrl::fromLocalFile(file.fileName())};
    const auto zip = runner.lanes(files, std::vector{kit::PipelineID::zip}, {});
    ASSERT_EQ(zip.size(), 1u);
    runner.run(zip.front(), files, dataFolder.path());
    runner.waitForWork();
    QQuickItem* banner = findItem(root, "pipelineBanner");
    QQuickItem* undo = findItem(root, "bannerUndo");
    ASSERT_TRUE(banner && undo);
    ASSERT_TRUE(waitUntil([&] { return undo->isVisible() && banner->height() > 0; }));
    const auto shelfTop = [&] { return findItem(root, "trayShelf")->mapToScene({0, 0}).y(); };
    // The column places the shelf under the banner when it next lays out.
    ASSERT_TRUE(waitUntil([&] { return shelfTop() > banner->mapToScene({0, banner->height()}).y(); }));
    const double below = shelfTop();

    const QPoint atUndo = undo->mapToScene({undo->width() / 2, undo->height() / 2}).toPoint();
    QTest::mouseMove(root->window(), atUndo - QPoint(1, 0));
    QTest::mouseMove(root->window(), atUndo);
    QTest::qWait(20);
    scheduler.advance(services::PipelineRunner::clearDelay);
    ASSERT_EQ(banner->property("kind").toString(), "idle");
    QTest::qWait(50);
    EXPECT_FALSE(undo->isVisible());
    EXPECT_EQ(shelfTop(), below) << "the shelf moved up under the pointer";

    // Leaving the drawer also closes it, so the room it kept is looked for on the banner itself.
    QTest::mouseMove(root->window(), {2, root->window()->height() - 2});
    EXPECT_TRUE(waitUntil([&] { return banner->height() == 0; })) << "the room stays after the pointer left";
}

TEST_F(DrawerInRootView, EmptyDeskOffersToChooseWidgets) {
    ASSERT_NE(root, nullptr);
    settings.setEnabledWidgets({});
    model->recomputeLayout();
    ASSERT_NE(open(), nullptr);
    const QPoint button = centreOf("emptyStateAction");
    ASSERT_GE(button.x(), 0);
    // The capsule's accent beside its title, in the middle of the drawer, once the drawer has faded in.
    EXPECT_TRUE(test::waitUntil([&] {
        const QImage shot = scene.grab("drawer-empty-desk");
        return test::isNear(shot.pixel(button + QPoint(0, -6)), tokens::Accent::x500.toQColor(), 12) ||
               test::isNear(shot.pixel(button + QPoint(-35, 0)), tokens::Accent::x500.toQColor(), 12);
    }));
    EXPECT_NEAR(button.x(), 650, 2);
    const auto taps = notchTaps();
    ASSERT_NE(taps, nullptr);
    QTest::mouseClick(root->window(), Qt::LeftButton, {}, button);
    EXPECT_EQ(actions.calls, QStringList({"openSettings"}));
    EXPECT_EQ(taps->count(), 0) << "the button's tap is no click on the notch";
}

TEST_F(DrawerInRootView, EmptyDeskAndTabTextsReadAsWritten) {
    ASSERT_NE(root, nullptr);
    settings.setEnabledWidgets({});
    model->recomputeLayout();
    ASSERT_NE(open(), nullptr);
    const QImage shot = scene.grab("drawer-empty-desk-read");
    QQuickItem* button = findItem(root, "emptyStateAction");
    ASSERT_NE(button, nullptr);
    const QRect aboveButton(0, 0, shot.width(), static_cast<int>(button->mapToScene({0, 0}).y()));
    const struct {
        QRect area;
        const char* text;
    } rows[] = {
        {textArea(findItem(root, "deskTab")), "Desk"},
        {textArea(findItem(root, "trayTab")), "Tray"},
        {textArea(findItem(root, "emptyDesk")) & aboveButton,
         "Nothing on the Desk yet\nPick the widgets you want."},
        {textArea(button), "Choose Widgets"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(readIn(shot, row.area), folded(row.text));
    }
}

TEST_F(DrawerInRootView, DeskCellsFillTheRowWithHairlinesBetween) {
    ASSERT_NE(root, nullptr);
    ASSERT_NE(open(), nullptr);
    const QImage shot = scene.grab("drawer-desk");
    const auto cells = ruda->content().cells;
    ASSERT_GE(cells.size(), 2u);
    const auto* first = findItem(root, "cell-" + cells[0].id);
    const auto* second = findItem(root, "cell-" + cells[1].id);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const QPointF start = first->mapToScene({0, 0});
    const QPointF next = second->mapToScene({0, second->height() / 2});
    EXPECT_NEAR(next.x() - start.x(), cells[0].width + 22, 0.5);
    // The hairline in the middle of the gap; none before the first cell.
    EXPECT_TRUE(test::isNear(shot.pixel(QPoint(static_cast<int>(next.x()) - 11, static_cast<int>(next.y()))),
                             tokens::Ink::x700.toQColor(), 4));
    EXPECT_TRUE(test::isNear(shot.pixel(QPoint(static_cast<int>(start.x()) - 11, static_cast<int>(next.y()))),
                             QColor(Qt::black), 4));
    // The settings and close buttons go to the actions.
    QTest::mouseClick(root->window(), Qt::LeftButton, {}, centreOf("settingsButton"));
    QTest::mouseClick(root->window(), Qt::LeftButton, {}, centreOf("closeButton"));
    EXPECT_EQ(actions.calls, QStringList({"openSettings", "close"}));
}

// A tap on a header button is the button's alone: were it also a click on the notch, the drawer the
// close button just closed would open again.
TEST_F(DrawerInRootView, AHeaderButtonsTapIsNoClickOnTheNotch) {
    ASSERT_NE(root, nullptr);
    actions.closes = [&] { model->send(kit::NotchEvent::forceClose()); };
    const struct {
        const char* button;
        const char* call;
    } rows[] = {{"trayTab", "selectTab:tray"},
                {"deskTab", "selectTab:ruda"},
                {"settingsButton", "openSettings"},
                {"closeButton", "close"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        ASSERT_NE(open(), nullptr);
        actions.calls.clear();
        const auto taps = notchTaps();
        ASSERT_NE(taps, nullptr);
        QTest::mouseClick(root->window(), Qt::LeftButton, {}, centreOf(row.button));
        QTest::qWait(50);
        EXPECT_EQ(actions.calls, QStringList{row.call});
        EXPECT_EQ(taps->count(), 0);
    }
    EXPECT_FALSE(model->state().isOpen());
}

TEST_F(DrawerInRootView, HeaderButtonsShowTheirHelpInATipWindowOfTheirOwn) {
    ASSERT_NE(root, nullptr);
    ASSERT_NE(open(), nullptr);
    kit::ManualClock tipClock;
    platform::ManualScheduler tipTimers(tipClock);
    HelpTipWindow tips(tipTimers);
    const struct {
        const char* button;
        const char* text;
    } rows[] = {{"settingsButton", "Settings"}, {"closeButton", "Close"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        const QPoint at = centreOf(row.button);
        // The window's first move may only enter it; the hover starts with the next.
        QTest::mouseMove(root->window(), at - QPoint(1, 0));
        QTest::mouseMove(root->window(), at);
        tipTimers.advance(HelpTipWindow::restSeconds);
        ASSERT_TRUE(tips.isShowing());
        EXPECT_NE(tips.window(), root->window());
        const QImage shot = tips.window()->grabWindow();
        EXPECT_EQ(readIn(shot, shot.rect()), folded(row.text));
        QTest::mouseMove(root->window(), at + QPoint(0, 60));
        EXPECT_FALSE(tips.isShowing());
    }
}

TEST_F(DrawerInRootView, DragWithTwoLanesShowsThemWithTheHoveredOneLit) {
    ASSERT_NE(root, nullptr);
    host.sharingAvailable = true;
    model->setHost(&host);
    model->send(kit::NotchEvent::dragEntered());
    model->beginDrag({QUrl::fromLocalFile("/tmp/a.png"), QUrl::fromLocalFile("/tmp/b.png")});
    model->setHoveredLane(0);
    QQuickItem* shelf = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        shelf = findItem(root, "lane0");
        return shelf != nullptr && shelf->scale() == 1.06 && shownWhole(shelf);
    }));
    QTest::qWait(300);
    const QImage shot = scene.grab("root-drop-lanes");
    const QPoint inside = shelf->mapToScene({20, shelf->height() / 2}).toPoint();
    EXPECT_TRUE(test::isNear(shot.pixel(inside), tokens::Accent::x500.toQColor(), 8));
    auto* airDrop = findItem(root, "lane1");
    ASSERT_NE(airDrop, nullptr);
    EXPECT_TRUE(test::isNear(shot.pixel(airDrop->mapToScene({20, airDrop->height() / 2}).toPoint()),
                             tokens::Ink::x800.toQColor(), 8));
}

} // namespace
} // namespace vumo::app
