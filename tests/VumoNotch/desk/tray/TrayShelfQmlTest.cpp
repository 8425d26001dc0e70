/*
 * Draws the Tray shelf's real QML and checks it by pixel colours, item geometry and text read back
 * with OCR. Pictures enter the Tray through the store's pasteboard route, then a test loads either
 * the bare shelf or the whole notch root; both find their presenters as context properties, which
 * must be set before loading. After a change a test drains the Tray's queue and often waits a
 * little, because loading and animations end later than the call that starts them. Mouse and wheel
 * events are sent to the window, so they pass through the QML's own handlers.
 */
#include "VumoNotch/NotchSurfaceFixture.h"
#include "VumoNotch/views/RecordingDrawerActions.h"

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/desk/RudaPresenter.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/desk/tray/TrayShelfEnvironment.h"
#include "VumoNotch/desk/tray/TrayShelfPresenter.h"
#include "VumoNotch/views/NotchRootPresenter.h"
#include "VumoPlatform/pasteboard/fake/FakePasteboard.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "VumoServices/tray/TrayStore.h"
#include "VumoUI/tokens/Vumo.h"
#include "support/OcrText.h"
#include "support/PrivateTrash.h"
#include "support/QmlScene.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QQmlContext>
#include <QQuickItem>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

using kit::NotchEvent;
using kit::RudaTab;
using services::TrayItem;
namespace tokens = ui::Vumo;

// `color` at `alpha` over black.
QColor overBlack(QColor color, double alpha) {
    // Black adds nothing to the blend, so each channel is simply scaled: 0.5 at an alpha of 0.6
    // gives 0.3. The result is opaque and can be compared directly with a grabbed pixel.
    return QColor::fromRgbF(static_cast<float>(color.redF() * alpha),
                            static_cast<float>(color.greenF() * alpha),
                            static_cast<float>(color.blueF() * alpha));
}

// `QRect`'s right and bottom edges are inclusive, hence `<=`: a 15 by 15 area visits 225 pixels.
// The area must lie inside the image, as `pixel` has no valid answer outside it.
int countNear(const QImage& shot, const QRect& area, QColor color, int tolerance = 10) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += test::isNear(shot.pixel(x, y), color, tolerance) ? 1 : 0;
        }
    }
    return count;
}

using test::findItem;

// Only letters and digits count: small punctuation does not read back reliably.
std::string words(const QString& text) {
    // Punctuation is dropped without leaving a space, so "Red.png" reads as "redpng". `simplified`
    // then reduces the spaces left around dropped signs to single ones, so expected texts need
    // only single spaces.
    QString kept;
    for (const QChar c : test::foldedText(text)) {
        if (c.isLetterOrNumber() || c == QLatin1Char(' ')) {
            kept += c;
        }
    }
    return kept.simplified().toStdString();
}

// The Tray shelf over a real Tray store and view model, its items made from pictures ImageMagick drew.
class TrayShelfView : public NotchSurfaceFixture {
protected:
    // The Tray tab is already chosen when the presenter is built, so the presenter has to pick up
    // the current state and cannot rely on seeing the tab change.
    TrayShelfView() : reduceMotion(true) {
        installRudaViews(scene.engine(), clock, reduceMotion, artworkCache);
        settings.setQuickPeekEnabled(false);
        model = makeModel();
        model->recomputeLayout();
        model->send(NotchEvent::click());
        model->send(NotchEvent::selectTab(RudaTab::tray));
        environment.hub = &hub();
        presenter = std::make_unique<TrayShelfPresenter>(*model, actions, environment);
        // The QML in `load` and `loadInDrawer` names `testShelf`, so the property has to be there
        // before either runs. The fixture keeps ownership of the presenter.
        scene.engine().rootContext()->setContextProperty("testShelf", presenter.get());
    }

