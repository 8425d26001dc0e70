// The File Tray and Desk panes over the recording context, in both editions: what they show, what
// their controls write, and that every layout write re-packs the open Desks.
#include "PaneStage.h"
#include "VumoUI/tokens/Vumo.h"

#include <algorithm>

namespace vumo::app {
namespace {

using kit::PipelineID;
using kit::WidgetID;

// Each test loads one pane into the scene, finds its controls by object name, clicks them, then
// compares the settings store with what the pane now shows, so both directions of the binding are
// covered. Settings that must differ from the start are written to the store or the recording
// context before show(). The bool parameter is the edition, true for the sandboxed one. The
// context's call log adds up over a test, so relayout counts are running totals.
class TrayAndRudaPanes : public test::PaneStage {
protected:
    // `pane` ("FileTrayPane", …) `height` tall.
    QQuickItem* show(const char* pane, int height = 1200) {
        // The base class must be named here: this show() hides the inherited one, and a QSize
        // would not convert to its int height.
        return PaneStage::show(pane, QSize(600, height));
    }
    QColor color(const char* name, QQuickItem* within = nullptr) const {
        return item(name, within)->property("color").value<QColor>();
    }
    // Counts the whole log rather than what came since the last look, so a test expects 1, 2, 3 as
    // its writes follow one another, and an unchanged total proves that a step wrote nothing.
    int relayouts() const {
        return static_cast<int>(std::count(context.calls.begin(), context.calls.end(), "relayout widgets"));
    }
    static QColor token(ui::TokenColor c) { return c.toQColor(); }
};

TEST_P(TrayAndRudaPanes, FileTrayPickersMapOntoTheirSwitchesAndOnlyMovingInWarns) {
    ASSERT_NE(show("FileTrayPane"), nullptr);
    scene->grab(shot("file-tray-pane"));
    QQuickItem* drop = item("dropPicker");
    QQuickItem* dragOut = item("dragOutPicker");
    EXPECT_EQ(drop->property("selection").toString(), "copy");
    EXPECT_EQ(dragOut->property("selection").toString(), "copy");
    // Both cards hold an item named cardFootnote, so the lookup is narrowed to one card. The same
    // goes for the pickerTile names, which the two pickers share.
    EXPECT_EQ(text("cardFootnote", item("dropFootnote")),
              "The original stays where it is. Hold Alt while dropping to move it instead.");

    click(item("pickerTile_move", drop));
    EXPECT_TRUE(store.trayMoveOnDrop());
    EXPECT_EQ(drop->property("selection").toString(), "move");
    EXPECT_EQ(text("cardFootnote", item("dropFootnote")),
              "The original is removed from where it was. Hold Alt while dropping to copy instead.");
    // Amber marks the choice that removes the original. The drag-out footnote below keeps its
    // plain stone colour even when set to move.
    EXPECT_EQ(color("cardFootnote", item("dropFootnote")), token(ui::Vumo::Semantic::amber));

    // The two switches have opposite senses: "move" sets trayMoveOnDrop to true in the drop
    // picker, but sets trayCopyByDefault to false in this one.
    click(item("pickerTile_move", dragOut));
    EXPECT_FALSE(store.trayCopyByDefault());
    EXPECT_EQ(text("cardFootnote", item("dragOutFootnote")),
              "The item leaves the shelf once it lands. Hold Alt to keep a copy.");
    EXPECT_EQ(color("cardFootnote", item("dragOutFootnote")), token(ui::Vumo::Stone::x400));
    click(item("pickerTile_copy", dragOut));
    EXPECT_TRUE(store.trayCopyByDefault());
    scene->grab(shot("file-tray-pane-move"));

    // "Keep at most" runs from 5 to 200 files.
    QQuickItem* keep = item("keepSlider");
    // The second argument is the position along the track, from 0 at its low end to 1 at its high
    // end, so the two clicks give the limits 5 and 200.
    clickTrack(keep, 0);
    EXPECT_DOUBLE_EQ(store.trayMaxItems(), 5);
    clickTrack(keep, 1);
    EXPECT_DOUBLE_EQ(store.trayMaxItems(), 200);
    EXPECT_EQ(text("valueText", keep), "200 files");
}

TEST_P(TrayAndRudaPanes, FileTrayLanesSwitchTheOrderAndTheDocumentPickersFollowTheConversionLane) {
    ASSERT_NE(show("FileTrayPane", 1700), nullptr);
    const auto lanes = test::findItems(root, QStringLiteral("laneName"), true);
    // Fatal on a mismatch, because front() and back() below need a list that is not empty.
    ASSERT_EQ(lanes.size(), 9);
    EXPECT_EQ(lanes.front()->property("text").toString(), "Compress image");
    EXPECT_EQ(lanes.back()->property("text").toString(), "Copy path");
    for (QQuickItem* symbol : test::findItems(root, QStringLiteral("laneSymbol"))) {
        EXPECT_EQ(symbol->property("color").value<QColor>(), token(ui::Vumo::Accent::x500)) << "all on";
    }
    EXPECT_TRUE(item("pdfTargetPicker")->isVisible());
    QStringList chips;
    for (QQuickItem* chip : test::findItems(item("pdfTargetPicker"), QStringLiteral("formatChip"))) {
        chips << chip->property("text").toString();
    }
    EXPECT_EQ(chips, (QStringList{".docx", ".rtf", ".txt"}));
    QStringList titles;
    for (QQuickItem* title : test::findItems(item("textTargetPicker"), QStringLiteral("pickerTitle"))) {
        titles << title->property("text").toString();
    }
    EXPECT_EQ(titles, (QStringList{"PDF", "Word", "RTF"}));
    // Drawn once, so that the pickers' rows are laid out before they are clicked.
    scene->grab(shot("file-tray-targets"));
    // Index 2 is the third tile, which matches .txt in the chip order checked above.
    click(test::findItems(item("pdfTargetPicker"), QStringLiteral("pickerTile"))[2]);
    EXPECT_EQ(store.documentPDFTarget(), kit::DocumentFormat::txt);

    click(item("laneSwitch", item("lane_zip")));
    // The stored order holds only the lanes that are on: nine at first, eight without zip. Turning
    // off documentConvert and then zip on again also ends at eight, with zip last.
    EXPECT_EQ(store.pipelineOrder().size(), 8u);
    EXPECT_EQ(item("laneSymbol", item("lane_zip"))->property("color").value<QColor>(),
              token(ui::Vumo::Stone::x400));
    click(item("laneSwitch", item("lane_documentConvert")));
    EXPECT_FALSE(item("pdfTargetPicker")->isVisible());
    EXPECT_FALSE(item("textTargetPicker")->isVisible());
    click(item("laneSwitch", item("lane_zip")));
    EXPECT_EQ(store.pipelineOrder().back(), PipelineID::zip) << "a lane back on joins the end";
    scene->grab(shot("file-tray-lanes"));

    // The last lane off turns the lanes off and stays remembered; the switch row brings it back alone.
    store.setPipelineOrder({PipelineID::rename});
    click(item("laneSwitch", item("lane_rename")));
    EXPECT_FALSE(store.pipelinesEnabled());
    EXPECT_EQ(store.pipelineOrder(), std::vector<PipelineID>{PipelineID::rename});
    EXPECT_DOUBLE_EQ(item("lane_rename")->opacity(), 0.45);
    EXPECT_FALSE(item("lane_rename")->isEnabled());
    // The click lands on a disabled lane, so zip must not be added to the remembered order.
    click(item("laneSwitch", item("lane_zip")));
    EXPECT_EQ(store.pipelineOrder(), std::vector<PipelineID>{PipelineID::rename})
        << "dimmed lanes stay as they are";
    scene->grab(shot("file-tray-lanes-off"));
    click(item("lanesSwitch"));
    EXPECT_TRUE(store.pipelinesEnabled());
    EXPECT_DOUBLE_EQ(item("lane_rename")->opacity(), 1);
    // The remembered order still holds rename alone, so that is the one lane checked once lanes
    // are enabled again.
    EXPECT_TRUE(item("laneSwitch", item("lane_rename"))->property("checked").toBool());
    EXPECT_FALSE(item("laneSwitch", item("lane_zip"))->property("checked").toBool());
}

TEST_P(TrayAndRudaPanes, DeskRowsSwitchMoveAndSelectAndEachWriteRepacks) {
    // Switched on before the pane loads, so that in the sandboxed edition the missing mirror tile
    // is down to the edition and not to a widget that is off.
    store.setWidget(WidgetID::mirror, true);
    ASSERT_NE(show("RudaPane"), nullptr);
    scene->grab(shot("desk-pane"));
    const auto titles = test::findItems(root, QStringLiteral("rowTitle"), true);
    EXPECT_EQ(titles.size(), GetParam() ? 11 : 12);
    EXPECT_EQ(titles.front()->property("text").toString(), "Media Player");
    // Compares two truths: the row must exist in the direct edition and must be absent in the
    // sandboxed one, which also explains 12 rows against 11.
    EXPECT_EQ(test::findItem(root, QStringLiteral("row_mirror")) != nullptr, !GetParam());
    EXPECT_EQ(test::findItem(root, QStringLiteral("tile_mirror")) != nullptr, !GetParam())
        << "no mirror tile where it cannot run";
    EXPECT_EQ(text("widthTitle"), "Media Player");
    // The first row has nowhere to go up and the last nowhere to go down.
    EXPECT_FALSE(item("moveUp", item("row_media"))->isEnabled());
    EXPECT_FALSE(item("moveDown", item("row_audioDevice"))->isEnabled());

    // To-dos starts in second place, so a single step up puts it ahead of Media Player.
    click(item("moveUp", item("row_todos")));
    EXPECT_EQ(store.widgetOrder().front(), WidgetID::todos);
    EXPECT_EQ(relayouts(), 1);
    EXPECT_EQ(test::findItems(root, QStringLiteral("rowTitle"), true).front()->property("text").toString(),
              "To-dos");

    click(item("widgetSwitch", item("row_weather")));
    EXPECT_FALSE(store.enabledWidgets().contains(WidgetID::weather));
    EXPECT_EQ(test::findItem(root, QStringLiteral("tile_weather")), nullptr);
    EXPECT_EQ(relayouts(), 2);

    // Selecting by row or by tile shows that widget's width and writes nothing.
    click(item("rowSubtitle", item("row_calendar")));
    EXPECT_EQ(text("widthTitle"), "Calendar");
    click(item("tile_pomodoro"));
    EXPECT_EQ(text("widthTitle"), "Pomodoro");
    EXPECT_EQ(relayouts(), 2);

    // The slider acts on the selected widget, here Pomodoro from the tile click. Its ends give 8
    // and 2 cells, and the write at the far end brings the relayout total from 2 to 3.
    clickTrack(item("widthSlider"), 1);
    EXPECT_EQ(store.widgetCells().at(WidgetID::pomodoro), 8);
    EXPECT_EQ(text("rowSubtitle", item("row_pomodoro")), "8 cells");
    EXPECT_EQ(relayouts(), 3);
    clickTrack(item("widthSlider"), 0);
    EXPECT_EQ(store.widgetCells().at(WidgetID::pomodoro), 2);
    EXPECT_EQ(text("widthFootnote"),
              "Each cell is 54 pt. A widget won't go below 2 cells — narrower than that it "
              "stops being useful rather than just tight.");
    scene->grab(shot("desk-pane-edited"));
}

TEST_P(TrayAndRudaPanes, DeskPreviewWarnsOfWhatDoesNotFitAndSaysWhenNothingIsOn) {
    // A narrow main screen: 900 - 80 leaves room for fewer widgets.
    context.screenWidth = 900;
    store.setEnabledWidgets({WidgetID::media, WidgetID::calendar, WidgetID::notes, WidgetID::weather});
    // The order decides who gets room first. Media and Calendar are placed, Notes is too wide for
    // what is left, and packing goes on past it, so Weather still gets a tile.
    store.setWidgetOrder({WidgetID::media, WidgetID::calendar, WidgetID::notes, WidgetID::weather});
    ASSERT_NE(show("RudaPane"), nullptr);
    scene->grab(shot("desk-pane-overflow"));
    EXPECT_TRUE(item("previewWarning")->isVisible());
    EXPECT_EQ(text("warningText"), "Notes doesn't fit and won't be shown.");
    EXPECT_NE(test::findItem(root, QStringLiteral("tile_weather")), nullptr)
        << "the narrow one after it fits";
    EXPECT_FALSE(item("previewEmpty")->isVisible());

    // Written straight to the store with the pane already open, so the preview has to follow
    // changes its own controls did not make. With nothing enabled, nothing can fail to fit and the
    // warning goes.
    store.setEnabledWidgets({});
    EXPECT_TRUE(item("previewEmpty")->isVisible());
    EXPECT_EQ(text("previewEmpty"), "No widgets enabled");
    EXPECT_FALSE(item("previewWarning")->isVisible());
    EXPECT_TRUE(item("widthCard")->isVisible());
    scene->grab(shot("desk-pane-empty"));
}

// Runs every test above once per edition. The generator turns the bool into a readable suffix, so
// a failure names its edition as "direct" or "sandboxed"; the suffixes must stay distinct.
INSTANTIATE_TEST_SUITE_P(BothEditions, TrayAndRudaPanes, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "sandboxed" : "direct";
                         });

} // namespace
} // namespace vumo::app
