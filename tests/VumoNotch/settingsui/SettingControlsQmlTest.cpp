/*
 * Checks the building blocks of the settings panes one at a time, without a pane or a settings
 * store. Each test loads a small piece of QML into a fresh scene, then compares item geometry,
 * properties and pixels of a grabbed picture with the expected design. The handlers in the QML
 * play the caller: some write the reported value back and others only record it, which separates
 * what a control changes itself from what it leaves to its owner. A load has to come before any
 * lookup, and a grab before clicks and pixel checks, as it also lays the items out. The preview
 * tests share a single picture taken during set-up.
 */
#include "SettingsViewsOnEngine.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoUI/tokens/Vumo.h"
#include "support/HeapInUse.h"
#include "support/QmlScene.h"

#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace vumo::app {
namespace {

namespace Vumo = ui::Vumo;

// Gives tokens the type that the pixel helpers and the items' colour properties are compared in.
QColor token(ui::TokenColor color) {
    return color.toQColor();
}

class SettingControlViews : public testing::Test {
public:
    // A fresh scene holding `body` under the settings views' imports.
    QQuickItem* load(const QByteArray& body, QSize size) {
        // Replacing the scene destroys the previous one with all its items, so pointers from an
        // earlier load() must not be used afterwards.
        scene = std::make_unique<test::QmlScene>();
        // Each scene has an engine of its own, so the views have to be installed again every time.
        views.install(scene->engine());
        root = scene->load("import QtQuick\nimport VumoUI\nimport VumoSettingsViews\n" + body, size);
        return root;
    }