    // A `colour` picture of `size` named `name`, drawn by ImageMagick and brought into the Tray.
    void addPicture(const QString& name, const QString& colour, const QString& size = QStringLiteral("80x60"),
                    bool fromOtherDevice = false) {
        const QString path = sources.filePath(name);
        // `xc:` is ImageMagick's canvas of one plain colour, so the picture has the same known
        // colour at each point and a single pixel is enough to recognise it.
        test::runToolOrFail(QStringLiteral("/usr/bin/convert"),
                            {QStringLiteral("-size"), size, QStringLiteral("xc:") + colour, path});
        platform::FakePasteboard pasteboard;
        pasteboard.urlList = {QUrl::fromLocalFile(path)};
        pasteboard.fromOtherDevice = fromOtherDevice;
        bool done = false;
        // The callback writes to the local `done`, so the queue has to be drained before this
        // method returns. `done` then also proves that the add was finished, not merely started.
        store.addFromPasteboard(pasteboard, [&](const std::vector<TrayItem>&) { done = true; });
        settle();
        // A failed assertion here ends only this helper; the test that called it runs on.
        ASSERT_TRUE(done);
    }
    void settle() {
        // Only the Tray's file queue and posted events are drained. Animations and rendering go on
        // by themselves, which is why callers often add a short wait.
        do {
            trayFiles.runPending();
            QCoreApplication::sendPostedEvents();
        } while (trayFiles.pendingCount() > 0);
    }
    QQuickItem* load() {
        root = scene.load("import QtQuick\nimport VumoNotch\nimport VumoDesk\nRectangle { color: \"black\"\n"
                          "TrayShelf { anchors.fill: parent; presenter: testShelf } }",
                          QSize(640, 150));
        // Chips ask for their pictures once they exist, so the queue is drained after loading, and
        // the short wait lets the scene take up the answers before a grab.
        settle();
        QTest::qWait(50);
        return root;
    }
    // The notch's root view with the drawer open on its Tray tab.
    QQuickItem* loadInDrawer() {
        // Both presenters are built on the same view model as the shelf's and set as properties
        // before loading. This returns without settling, so callers wait for what they need to
        // see.
        rootPresenter = std::make_unique<NotchRootPresenter>(*model);
        ruda = std::make_unique<RudaPresenter>(*model, actions, &hub());
        scene.engine().rootContext()->setContextProperty("testRoot", rootPresenter.get());
        scene.engine().rootContext()->setContextProperty("testRuda", ruda.get());
        root = scene.load(
            "import VumoNotch\nimport VumoDesk\nNotchRootView { presenter: testRoot; rudaPresenter: "
            "testRuda; trayShelfPresenter: testShelf }",
            QSize(1300, 260));
        return root;
    }
    QQuickItem* item(const QString& name) { return findItem(root, name); }
    // Names such as `chipTile` recur in each chip, and the header has a `removeButton` of its own,
    // so the search starts at the chip. The chip itself must be on screen.
    QQuickItem* within(const QString& chip, const QString& name) { return findItem(item(chip), name); }
    // The ids are made when the items are added, so tests go by name. The first match wins, so
    // names must differ within a test; an unknown name gives an empty string.
    QString idOf(const QString& name) {
        for (const TrayItem& entry : store.items()) {
            if (entry.displayName == name) {
                return QString::fromStdString(entry.id.toString());
            }
        }
        return {};
    }

    kit::FixedReduceMotion reduceMotion;
    platform::ThreadSerialQueue artworkQueue{"artwork"};
    // Built on `artworkQueue`, so it is declared after it and destroyed before it.
    ArtworkCache artworkCache{artworkQueue};
    QTemporaryDir sources;
    // Declared ahead of `trash`, whose home is a path inside this directory.
    QTemporaryDir trayDir;
    // Removing an item trashes its stored copy: into a trash of the test's own.
    test::PrivateTrash trash{trayDir.filePath(QStringLiteral("home"))};
    services::TrayStore& store = hub().trayStore();
    RecordingDrawerActions actions;
    TrayShelfEnvironment environment;
    // The presenters below keep to this view model, so it is declared before them and outlives
    // them.
    std::unique_ptr<NotchViewModel> model;
    std::unique_ptr<TrayShelfPresenter> presenter;
    std::unique_ptr<NotchRootPresenter> rootPresenter;
    std::unique_ptr<RudaPresenter> ruda;
    // Goes first, while the presenter still lives.
    test::QmlScene scene;
    QQuickItem* root = nullptr;
};

TEST_F(TrayShelfView, AnEmptyTrayShowsOnlyTheDashedHint) {
    ASSERT_NE(load(), nullptr);
    const QImage shot = scene.grab("tray-empty");
    EXPECT_FALSE(item("trayHeader")->isVisible());
    EXPECT_TRUE(item("trayEmpty")->isVisible());

    // The outline's top edge, 4 pt down, alternates dashes and gaps.
    const QColor line = tokens::Ink::x600.toQColor();
    int dashes = 0;
    // A dash is counted where the line's colour begins after a gap, so its width does not matter.
    // The scan runs from 20 to 619, clear of the corners.
    bool inDash = false;
    for (int x = 20; x < 620; ++x) {
        const bool on = test::isNear(shot.pixel(x, 4), line, 14);
        dashes += on && !inDash ? 1 : 0;
        inDash = on;
    }
    // Integer division gives 66 dashes for 600 pixels; two fewer are allowed for partial or faint
    // ones, so at least 64 must be found.
    EXPECT_GE(dashes, 600 / 9 - 2) << "one dash every 9 pt";
    // Two pixel rows below the top edge hold none of the outline's colour, so the outline is a
    // line and not a filled shape.
    EXPECT_EQ(countNear(shot, QRect(20, 10, 600, 2), line, 14), 0) << "the inside is not filled";

    EXPECT_EQ(words(test::ocrText(shot, test::sceneRect(item("trayEmptyTitle")))),
              "drop files here or press ctrlv");
    EXPECT_EQ(words(test::ocrText(shot, test::sceneRect(item("trayEmptyDetail")))),
              "park files copied text or images open where they need to go then drag them back out");
}

TEST_F(TrayShelfView, OneItemShowsItsPictureUnderACountAndNoSelectOrAllChip) {
    addPicture(QStringLiteral("Red.png"), QStringLiteral("#e02020"));
    ASSERT_NE(load(), nullptr);
    const QImage shot = scene.grab("tray-one");

    // A lone "1" reads back as a letter; the text itself is checked as drawn.
    EXPECT_EQ(item("trayCount")->property("text").toString(), QStringLiteral("1 item"));
    // Only the end of the header is compared, which leaves out the unreliable "1". "select" is
    // missing from the expected text because its button is hidden for a lone item.
    EXPECT_TRUE(words(test::ocrText(shot, test::sceneRect(item("trayHeader"))))
                    .ends_with("item drag out to copy paste clear"));
    EXPECT_FALSE(item("selectButton")->isVisible());
    EXPECT_FALSE(item("allChip")->isVisible());
    ASSERT_NE(item("trayChip-Red.png"), nullptr);

    // The picture, fitted inside the 68 pt tile with 3 pt to spare, on the tile's dark fill.
    const QRect tile = test::sceneRect(within("trayChip-Red.png", "chipTile"));
    EXPECT_EQ(tile.size(), QSize(68, 68));
    // The tile leaves 68 - 2 × 3 = 62 pt for the picture, so 80x60 becomes 62 by 46.5. That leaves
    // 10.75 pt of fill above and below: the centre shows the picture, while the point 5 down shows
    // the fill.
    EXPECT_TRUE(test::isNear(shot.pixel(tile.center()), QColor(0xe0, 0x20, 0x20), 12));
    EXPECT_TRUE(test::isNear(shot.pixel(tile.left() + 34, tile.top() + 5), tokens::Ink::x800.toQColor(), 6))
        << "a wide picture leaves the tile's fill above it";
    EXPECT_TRUE(test::isNear(shot.pixel(tile.left(), tile.center().y()), tokens::Ink::x600.toQColor(), 14))
        << "border";
    EXPECT_EQ(countNear(shot, tile, tokens::Accent::x500.toQColor()), 0) << "no marks while browsing";

    const QRect name = test::sceneRect(within("trayChip-Red.png", "chipName"));
    EXPECT_EQ(words(test::ocrText(shot, name)), "redpng");
}