    // Hidden items are found as well, which is why tests ask isVisible() separately. A name that
    // is not found fails the test and gives null.
    QQuickItem* item(const char* name) const {
        QQuickItem* found = test::findItem(root, QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QList<QQuickItem*> items(const char* name, QQuickItem* under = nullptr) const {
        return test::findItems(under != nullptr ? under : root, QString::fromLatin1(name), true);
    }
    // Scene coordinates make items at different depths comparable, and the tests use the same
    // numbers to look up pixels in a grabbed picture.
    QRectF rectOf(const QQuickItem* item) const {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    // Aims at the place the item has now and does not draw first, so a test grabs the scene before
    // it clicks.
    void click(const QQuickItem* item) {
        QTest::mouseClick(root->window(), Qt::LeftButton, {}, rectOf(item).center().toPoint());
    }
    QString text(const QQuickItem* item) const { return item->property("text").toString(); }

    test::SettingsViewsOnEngine views;
    // Declared after the views, so it is destroyed before them.
    std::unique_ptr<test::QmlScene> scene;
    QQuickItem* root = nullptr;
};

// A card of two rows and a slider on a mid-grey page, so that its shadow shows.
constexpr const char* card = R"(
Rectangle {
    color: Vumo.ink.x500
    property int moves: 0
    SettingsCard {
        objectName: "card"
        x: 30; y: 30; width: 360
        surround: Vumo.ink.x500
        SettingsRow {
            objectName: "plainRow"
            label: "Show on every screen"
            SettingsSwitch { objectName: "control"; checked: true }
        }
        SettingsRow {
            objectName: "noteRow"
            label: "Notch width"
            footnote: "Applies to screens without a camera housing."
            SettingsSwitch {}
        }
        ValueSlider {
            objectName: "valueSlider"
            label: "Offset"
            suffix: " px"
            from: -40; to: 40
            value: 12.9
            onMoved: v => { value = v; ++parent.parent.parent.moves }
        }
    }
})";

TEST_F(SettingControlViews, CardStacksRowsFlushWithHairlinesAndFootnotesUnderTheLine) {
    ASSERT_NE(load(card, QSize(420, 300)), nullptr);
    QQuickItem* cardItem = item("card");
    QQuickItem* plain = item("plainRow");
    QQuickItem* noted = item("noteRow");
    QQuickItem* slider = item("valueSlider");
    // Taken before anything is measured, because drawing also places the rows.
    const QImage shot = scene->grab("settings-card");

    // Rows touch; the card ends with its last row.
    const QRectF cardRect = rectOf(cardItem);
    // Together these four lines leave no gap anywhere: the first row starts at the card's top,
    // each row starts where the one before ends, and the slider ends at the card's bottom.
    EXPECT_EQ(rectOf(plain).top(), cardRect.top());
    EXPECT_EQ(rectOf(noted).top(), rectOf(plain).bottom());
    EXPECT_EQ(rectOf(slider).top(), rectOf(noted).bottom());
    EXPECT_EQ(rectOf(slider).bottom(), cardRect.bottom());
    for (QQuickItem* row : {plain, noted, slider}) {
        EXPECT_EQ(row->width(), cardItem->width());
    }

    // One line plus the padding without a footnote; with one, the footnote starts 2 under the line.
    const QRectF plainLine = rectOf(items("rowLine", plain).value(0));
    EXPECT_EQ(plainLine.top() - rectOf(plain).top(), 9);
    // Height without a footnote is 9 + line + 9. The checks below make it 9 + line + 2 + footnote
    // + 9 with one.
    EXPECT_EQ(plain->height(), plainLine.height() + 2 * 9);
    const QRectF notedLine = rectOf(items("rowLine", noted).value(0));
    const QRectF footnote = rectOf(items("rowFootnote", noted).value(0));
    EXPECT_EQ(footnote.top(), notedLine.bottom() + 2);
    EXPECT_EQ(rectOf(noted).bottom(), footnote.bottom() + 9);
    EXPECT_EQ(notedLine.left(), rectOf(noted).left() + 12);
    EXPECT_TRUE(items("rowFootnote", plain).isEmpty());
    // The control at the trailing end, inside the padding, centred on the line.
    const QRectF control = rectOf(item("control"));
    EXPECT_EQ(control.right(), rectOf(plain).right() - 12);
    // Both items are measured in scene coordinates, so their centres can be compared although they
    // have different parents.
    EXPECT_EQ(control.center().y(), plainLine.center().y());

    // Every row and the slider draw a hairline along their bottom edge, the last one on the card's
    // bottom edge under the faint rim; beyond the rounded corner the page shows instead.
    const int middle = static_cast<int>(cardRect.center().x());
    for (QQuickItem* row : {plain, noted, slider}) {
        // A QRectF's bottom is the edge itself, so the row's last pixel lies one above it. The
        // hairline is looked for there, and the card's own ground two pixels higher.
        const int y = static_cast<int>(rectOf(row).bottom()) - 1;
        EXPECT_TRUE(test::isNear(shot.pixel(middle, y), token(Vumo::Ink::x700), 6))
            << row->objectName().toStdString() << " " << QColor(shot.pixel(middle, y)).name().toStdString();
        EXPECT_TRUE(test::isNear(shot.pixel(middle, y - 2), token(Vumo::Ink::x850), 3))
            << QColor(shot.pixel(middle, y - 2)).name().toStdString();
    }
    const int bottom = static_cast<int>(cardRect.bottom()) - 1;
    // One pixel in from the left on the card's last pixel row, which the rounding cuts away. The
    // colour must be well off the hairline's and near the page's, with some room for the shadow
    // that falls there.
    const QRgb corner = shot.pixel(static_cast<int>(cardRect.left()) + 1, bottom);
    EXPECT_GT(test::channelDistance(corner, token(Vumo::Ink::x700)), 20)
        << QColor(corner).name().toStdString();
    EXPECT_LE(test::channelDistance(corner, token(Vumo::Ink::x500)), 12)
        << QColor(corner).name().toStdString();

    // The rim: brighter at the top edge than the card, fainter at the bottom.
    const QRgb top = shot.pixel(middle, static_cast<int>(cardRect.top()));
    EXPECT_GE(qRed(top), token(Vumo::Ink::x850).red() + 14) << QColor(top).name().toStdString();
    // The shadow falls below the card more than above it.
    const QRgb below = shot.pixel(middle, static_cast<int>(cardRect.bottom()) + 2);
    const QRgb above = shot.pixel(middle, static_cast<int>(cardRect.top()) - 3);
    EXPECT_LE(qRed(below) + 6, token(Vumo::Ink::x500).red()) << QColor(below).name().toStdString();
    EXPECT_LT(qRed(below), qRed(above));
}

// A shown card keeps one picture of its size, its shadowed ground: its rim keeps only its four corners,
// and neither keeps a picture that the scene graph copies again (a painted item kept two each).
TEST_F(SettingControlViews, AShownCardKeepsOnePictureOfItsSize) {
    constexpr int width = 360;
    constexpr int height = 200;
    // Loads the given number of cards, draws them, and measures the heap while they are still
    // shown.
    const auto heapShowing = [&](int cards) {
        QByteArray body = "Column { spacing: 40; padding: 30\n";
        for (int i = 0; i < cards; ++i) {
            body += "SettingsCard { width: " + QByteArray::number(width) +
                    "; Item { width: " + QByteArray::number(width) +
                    "; height: " + QByteArray::number(height) + " } }\n";
        }
        // The size fits nine cards even when only one is loaded: 420 by 9 × 240 + 60 = 2220.
        // Whatever memory depends on the size of the window is then the same in both measurements
        // and cancels out.
        load(body + "}", QSize(width + 60, 9 * (height + 40) + 60));
        // Drawn before measuring, so that pictures made only for display are counted.
        scene->grab(QStringLiteral("settings-cards-%1").arg(cards));
        return double(test::heapInUse());
    };
    const double one = heapShowing(1);
    const double nine = heapShowing(9);
    // One picture of a card with a margin of 18 on each side, at four bytes a pixel: 396 × 236 × 4
    // = 373,824 bytes.
    const double picture = (width + 2 * 18) * (height + 2 * 18) * 4.0;
    // Dividing by the eight extra cards removes the fixed cost of a scene. The limit of one and a
    // half pictures, 560,736 bytes, leaves room for the card's small objects but not for a second
    // picture.
    EXPECT_LT((nine - one) / 8, 1.5 * picture);
}

TEST_F(SettingControlViews, SliderReportsWhereItIsDraggedAndReadsTheWrittenValue) {
    ASSERT_NE(load(card, QSize(420, 300)), nullptr);
    scene->grab("value-slider");
    // The value is 12.9, so the text drops the fraction and does not round.
    EXPECT_EQ(text(item("valueText")), "12 px");
    EXPECT_EQ(text(item("sliderLabel")), "Offset");

    // A click three quarters along the track moves the slider there: 20 of -40 to 40.
    QQuickItem* track = item("slider");
    const QRectF bounds = rectOf(track);
    // The usable track starts 8 in from either end, hence the 16 taken off the width. Three
    // quarters along is -40 + 0.75 × 80 = 20; rounding to a whole pixel is why the check below
    // allows 1 either way.
    const QPoint at(static_cast<int>(bounds.left() + 8 + 0.75 * (bounds.width() - 16)),
                    static_cast<int>(bounds.center().y()));
    QTest::mousePress(root->window(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(root->window(), Qt::LeftButton, {}, at);
    // Press and release may each report a move, so only the minimum is fixed.
    EXPECT_GE(root->property("moves").toInt(), 1);
    // This is the reported value because the handler in the QML writes it back to the slider.
    const double value = item("valueSlider")->property("value").toDouble();
    EXPECT_NEAR(value, 20, 1);
    EXPECT_EQ(text(item("valueText")), QString::number(static_cast<int>(std::trunc(value))) + " px");
}

// Bar styles offered in an order of the pane's own, with a current value picked by the test.
constexpr const char* barPicker = R"(
Rectangle {
    color: Vumo.ink.x850
    property var picks: []
    Column {
        width: parent.width
        PreviewPicker {
            objectName: "picker"
            label: "Level bar"
            current: "glow"
            options: [{value: "decibel", title: "Decibel"}, {value: "white", title: "White"},
                      {value: "glow", title: "Glow"}, {value: "accent", title: "Accent"}]
            preview: Component { BarPreview {} }
            onPicked: value => parent.parent.picks = parent.parent.picks.concat([value])
        }
    }
})";

TEST_F(SettingControlViews, PickerMarksTheCurrentTileAndReportsTheClickedOne) {
    ASSERT_NE(load(barPicker, QSize(400, 100)), nullptr);
    scene->grab("preview-picker-glow");
    QQuickItem* picker = item("picker");
    EXPECT_EQ(text(item("pickerCaption")), "Level bar");
    const QList<QQuickItem*> tiles = items("pickerTile");
    ASSERT_EQ(tiles.size(), 4);

    // Tiles in the order given, equal, 8 apart, wells 30 high.
    const QStringList titles{"Decibel", "White", "Glow", "Accent"};
    for (int i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(text(items("pickerTitle", tiles[i]).value(0)), titles[i]);
        EXPECT_EQ(items("pickerWell", tiles[i]).value(0)->height(), 30);
        EXPECT_DOUBLE_EQ(tiles[i]->width(), tiles[0]->width());
        if (i > 0) {
            // rectOf() keeps fractions, so the gap is exact even where tiles do not start on whole
            // pixels.
            EXPECT_DOUBLE_EQ(rectOf(tiles[i]).left() - rectOf(tiles[i - 1]).right(), 8);
        }
    }
    EXPECT_DOUBLE_EQ(rectOf(tiles.last()).right(), rectOf(picker).right() - 12);

    // Draws the picker and returns, tile by tile, whether it is marked. The title's weight
    // decides, and then the stroke's width, the title's colour and the drawn edge must all agree
    // with it, so a tile marked only in part fails.
    const auto marked = [&](const char* shotName) {
        const QImage shot = scene->grab(shotName);
        QList<bool> result;
        for (QQuickItem* tile : tiles) {
            QQuickItem* title = items("pickerTitle", tile).value(0);
            QQuickItem* stroke = items("pickerStroke", tile).value(0);
            const bool selected = title->property("font").value<QFont>().weight() == QFont::DemiBold;
            const QRectF well = rectOf(items("pickerWell", tile).value(0));
            // The middle of the well's top edge, where the outline runs straight.
            const QRgb edge = shot.pixel(static_cast<int>(well.center().x()), static_cast<int>(well.top()));
            // Drawn as marked or not, every part agreeing.
            EXPECT_EQ(stroke->property("line").toDouble(), selected ? 1.5 : 1);
            EXPECT_EQ(title->property("color").value<QColor>(),
                      token(selected ? Vumo::Stone::x100 : Vumo::Stone::x400));
            EXPECT_TRUE(test::isNear(edge, token(selected ? Vumo::Accent::x500 : Vumo::Ink::x700), 40))
                << QColor(edge).name().toStdString();
            result.append(selected);
        }
        return result;
    };
    // Glow is third in the order given here, so the mark follows the option's value and not a
    // fixed order of styles.
    EXPECT_EQ(marked("preview-picker-glow"), (QList<bool>{false, false, true, false}));

    // A value among no options marks nothing; a click reports the tile's value and writes nothing.
    picker->setProperty("current", "loud");
    EXPECT_EQ(marked("preview-picker-none"), (QList<bool>{false, false, false, false}));
    click(tiles[1]);
    EXPECT_EQ(root->property("picks").toStringList(), QStringList{"white"});
    // The handler only records the pick, so a changed value here would mean that the picker had
    // written it itself.
    EXPECT_EQ(picker->property("current").toString(), "loud");

    // The current value moves the mark; clicking the marked tile reports it again.
    picker->setProperty("current", "white");
    EXPECT_EQ(marked("preview-picker-white"), (QList<bool>{false, true, false, false}));
    click(tiles[1]);
    click(tiles[0]);
    // The list goes on from the click made earlier: its first "white" was reported then, the
    // second by the tile that is now marked.
    EXPECT_EQ(root->property("picks").toStringList(), (QStringList{"white", "white", "decibel"}));
}

// Every preview in a picker of its own.
constexpr const char* previews = R"(
Rectangle {
    color: Vumo.ink.x850
    Column {
        width: parent.width
        PreviewPicker {
            objectName: "bars"
            current: "white"
            options: [{value: "white", title: "White"}, {value: "accent", title: "Accent"},
                      {value: "glow", title: "Glow"}, {value: "decibel", title: "Decibel"}]
            preview: Component { BarPreview {} }
        }
        PreviewPicker {
            objectName: "mediaBars"
            current: "colored"
            options: [{value: "monochrome", title: "Mono"}, {value: "colored", title: "Colour"},
                      {value: "gradient", title: "Gradient"}]
            preview: Component { MediaBarPreview {} }
        }
        PreviewPicker {
            objectName: "speeds"
            current: "fast"
            options: [{value: "smooth", title: "Smooth"}, {value: "fast", title: "Fast"},
                      {value: "instant", title: "Instant"}]
            preview: Component { SpeedPreview {} }
        }
        PreviewPicker {
            objectName: "layouts"
            current: "stacked"
            options: [{value: "stacked", title: "Stacked"}, {value: "compact", title: "Compact"},
                      {value: "artwork", title: "Artwork"}, {value: "minimal", title: "Minimal"}]
            preview: Component { MediaLayoutPreview {} }
        }
    }
})";

// Every preview style is drawn once per test, and the checks read colours from that one picture at
// places worked out from the wells.
class SettingPreviews : public SettingControlViews {
public:
    // A failed assertion here keeps the test body from running, so the tests can rely on the
    // loaded scene and its picture.
    void SetUp() override {
        ASSERT_NE(load(previews, QSize(440, 320)), nullptr);
        shot = scene->grab("preview-styles");
    }

    // The wells of one picker, left to right.
    QList<QRect> wells(const char* picker) const {
        QList<QRect> result;
        for (QQuickItem* well : items("pickerWell", item(picker))) {
            result.append(test::sceneRect(well));
        }
        return result;
    }
    // The level bar's track in a well: 52 × 4, centred.
    static QRect track(const QRect& well) {
        // QRect::center() rounds down, and with an even width it lies just left of the true
        // middle, hence the + 1 across. In a well 88 wide starting at 0 the centre is 43, and 43 -
        // 26 + 1 = 18 leaves 18 on both sides of the 52. Down, a well 30 high has its centre at
        // 14, so the track takes rows 13 to 16 with 13 free on either side.
        return QRect(well.center().x() - 26 + 1, well.center().y() - 1, 52, 4);
    }
    // A copy, so that two areas of equal size can be compared pixel by pixel.
    QImage crop(const QRect& area) const { return shot.copy(area); }

    QImage shot;
};

TEST_F(SettingPreviews, BarStylesDifferByColourHaloAndGradient) {
    const QList<QRect> bars = wells("bars");
    ASSERT_EQ(bars.size(), 4);
    // Reads a pixel on the level. `along` runs over the first 33 of the track's 52 pixels, so 0.5
    // is 16 pixels in and every fraction used stays on the filled part.
    const auto level = [&](int well, double along) {
        const QRect t = track(bars[well]);
        return shot.pixel(t.left() + static_cast<int>(along * 33), t.center().y());
    };
    // White draws the level white, accent in the accent, both over the darker track, as the pills do.
    // (Inside the wells' rounded outline, which marks the current style.)
    EXPECT_NE(crop(bars[0].adjusted(8, 3, -8, -3)), crop(bars[1].adjusted(8, 3, -8, -3)));
    EXPECT_TRUE(test::isNear(level(0, 0.5), token(Vumo::Stone::x100), 8));
    EXPECT_TRUE(test::isNear(level(1, 0.5), token(Vumo::Accent::x500), 8));
    // Four pixels before the track's last one is 47 from its left, well past the level, so the
    // empty track shows there.
    const QRect plainTrack = track(bars[0]);
    EXPECT_TRUE(
        test::isNear(shot.pixel(plainTrack.right() - 4, plainTrack.center().y()), token(Vumo::Ink::x700), 8));

    // Glow: a halo above and below the level where the others leave the well black.
    const auto besideLevel = [&](int well) {
        // A strip two pixels high above the level: moving the track up by 4 and cutting 2 off its
        // bottom leaves two rows free before the track begins. Across, it runs from 4 to 26 pixels
        // in and so stays over the filled part.
        return track(bars[well]).translated(0, -4).adjusted(4, 0, -25, -2);
    };
    // Exactly black, so even a faint glow would fail; the glow style has to exceed 20 in the same
    // strip.
    EXPECT_EQ(qGray(test::brightestPixel(shot, besideLevel(0))), 0);
    EXPECT_EQ(qGray(test::brightestPixel(shot, besideLevel(3))), 0);
    EXPECT_GT(qGray(test::brightestPixel(shot, besideLevel(2))), 20);
    EXPECT_TRUE(test::isNear(level(2, 0.5), token(Vumo::Accent::x500), 8));

    // Decibel: from the darker accent at the leading end to the accent at the trailing end.
    EXPECT_LE(test::channelDistance(level(3, 0.1), token(Vumo::Accent::x700)), 18);
    // Taken near the ends and not at them, so the colours are only close to the gradient's own and
    // the tolerance is wider than for a flat level.
    EXPECT_LE(test::channelDistance(level(3, 0.9), token(Vumo::Accent::x500)), 18);
    // Checks the direction between the ends as well: the level gets lighter from left to right.
    EXPECT_LT(qGray(level(3, 0.3)), qGray(level(3, 0.7)));
}

TEST_F(SettingPreviews, MediaBarStylesFillTheLevelWithTheirColour) {
    const QList<QRect> bars = wells("mediaBars");
    ASSERT_EQ(bars.size(), 3);
    const auto level = [&](int well, double along) {
        const QRect t = track(bars[well]);
        return shot.pixel(t.left() + static_cast<int>(along * 33), t.center().y());
    };
    // Expected colours that are given here directly and not as tokens. The flat style shows `warm`
    // at 0.2 and at 0.8 alike, while the gradient goes from near `warm` to near `light`.
    const QColor warm(0x8A, 0x7F, 0x70);
    const QColor light(0xD8, 0xCF, 0xC0);
    EXPECT_TRUE(test::isNear(level(0, 0.5), token(Vumo::Accent::x500), 8));
    EXPECT_TRUE(test::isNear(level(1, 0.2), warm, 4));
    EXPECT_TRUE(test::isNear(level(1, 0.8), warm, 4));
    // A tenth of the way in, the gradient has already moved on from its first colour, so it gets
    // more room than the flat level.
    EXPECT_LE(test::channelDistance(level(2, 0.1), warm), 16);
    EXPECT_LE(test::channelDistance(level(2, 0.9), light), 16);
    // No halo around any of them.
    for (const QRect& well : bars) {
        // The same strip above the level as in the test of the bar styles, so a glow would be seen
        // here too.
        EXPECT_EQ(qGray(test::brightestPixel(shot, track(well).translated(0, -4).adjusted(4, 0, -25, -2))),
                  0);
    }
}

TEST_F(SettingPreviews, SpeedsShowTheirOwnStillSymbol) {
    const QList<QRect> speeds = wells("speeds");
    ASSERT_EQ(speeds.size(), 3);
    QStringList names;
    for (QQuickItem* tile : items("pickerTile", item("speeds"))) {
        const QList<QQuickItem*> shown = items("speedSymbol", tile);
        // One symbol per tile; the name read from it is compared in tile order below.
        ASSERT_EQ(shown.size(), 1);
        names.append(shown[0]->property("name").toString());
    }
    EXPECT_EQ(names, (QStringList{"tortoise.fill", "hare.fill", "bolt.fill"}));
    for (const QRect& well : speeds) {
        // Three pixels are left out on each side to keep the well's outline from being taken for
        // the symbol.
        EXPECT_TRUE(test::isNear(test::brightestPixel(shot, well.adjusted(3, 3, -3, -3)),
                                 token(Vumo::Stone::x200), 10));
    }
    // A square of fixed size moved onto each well's centre. The crops are then equally large and
    // leave out the outline, so a difference between them comes from the symbols and not from the
    // mark on the current tile.
    const QRect centre(0, 0, 16, 16);
    const auto glyph = [&](const QRect& well) {
        return crop(centre.translated(well.center() - centre.center()));
    };
    EXPECT_NE(glyph(speeds[0]), glyph(speeds[1]));
    EXPECT_NE(glyph(speeds[1]), glyph(speeds[2]));
}

TEST_F(SettingPreviews, MediaLayoutsFitTheWellAndArrangeTheirPartsApart) {
    const QList<QQuickItem*> tiles = items("pickerTile", item("layouts"));
    ASSERT_EQ(tiles.size(), 4);
    struct Row {
        const char* layout;
        // The height of the whole arrangement, which may be a fraction of a pixel.
        double height;
        bool art;
        // Where the transport dots sit across the arrangement.
        Qt::Alignment dots;
    };
    // In tile order: the loop below uses one index for both rows and tiles.
    const Row rows[] = {
        {"stacked", 20, true, Qt::AlignHCenter},
        {"compact", 13.5, true, Qt::AlignRight},
        {"artwork", 20, true, Qt::AlignLeft},
        {"minimal", 19, false, Qt::AlignHCenter},
    };
    for (int i = 0; i < 4; ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.layout);
        const QList<QQuickItem*> shown = items("arrangement", tiles[i]);
        ASSERT_EQ(shown.size(), 1);
        const QRectF arrangement = rectOf(shown[0]);
        const QRectF well = rectOf(items("pickerWell", tiles[i]).value(0));
        EXPECT_DOUBLE_EQ(arrangement.height(), row.height);
        EXPECT_LE(arrangement.height(), 30);
        // At least 6 must stay free at the left and right; the height is checked on its own above.
        EXPECT_TRUE(well.adjusted(6, 0, -6, 0).contains(arrangement));
        // Centred, to the whole pixel.
        EXPECT_NEAR(arrangement.center().y(), well.center().y(), 0.5);
        EXPECT_EQ(items("art", shown[0]).size(), row.art ? 1 : 0);

        const QRectF dots = rectOf(items("dots", shown[0]).value(0));
        EXPECT_DOUBLE_EQ(dots.width(), 14.5);
        const QRectF progress = rectOf(items("progress", shown[0]).value(0));
        // Compact is the one layout with its dots above the progress bar, ending at the well's
        // right margin. In the others they lie below it, starting at the bar's left end for
        // artwork and centred for stacked and minimal.
        if (row.dots == Qt::AlignRight) {
            EXPECT_DOUBLE_EQ(dots.right(), well.right() - 6);
            EXPECT_LT(dots.bottom(), progress.top());
        } else if (row.dots == Qt::AlignLeft) {
            EXPECT_DOUBLE_EQ(dots.left(), progress.left());
            EXPECT_GT(dots.top(), progress.bottom());
        } else {
            EXPECT_DOUBLE_EQ(dots.center().x(), arrangement.center().x());
            EXPECT_GT(dots.top(), progress.bottom());
        }
        // The progress level at 55 %, in the accent.
        const QRectF progressLevel = rectOf(items("progressLevel", shown[0]).value(0));
        // Compared as laid out, in fractions, because 55 % of the bar is seldom a whole number of
        // pixels.
        EXPECT_NEAR(progressLevel.width(), 0.55 * progress.width(), 1e-9);
        EXPECT_TRUE(test::isNear(shot.pixel(static_cast<int>(progressLevel.left() + 2),
                                            static_cast<int>(progressLevel.center().y())),
                                 token(Vumo::Accent::x500), 60));
    }
}

// An activity's header card, its switch writing back what it reports.
constexpr const char* headerCard = R"(
Rectangle {
    color: Vumo.ink.x950
    property int durationMoves: 0
    ActivityHeaderCard {
        objectName: "header"
        x: 20; y: 20; width: 380
        title: "Sound"
        activityEnabled: false
        duration: 3.7
        onActivityEnabledToggled: on => activityEnabled = on
        onDurationMoved: ++parent.durationMoves
    }
})";

TEST_F(SettingControlViews, HeaderCardDisablesAndDimsTheDurationWhileTheActivityIsOff) {
    ASSERT_NE(load(headerCard, QSize(420, 150)), nullptr);
    QQuickItem* header = item("header");
    QQuickItem* duration = item("durationSlider");
    EXPECT_EQ(text(items("rowLabel", header).value(0)), "Sound");
    EXPECT_EQ(text(item("sliderLabel")), "Duration");
    // The duration keeps its decimal here, unlike the offset in pixels, which is cut to a whole
    // number.
    EXPECT_EQ(text(item("valueText")), "3.7 s");
    scene->grab("activity-header-off");

    EXPECT_FALSE(duration->isEnabled());
    EXPECT_DOUBLE_EQ(duration->opacity(), 0.45);
    // Not draggable while off.
    const QRectF track = rectOf(item("slider"));
    // Aims near the right end, where an enabled slider would report a move. The same click is
    // repeated at the end of the test and does count there, which shows that this point hits the
    // slider.
    QTest::mouseClick(root->window(), Qt::LeftButton, {},
                      QPoint(static_cast<int>(track.right() - 10), static_cast<int>(track.center().y())));
    EXPECT_EQ(root->property("durationMoves").toInt(), 0);
    EXPECT_DOUBLE_EQ(header->property("duration").toDouble(), 3.7);

    // Switching on restores the slider without touching the duration.
    click(item("activitySwitch"));
    // The handler in the QML writes the reported state back, and the slider's state follows from
    // that property.
    EXPECT_TRUE(header->property("activityEnabled").toBool());
    EXPECT_TRUE(duration->isEnabled());
    EXPECT_DOUBLE_EQ(duration->opacity(), 1);
    EXPECT_DOUBLE_EQ(header->property("duration").toDouble(), 3.7);
    EXPECT_EQ(root->property("durationMoves").toInt(), 0);
    scene->grab("activity-header-on");

    QTest::mouseClick(root->window(), Qt::LeftButton, {},
                      QPoint(static_cast<int>(track.right() - 10), static_cast<int>(track.center().y())));
    // One move for the whole click. The handler only counts and leaves the duration to its owner.
    EXPECT_EQ(root->property("durationMoves").toInt(), 1);
}

// The suppression card, writing back its switch and counting requests for access.
constexpr const char* suppressionCard = R"(
Rectangle {
    color: Vumo.ink.x950
    property int requests: 0
    property var toggles: []
    SuppressionCard {
        objectName: "suppression"
        x: 20; y: 20; width: 440
        onToggled: on => { checked = on; parent.toggles = parent.toggles.concat([on]) }
        onRequestAccess: ++parent.requests
    }
})";