TEST_F(TrayShelfView, SeveralItemsAreHeadedByTheAllChipsStackedCards) {
    // `colour + 1` skips the "#", so the file for "#2040e0" is "2040e0.png" and the chips can be
    // found by colour.
    for (const char* colour : {"#2040e0", "#20e040", "#e0e020"}) {
        addPicture(QStringLiteral("%1.png").arg(QString::fromLatin1(colour + 1)),
                   QString::fromLatin1(colour));
    }
    ASSERT_NE(load(), nullptr);
    const QImage shot = scene.grab("tray-three");

    EXPECT_EQ(words(test::ocrText(shot, test::sceneRect(item("trayHeader")))),
              "3 items drag out to copy select paste clear");
    ASSERT_TRUE(item("allChip")->isVisible());
    // Spaces are removed because OCR may or may not see a gap between the word and the number.
    EXPECT_EQ(QString::fromStdString(words(test::ocrText(shot, test::sceneRect(item("allChipLabel")))))
                  .remove(QLatin1Char(' ')),
              QStringLiteral("all3"));

    const QRect stack = test::sceneRect(item("allChipStack"));
    ASSERT_EQ(stack.size(), QSize(72, 70));
    // Three cards turned -6°, 0° and +6°: the turned ones reach past the straight card's corners.
    const int straightLeft = stack.center().x() - 31;
    // The stack is 72 wide and `center` rounds down, so its centre is at left + 35 and the
    // straight card begins at left + 4. That leaves a strip four pixels wide in which card colour
    // can come only from a turned card.
    EXPECT_GT(countNear(shot, QRect(stack.left(), stack.top(), straightLeft - stack.left(), 70),
                        tokens::Ink::x800.toQColor(), 4),
              0);
    EXPECT_GT(countNear(shot, QRect(stack.center().x() - 8, stack.center().y() - 8, 16, 16),
                        tokens::Accent::x500.toQColor(), 14),
              10)
        << "the stack symbol";
    // The row: the all-items chip, the three chips newest first, then the drop placeholder.
    const int allRight = test::sceneRect(item("allChip")).right();
    int previous = allRight;
    for (const char* name : {"e0e020.png", "20e040.png", "2040e0.png"}) {
        const QRect chip = test::sceneRect(item(QStringLiteral("trayChip-") + QLatin1String(name)));
        // `right` is the last pixel inside a rectangle, hence the extra 1: a chip ending at 99 and
        // the next starting at 112 have 12 empty pixels between them.
        EXPECT_EQ(chip.left() - previous - 1, 12) << name;
        previous = chip.right();
    }
    EXPECT_GT(test::sceneRect(item("dropMore")).left(), previous);

    // Two items: two cards.
    store.remove(store.items().front());
    // The removal's queued work and the change of the row must both be through before the cards
    // are looked up. The remaining two keep the first angles, -6° and 0°.
    settle();
    QTest::qWait(20);
    EXPECT_NE(item("allChipCard1"), nullptr);
    EXPECT_EQ(item("allChipCard2"), nullptr);
    EXPECT_DOUBLE_EQ(item("allChipCard0")->rotation(), -6);
    EXPECT_DOUBLE_EQ(item("allChipCard1")->rotation(), 0);
}

// More chips than fit, in the drawer's Tray tab: the row opens at its left edge with the all-items
// chip first, and a mouse wheel's vertical steps scroll it sideways, down to the right.
TEST_F(TrayShelfView, AFullRowOpensAtItsStartAndTheWheelScrollsItSideways) {
    for (int i = 0; i < 16; ++i) {
        addPicture(QStringLiteral("p%1.png").arg(i), QStringLiteral("#606060"));
    }
    // The drawer opens on the Desk, and then the Tray tab is chosen.
    model->send(NotchEvent::selectTab(RudaTab::ruda));
    // The root is loaded while the Desk is shown, so the shelf is first created by the later
    // choice of the Tray tab, with all its chips already in the store.
    ASSERT_NE(loadInDrawer(), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return item("deskTab") != nullptr; }));
    QTest::qWait(300);
    model->send(NotchEvent::selectTab(RudaTab::tray));
    ASSERT_TRUE(test::waitUntil([&] {
        // p15 was added last and so stands first among the chips; once it is visible the row has
        // been filled.
        QQuickItem* chip = item("trayChip-p15.png");
        return chip != nullptr && chip->isVisible();
    }));
    settle();
    QTest::qWait(300);
    QQuickItem* row = item("trayRow");
    ASSERT_NE(row, nullptr);
    const auto contentX = [&] { return row->property("contentX").toDouble(); };
    // Without this the test would prove little: a row that fits is at its beginning whatever
    // happens, and a wheel could not move it.
    ASSERT_GT(row->property("contentWidth").toDouble(), row->width());
    scene.grab("tray-full-row");
    EXPECT_TRUE(row->property("atXBeginning").toBool()) << contentX();
    const QRect rowRect = test::sceneRect(row);
    const QRect all = test::sceneRect(item("allChip"));
    // The chip must lie wholly inside the row, so an opening position that is off by even part of
    // a chip fails too.
    EXPECT_TRUE(rowRect.contains(all)) << all.left() << " in " << rowRect.left() << ".." << rowRect.right();

    const auto turnWheel = [&](int steps) {
        const QPointF at = rowRect.center();
        // 120 is one wheel step in Qt's units of an eighth of a degree, and a negative value turns
        // the wheel down. Only the vertical delta is set, and the pixel delta is empty as with a
        // plain mouse, so any sideways movement is the row's own doing.
        QWheelEvent wheel(at, root->window()->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // `sendEvent` delivers at once, so `isAccepted` can be read on the next line.
        QCoreApplication::sendEvent(root->window(), &wheel);
        EXPECT_TRUE(wheel.isAccepted()) << "the row keeps the wheel from the notch";
    };
    const double start = contentX();
    turnWheel(-1);
    // The position is polled because the row may glide to it over several frames; 20 is merely a
    // distance that cannot be mistaken for no movement.
    ASSERT_TRUE(test::waitUntil([&] { return contentX() > start + 20; })) << contentX();
    scene.grab("tray-full-row-wheeled");
    turnWheel(1);
    EXPECT_TRUE(test::waitUntil([&] { return row->property("atXBeginning").toBool(); })) << contentX();
}

TEST_F(TrayShelfView, SelectingMarksEveryChipAndAccentsTheChosen) {
    for (const char* name : {"one.png", "two.png", "three.png"}) {
        addPicture(QString::fromLatin1(name), QStringLiteral("#808080"));
    }
    ASSERT_NE(load(), nullptr);
    presenter->chipClicked(idOf(QStringLiteral("two.png")), Qt::ControlModifier);
    QTest::qWait(400);
    const QImage shot = scene.grab("tray-selecting");

    EXPECT_FALSE(item("allChip")->isVisible());
    EXPECT_EQ(item("trayCount")->property("text").toString(), QStringLiteral("1 selected"));
    // The expected text starts with a space, which leaves out the lone "1" that OCR may misread.
    EXPECT_TRUE(words(test::ocrText(shot, test::sceneRect(item("trayHeader"))))
                    .ends_with(" selected drag any one out to copy them all all preview copy remove done"));
    // Thin, smoothed letters have few pixels of the pure colour, so the tolerance is wide and the
    // count asked for is small.
    EXPECT_GT(countNear(shot, test::sceneRect(item("trayCount")), tokens::Accent::x400.toQColor(), 30), 5);
    EXPECT_GT(
        countNear(shot, test::sceneRect(item("removeButton")), tokens::Semantic::oxblood.toQColor(), 30), 3);

    const QRect chosen = test::sceneRect(within("trayChip-two.png", "chipTile"));
    const QRect badge(chosen.left() + 3, chosen.top() + 3, 15, 15);
    // The accent is as light as the ring's stroke: the chosen mark is told by its filled disc.
    EXPECT_GT(countNear(shot, badge, tokens::Accent::x500.toQColor(), 14), 70) << "the accent disc";
    EXPECT_GT(countNear(shot, badge, QColor(Qt::black), 6), 3) << "the check in it";
    // This probes the second column of pixels, which a border of 1 pt would not reach; the
    // unchosen tile is probed at its outermost column.
    EXPECT_TRUE(
        test::isNear(shot.pixel(chosen.left() + 1, chosen.center().y()), tokens::Accent::x500.toQColor(), 14))
        << "a 2 pt accent border";

    const QRect other = test::sceneRect(within("trayChip-one.png", "chipTile"));
    const QRect ring(other.left() + 3, other.top() + 3, 15, 15);
    const int stroke = countNear(shot, ring, tokens::Stone::x100.toQColor(), 40);
    EXPECT_GT(stroke, 10) << "the ring";
    EXPECT_LT(stroke, 70) << "not a filled disc";
    EXPECT_LT(qGray(shot.pixel(ring.center())), 0x48) << "dimmed inside";
    EXPECT_TRUE(test::isNear(shot.pixel(other.left(), other.center().y()), tokens::Ink::x600.toQColor(), 14));
}