TEST_F(SettingControlViews, SuppressionCardOffersWhatTheEditionAndTheTrustAllow) {
    const QString unavailable = QString::fromUtf8(
        "In the Flatpak version, VumoNotch's HUD appears alongside the system one — the sandbox's rules "
        "don't allow replacing it.");
    const QString available = QString::fromUtf8(
        "VumoNotch intercepts the volume and brightness keys and applies the change itself, so the desktop "
        "never shows its own HUD.");
    const QString needsAccess = QString::fromUtf8("Needs Accessibility access — VumoNotch has to intercept "
                                                  "those keys to stop the desktop drawing over it.");
    struct Row {
        const char* name;
        // Whether the edition offers replacing the system's display at all; without it the other
        // two flags do not change the control shown.
        bool offered;
        bool canSuppress;
        bool checked;
        QString footnote;
        // The one control that may be visible: the text when nothing is offered, the switch when
        // offered and trusted, and the button when offered but not yet trusted.
        const char* control;
        // Whether the second row shows. In these rows that takes both `canSuppress` and `checked`,
        // whatever the edition: the second case has it although its control is "Unavailable", and
        // the last one lacks it for want of trust.
        bool passThrough;
    };
    const Row rows[] = {
        {"sandboxed", false, false, false, unavailable, "unavailableText", false},
        {"sandboxed, stored on and trusted", false, true, true, unavailable, "unavailableText", true},
        {"trusted, on", true, true, true, available, "suppressionSwitch", true},
        {"trusted, off", true, true, false, available, "suppressionSwitch", false},
        {"untrusted, stored on", true, false, true, needsAccess, "continueButton", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Loaded anew for each row, so no property set for the row before remains.
        ASSERT_NE(load(suppressionCard, QSize(480, 260)), nullptr);
        QQuickItem* card = item("suppression");
        card->setProperty("offered", row.offered);
        card->setProperty("canSuppress", row.canSuppress);
        card->setProperty("checked", row.checked);
        // The comma with its space is replaced first, so "trusted, on" becomes
        // "suppression-trusted-on" with no comma left in the name.
        scene->grab(QString("suppression-%1")
                        .arg(QString::fromLatin1(row.name).replace(", ", "-").replace(' ', '-')));

        EXPECT_EQ(text(item("suppressionHeading")), "System HUDs");
        QQuickItem* first = item("replaceRow");
        EXPECT_EQ(text(items("rowLabel", first).value(0)), "Replace the system HUD");
        EXPECT_EQ(text(items("rowFootnote", first).value(0)), row.footnote);
        for (const char* control : {"unavailableText", "suppressionSwitch", "continueButton"}) {
            // Goes through all three, so a second control left visible beside the right one fails
            // too.
            EXPECT_EQ(item(control)->isVisible(), std::string(control) == row.control) << control;
        }
        EXPECT_EQ(text(item("unavailableText")), "Unavailable");
        EXPECT_EQ(text(item("continueButton")), QString::fromUtf8("Continue…"));
        // The switch keeps the stored value even while hidden: in the last case it is on although
        // the button is shown in its place.
        EXPECT_EQ(item("suppressionSwitch")->property("checked").toBool(), row.checked);

        QQuickItem* second = item("passThroughRow");
        EXPECT_EQ(second->isVisible(), row.passThrough);
        if (row.passThrough) {
            EXPECT_EQ(text(items("rowLabel", second).value(0)), "Keys with no settable volume");
            EXPECT_EQ(
                text(items("rowFootnote", second).value(0)),
                "HDMI and optical outputs have a fixed level. VumoNotch passes those keys straight through "
                "rather than swallowing them.");
            EXPECT_EQ(text(items("passedThrough", second).value(0)), "Passed through");
            EXPECT_EQ(rectOf(second).top(), rectOf(first).bottom());
        }
    }
}

TEST_F(SettingControlViews, SuppressionCardAsksForAccessOnceAndTheSwitchWritesAtOnce) {
    ASSERT_NE(load(suppressionCard, QSize(480, 260)), nullptr);
    QQuickItem* card = item("suppression");
    // `canSuppress` is left as the card starts, which is without trust, so the card shows its
    // button.
    card->setProperty("offered", true);
    card->setProperty("checked", true);
    scene->grab("suppression-asking");
    click(item("continueButton"));
    EXPECT_EQ(root->property("requests").toInt(), 1);
    EXPECT_TRUE(root->property("toggles").toList().isEmpty());
    // Asking for access leaves the stored wish alone, so it can take effect once trust is given.
    EXPECT_TRUE(card->property("checked").toBool());

    // Once trusted, turning the switch off reports it and the second row goes at once.
    card->setProperty("canSuppress", true);
    EXPECT_TRUE(item("passThroughRow")->isVisible());
    // Lays out the switch and the second row, which have only just appeared, before the switch is
    // clicked and the card measured.
    scene->grab("suppression-trusted");
    // Taken before the click, since the taller card is gone afterwards. This is the card's ground,
    // a different item from the whole control named "suppression".
    const QRectF twoRows = rectOf(item("suppressionCard"));
    click(item("suppressionSwitch"));
    // A single report with the new state; the handler writes it to `checked`, and that hides the
    // second row.
    EXPECT_EQ(root->property("toggles").toList(), QVariantList{false});
    EXPECT_FALSE(item("passThroughRow")->isVisible());
    EXPECT_EQ(root->property("requests").toInt(), 1);

    // The card's ground shrinks with it: where the second row was, the page shows again.
    const QImage shot = scene->grab("suppression-switched-off");
    const QRectF oneRow = rectOf(item("suppressionCard"));
    // Makes sure that the pixel checked next is really outside the smaller card. It lies 8 above
    // the old bottom edge, so with more than 20 between the edges it is about 12 or more below the
    // new one.
    ASSERT_LT(oneRow.bottom() + 20, twoRows.bottom());
    const QPoint gone(static_cast<int>(oneRow.center().x()), static_cast<int>(twoRows.bottom()) - 8);
    // A tolerance of 3 leaves no room for a trace of the old ground or of its hairline.
    EXPECT_LE(test::channelDistance(shot.pixel(gone), token(Vumo::Ink::x950)), 3)
        << QColor(shot.pixel(gone)).name().toStdString();
}

// The two notices and the copy-or-move choice, side by side on the settings page.
constexpr const char* notices = R"(
Rectangle {
    color: Vumo.ink.x950
    property int requests: 0
    property var picks: []
    Column {
        x: 20; y: 20; width: 380
        spacing: 12
        UnavailableCard {
            objectName: "unavailable"
            title: "Brightness can't be read"
            detail: "This display doesn't report its brightness to VumoNotch, so the notch can't show it. External monitors often leave it out; the keys still change it on screens that let them, and nothing else here changes."
        }
        PermissionNeededCard {
            objectName: "permission"
            permission: "bluetooth"
            onRequest: requests += 1
        }
        SettingsPicker {
            objectName: "dropPicker"
            label: "When you drop a file on the notch"
            selection: "copy"
            onPicked: mode => picks = picks.concat([mode])
        }
    }
}
)";