TEST_F(TrayShelfView, AHoveredChipGrowsLightsItsBorderAndOffersRemoval) {
    addPicture(QStringLiteral("left.png"), QStringLiteral("#a0a0a0"));
    addPicture(QStringLiteral("right.png"), QStringLiteral("#a0a0a0"));
    ASSERT_NE(load(), nullptr);
    // The measured item is the area around the tile, not `chipTile`, which is scaled on hover. The
    // rectangle therefore still gives the unscaled place for all the checks below.
    const QRect tile = test::sceneRect(within("trayChip-left.png", "chipTileArea"));
    EXPECT_FALSE(within("trayChip-left.png", "removeButton")->isVisible());

    // The window's first move may only enter it; the hover starts with the next.
    QTest::mouseMove(root->window(), tile.center() - QPoint(1, 0));
    QTest::mouseMove(root->window(), tile.center());
    // The comparison is exact, so it holds only once the growth has reached its final value.
    ASSERT_TRUE(test::waitUntil([&] { return within("trayChip-left.png", "chipTile")->scale() == 1.05; }));
    QTest::qWait(400);
    const QImage shot = scene.grab("tray-hovered");

    QQuickItem* remove = within("trayChip-left.png", "removeButton");
    ASSERT_TRUE(remove->isVisible());
    // The right edge is inclusive: in a tile spanning 0 to 67 the button starts at 67 - 3 - 14 + 1
    // = 51 and ends at 64, which leaves three pixels to the edge.
    EXPECT_EQ(test::sceneRect(remove), QRect(tile.right() - 3 - 14 + 1, tile.top() + 3, 14, 14));
    EXPECT_GT(countNear(shot, test::sceneRect(remove), tokens::Stone::x100.toQColor(), 40), 3) << "the cross";
    // Grown by 5 %, the softened accent border sits just outside the unscaled tile.
    const QColor soft = overBlack(tokens::Accent::x500.toQColor(), 0.6);
    // The tile grows from 68 to 71.4, about 1.7 on each side, so the border falls within the two
    // columns just left of the old edge. At rest the tile would not reach them.
    EXPECT_GT(countNear(shot, QRect(tile.left() - 2, tile.top() + 20, 2, 28), soft, 24), 10);
    EXPECT_FALSE(within("trayChip-right.png", "removeButton")->isVisible()) << "only the hovered chip";

    // A right click asks for the chip's menu where it happened.
    std::vector<QPoint> menus;
    // Set before the press, so that the menu request is caught here. Press and release together
    // must ask for one menu only, at a position in global coordinates.
    presenter->setMenuPopper([&](const NotchMenu&, QPoint at) { menus.push_back(at); });
    QTest::mousePress(root->window(), Qt::RightButton, {}, tile.center() + QPoint(0, 10));
    QTest::mouseRelease(root->window(), Qt::RightButton, {}, tile.center() + QPoint(0, 10));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], root->window()->mapToGlobal(tile.center() + QPoint(0, 10)));

    // The × removes that item alone.
    QTest::mouseClick(root->window(), Qt::LeftButton, {}, test::sceneRect(remove).center());
    // The recorded call names only left.png, although right.png is in the Tray as well.
    EXPECT_EQ(actions.calls, QStringList{QStringLiteral("removeTrayItems:left.png")});
}

TEST_F(TrayShelfView, AnItemFromAnotherDeviceCarriesItsBadge) {
    // Both pictures are the same dark grey, far enough from the symbol's colour that the chip
    // without a badge can be expected to count none of it.
    addPicture(QStringLiteral("mine.png"), QStringLiteral("#303030"));
    addPicture(QStringLiteral("phone.png"), QStringLiteral("#303030"), QStringLiteral("80x60"), true);
    ASSERT_NE(load(), nullptr);
    const QImage shot = scene.grab("tray-other-device");

    const QRect phone = test::sceneRect(within("trayChip-phone.png", "chipTile"));
    // The badge sits 3 pt in from the left and bottom edges. As the bottom is inclusive, a tile
    // from 0 to 67 has it at 48 to 64.
    const QRect badge(phone.left() + 3, phone.bottom() - 3 - 17 + 1, 17, 17);
    EXPECT_TRUE(within("trayChip-phone.png", "otherDeviceBadge")->isVisible());
    EXPECT_EQ(test::sceneRect(within("trayChip-phone.png", "otherDeviceBadge")), badge);
    EXPECT_GT(countNear(shot, badge, tokens::Stone::x100.toQColor(), 40), 3) << "the phone symbol";

    EXPECT_FALSE(within("trayChip-mine.png", "otherDeviceBadge")->isVisible());
    const QRect mine = test::sceneRect(within("trayChip-mine.png", "chipTile"));
    // -19 is the same offset as the badge's above, -3 - 17 + 1, so the same spot is searched on
    // the other chip.
    EXPECT_EQ(countNear(shot, QRect(mine.left() + 3, mine.bottom() - 19, 17, 17),
                        tokens::Stone::x100.toQColor(), 40),
              0);
}

// The open drawer's Tray tab holds the shelf, made afresh each time the tab comes up.
TEST_F(TrayShelfView, TheDrawersTrayTabHoldsTheShelf) {
    addPicture(QStringLiteral("kept.png"), QStringLiteral("#c04080"));
    ASSERT_NE(loadInDrawer(), nullptr);
    // `loadInDrawer` does not wait, so the chip may not exist yet; the null check keeps the
    // polling from touching it too early.
    ASSERT_TRUE(test::waitUntil([&] {
        QQuickItem* chip = item("trayChip-kept.png");
        return chip != nullptr && chip->isVisible();
    }));
    settle();
    QTest::qWait(300);
    const QImage shot = scene.grab("tray-in-drawer");
    // The centre of the tile shows the file's colour only after the picture has been loaded and
    // drawn, which the settling and the wait before the grab allow for.
    EXPECT_TRUE(test::isNear(shot.pixel(test::sceneRect(within("trayChip-kept.png", "chipTile")).center()),
                             QColor(0xc0, 0x40, 0x80), 12))
        << "its picture arrived";

    // A right click on the chip asks for the chip's menu.
    std::vector<QPoint> menus;
    presenter->setMenuPopper([&](const NotchMenu&, QPoint at) { menus.push_back(at); });
    const QPoint inTile = test::sceneRect(within("trayChip-kept.png", "chipTile")).center();
    QTest::mousePress(root->window(), Qt::RightButton, {}, inTile);
    QTest::mouseRelease(root->window(), Qt::RightButton, {}, inTile);
    EXPECT_EQ(menus.size(), 1u);

    model->send(NotchEvent::selectTab(RudaTab::ruda));
    // The chip must be gone and not just hidden: leaving the tab destroys the shelf's items, and
    // returning creates new ones. A `QQuickItem` pointer kept across a change of tab would dangle,
    // so chips are looked up afresh.
    ASSERT_TRUE(test::waitUntil([&] { return item("trayChip-kept.png") == nullptr; }));
    model->send(NotchEvent::selectTab(RudaTab::tray));
    ASSERT_TRUE(test::waitUntil([&] { return item("trayChip-kept.png") != nullptr; }));
}

} // namespace
} // namespace vumo::app