TEST_F(SettingControlViews, NoticesWrapTheirDetailAndContinueAsksOncePerPress) {
    ASSERT_NE(load(notices, QSize(420, 360)), nullptr);
    const QImage shot = scene->grab("setting-notices");

    // The long detail wraps; the card grows around it and nothing is cut off.
    QQuickItem* detail = item("unavailableDetail");
    // Wrapping and cutting off are checked separately, because a text can wrap and still be cut
    // off at the end.
    EXPECT_GT(detail->property("lineCount").toInt(), 2);
    EXPECT_FALSE(detail->property("truncated").toBool());
    // At least 13 must remain under the text, so the card's height has to follow the number of
    // lines.
    EXPECT_GE(rectOf(item("unavailable")).bottom(), rectOf(detail).bottom() + 13);

    // The permission's own texts, and an amber rim.
    EXPECT_EQ(text(item("permissionTitle")), "Bluetooth access needed");
    EXPECT_EQ(text(item("permissionLimitation")),
              "No connect or battery pills. Everything else is unaffected.");
    // The QML gives only the permission's name, "bluetooth"; the title, the limitation and this
    // symbol are all chosen by the card.
    EXPECT_EQ(item("permissionSymbol")->property("name").toString(), "airpods.gen3");
    const QRectF permission = rectOf(item("permission"));
    const QRgb rim =
        shot.pixel(static_cast<int>(permission.center().x()), static_cast<int>(permission.top()));
    // Amber shows as clearly more red than blue, so the check needs no exact colour for a rim
    // drawn over the card.
    EXPECT_GT(qRed(rim), qBlue(rim) + 10) << QColor(rim).name().toStdString();

    // Each press asks again; the button neither hides nor changes.
    click(item("continueButton"));
    click(item("continueButton"));
    // Two presses give two requests, so the card neither swallows a repeated press nor reports one
    // twice.
    EXPECT_EQ(root->property("requests").toInt(), 2);
    EXPECT_TRUE(item("continueButton")->isVisible());
    EXPECT_EQ(text(item("continueButton")), "Continue");
}

TEST_F(SettingControlViews, CopyOrMovePickerReportsEveryPressAndMarksTheSelection) {
    ASSERT_NE(load(notices, QSize(420, 360)), nullptr);
    // A tile's object name ends in the value it stands for, so the tiles can be told apart without
    // their titles or order.
    QQuickItem* copy = item("pickerTile_copy");
    QQuickItem* move = item("pickerTile_move");
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(move, nullptr);
    EXPECT_DOUBLE_EQ(copy->width(), move->width());
    EXPECT_LT(rectOf(copy).right(), rectOf(move).left());
    // Reads the tile's colour property and not a pixel, so a new selection can be checked without
    // drawing again.
    const auto fill = [](QQuickItem* tile) { return tile->property("color").value<QColor>(); };
    EXPECT_EQ(fill(copy), token(Vumo::Accent::x500));
    EXPECT_EQ(fill(move), token(Vumo::Ink::x800));
    scene->grab("setting-picker-copy");

    // The selected tile reports again; the other reports its own mode. The caller writes.
    click(copy);
    click(move);
    // Pressing the selected tile is reported like any other press, so a caller has to accept the
    // value it already has.
    EXPECT_EQ(root->property("picks").toStringList(), (QStringList{"copy", "move"}));
    EXPECT_EQ(fill(copy), token(Vumo::Accent::x500));
    // Plays the caller's part: only this write moves the accent fill to the other tile.
    item("dropPicker")->setProperty("selection", "move");
    EXPECT_EQ(fill(copy), token(Vumo::Ink::x800));
    EXPECT_EQ(fill(move), token(Vumo::Accent::x500));
}

} // namespace
} // namespace vumo::app
