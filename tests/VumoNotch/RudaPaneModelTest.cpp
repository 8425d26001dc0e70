// The Desk pane's model over a recording context: the list, its arrows and switches, the width card
// and a preview that packs exactly as the notch's own Desk does.
#include "NotchSurfaceFixture.h"

#include "VumoNotch/core/surface/RudaPacking.h"
#include "VumoNotch/settings/PaneFacts.h"
#include "VumoNotch/settings/RudaPaneModel.h"
#include "VumoNotch/settings/fake/RecordingSettingsContext.h"
#include "VumoPlatform/support/QtText.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

using kit::WidgetID;
using W = WidgetID;

// Holds a pane model together with the recording context and the facts it reads. The pointers are
// null until open() runs, so a test calls it before any of the helpers below. Settings live in the
// base fixture and outlast a reopening, which lets a test store values first or switch the edition
// halfway.
class RudaPaneModelTest : public NotchSurfaceFixture {
protected:
    // A model in the given edition over the fixture's store.
    void open(bool sandboxed = false) {
        // Tears down from the user to the used: the model points at the facts, and the facts are
        // built over the recording. Replacing the recording first would leave the old facts over a
        // destroyed context when a test opens a second time.
        model.reset();
        facts.reset();
        recording = std::make_unique<RecordingSettingsContext>(settings, services::BuildProfile(sandboxed));
        facts = std::make_unique<PaneFacts>(*recording);
        model = std::make_unique<RudaPaneModel>();
        model->setFacts(facts.get());
    }

    // Unwraps the rows anew on each call, so a check made after a change sees the model's current
    // list and not an earlier copy.
    std::vector<RudaWidgetRow> rows() const {
        std::vector<RudaWidgetRow> list;
        for (const QVariant& row : model->rows()) {
            list.push_back(row.value<RudaWidgetRow>());
        }
        return list;
    }
    QStringList names() const {
        QStringList list;
        for (const RudaWidgetRow& row : rows()) {
            list << row.name;
        }
        return list;
    }
    QStringList tileIDs() const {
        QStringList list;
        for (const QVariant& tile : model->tiles()) {
            list << tile.value<RudaPreviewTile>().id;
        }
        return list;
    }
    // An unknown id records a failure and returns an empty row instead of stopping, so the
    // caller's own checks still run and may fail as well.
    RudaWidgetRow row(const QString& id) const {
        for (const RudaWidgetRow& r : rows()) {
            if (r.id == id) {
                return r;
            }
        }
        ADD_FAILURE() << "no row " << id.toStdString();
        return {};
    }
    RudaPreviewTile tile(const QString& id) const {
        for (const QVariant& t : model->tiles()) {
            if (t.value<RudaPreviewTile>().id == id) {
                return t.value<RudaPreviewTile>();
            }
        }
        ADD_FAILURE() << "no tile " << id.toStdString();
        return {};
    }
    // Counts since the last open(), because each opening starts a new recording.
    int relayouts() const {
        return static_cast<int>(
            std::count(recording->calls.begin(), recording->calls.end(), "relayout widgets"));
    }

    // Members are destroyed in reverse order, so the model goes first, then the facts, then the
    // recording. Keep this order for the same reason as in open().
    std::unique_ptr<RecordingSettingsContext> recording;
    std::unique_ptr<PaneFacts> facts;
    std::unique_ptr<RudaPaneModel> model;
};

TEST_F(RudaPaneModelTest, FreshSettingsListEveryWidgetWithTheFirstFourOnAndTheSandboxLeavesTheMirrorOut) {
    const QStringList all{"Media Player", "To-dos",    "Pomodoro", "Weather",    "Calendar",  "Timer",
                          "Notes",        "Shortcuts", "Mirror",   "Quick Apps", "Clipboard", "Sound Output"};
    // Switched on for both passes, so its absence from the sandboxed list and preview comes from
    // the edition and not from its switch.
    settings.setWidget(W::mirror, true);
    for (const bool sandboxed : {false, true}) {
        SCOPED_TRACE(sandboxed ? "sandboxed" : "direct");
        open(sandboxed);
        QStringList expected = all;
        if (sandboxed) {
            expected.removeAll("Mirror");
        }
        EXPECT_EQ(names(), expected);
        const auto list = rows();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const bool firstFour = i < 4;
            EXPECT_EQ(list[i].enabled, firstFour || list[i].id == "mirror") << list[i].id.toStdString();
            EXPECT_EQ(list[i].canMoveUp, i > 0);
            // The arrows end with the visible list: row 11 is the last of 12 in the direct
            // edition, row 10 the last of 11 when sandboxed.
            EXPECT_EQ(list[i].canMoveDown, i + 1 < list.size());
            EXPECT_EQ(list[i].selected, list[i].id == "media");
        }
        EXPECT_EQ(tileIDs().contains("mirror"), !sandboxed) << "the mirror is packed only where it can run";
        EXPECT_EQ(model->selected(), "media");
        EXPECT_TRUE(model->hasWidthCard());
        EXPECT_EQ(model->widthTitle(), "Media Player");
    }
}

TEST_F(RudaPaneModelTest, ArrowsSwapNeighboursStoreTheOrderAndRepackOnce) {
    open();
    // The arguments are a row index and a step, so this lifts To-dos from row 1 to row 0 and
    // pushes Media Player down.
    model->move(1, -1);
    EXPECT_EQ(names().mid(0, 3), (QStringList{"To-dos", "Media Player", "Pomodoro"}));
    EXPECT_EQ(settings.widgetOrder().front(), W::todos);
    EXPECT_EQ(relayouts(), 1);
    EXPECT_EQ(tileIDs().mid(0, 2), (QStringList{"todos", "media"})) << "the preview follows at once";

    // Past either end the engine clamps.
    model->move(0, -1);
    EXPECT_EQ(names().front(), "To-dos");
    // Sound Output is in row 11, the last of 12, so a step down has nowhere to go.
    model->move(11, 1);
    EXPECT_EQ(names().back(), "Sound Output");

    // In the sandboxed edition the list lacks the mirror; the stored order keeps it, last.
    settings.setWidgetOrder({});
    open(true);
    // Without the mirror the rows run from 0 to 10. Sound Output in row 10 steps above Clipboard,
    // so the stored order ends with Sound Output, Clipboard, Mirror.
    model->move(10, -1);
    const auto stored = settings.widgetOrder();
    EXPECT_EQ(stored.back(), W::mirror);
    EXPECT_EQ(stored[stored.size() - 2], W::clipboard);
    EXPECT_EQ(stored[stored.size() - 3], W::audioDevice);
}

TEST_F(RudaPaneModelTest, SwitchesRepackAndSelectionNeverDoes) {
    open();
    QSignalSpy changed(model.get(), &RudaPaneModel::changed);
    model->select("weather");
    // An unknown id leaves the selection alone and sends no signal, which is why one change is
    // counted after two calls.
    model->select("nonsense");
    EXPECT_EQ(model->selected(), "weather");
    EXPECT_TRUE(row("weather").selected);
    EXPECT_TRUE(tile("weather").selected);
    EXPECT_FALSE(tile("media").selected);
    EXPECT_EQ(model->widthTitle(), "Weather");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(relayouts(), 0) << "selecting writes nothing";

    model->setEnabled("media", false);
    EXPECT_FALSE(tileIDs().contains("media"));
    EXPECT_FALSE(row("media").enabled);
    EXPECT_EQ(relayouts(), 1);
    model->setEnabled("calendar", true);
    EXPECT_TRUE(tileIDs().contains("calendar"));
    EXPECT_EQ(relayouts(), 2);

    // Media is already off, so these four are all that is left: three that were on from the start
    // and the calendar switched on above.
    for (const char* id : {"todos", "pomodoro", "weather", "calendar"}) {
        model->setEnabled(id, false);
    }
    EXPECT_TRUE(model->tiles().isEmpty());
    EXPECT_TRUE(model->warning().isEmpty()) << "nothing enabled is no warning";
    // The card belongs to the selection, which is still the weather, and not to what is enabled.
    EXPECT_TRUE(model->hasWidthCard());
}

TEST_F(RudaPaneModelTest, TheWidthSliderRoundsStoresClampedAndTheRowAndPreviewFollow) {
    settings.setEnabledWidgets({W::media, W::calendar});
    open();
    model->select("calendar");
    EXPECT_EQ(model->widthFrom(), 3);
    EXPECT_EQ(model->widthTo(), 8);
    EXPECT_EQ(model->widthFootnote(),
              "Each cell is 54 pt. A widget won't go below 3 cells — narrower than that it "
              "stops being useful rather than just tight.");
    // Halves round away from zero, so 6.5 gives 7 and 2.5 gives 3, while 8.49 falls to 8 and 3.4
    // to 3. The last two stay at the limits of 3 and 8 cells.
    const struct {
        double value;
        int stored;
    } moves[] = {{3.4, 3}, {6.5, 7}, {2.5, 3}, {8.49, 8}};
    for (const auto& move : moves) {
        model->setWidth(move.value);
        EXPECT_EQ(settings.widgetCells().at(W::calendar), move.stored) << move.value;
        EXPECT_EQ(row("calendar").cells, move.stored);
        EXPECT_DOUBLE_EQ(model->widthValue(), move.stored);
    }
    // Each of the four moves repacks once; the checks in between only read.
    EXPECT_EQ(relayouts(), 4);
    // 7 cells against 3 cells in the preview: the tile follows the width.
    model->setWidth(3);
    const double narrow = tile("calendar").width;
    model->setWidth(7);
    EXPECT_GT(tile("calendar").width, narrow);

    // A width stored elsewhere outside the limits shows as stored; the packing clamps it.
    settings.setWidgetCells({{W::calendar, 12}});
    EXPECT_EQ(row("calendar").cells, 12);
    EXPECT_DOUBLE_EQ(model->widthValue(), 12);
    // The row and the slider repeat the stored 12, but the packer holds the calendar to its upper
    // limit of 8.
    for (const auto& placement : model->layout().placements) {
        if (placement.id == W::calendar) {
            EXPECT_EQ(placement.cells, 8);
        }
    }
}

TEST_F(RudaPaneModelTest, PreviewRulesScaleAndNameWhatDoesNotFit) {
    // The preview aims at 430 pt: 430 / 860 is 0.5, while 430 / 300 would be above 1 and is capped
    // there. A total of 0, as with nothing placed, gives 1 in place of a division by zero.
    EXPECT_DOUBLE_EQ(deskpane::previewScale(860), 0.5);
    EXPECT_DOUBLE_EQ(deskpane::previewScale(300), 1) << "never enlarged";
    EXPECT_DOUBLE_EQ(deskpane::previewScale(0), 1);
    // In a full 1100 pt row a two-cell widget is about 42 pt wide.
    EXPECT_NEAR(108 * deskpane::previewScale(1100), 42, 0.5);

    EXPECT_EQ(deskpane::overflowWarning({}), "");
    EXPECT_EQ(deskpane::overflowWarning({W::weather}), "Weather doesn't fit and won't be shown.");
    // The verb follows the number of names: "doesn't" for one, "don't" for several. An empty list
    // gives an empty text, which stands for no warning.
    EXPECT_EQ(deskpane::overflowWarning({W::weather, W::clipboard}),
              "Weather, Clipboard don't fit and won't be shown.");

    const struct {
        double value;
        int cells;
    } rounding[] = {{3.4, 3}, {3.5, 4}, {6.5, 7}, {-2.5, -3}, {0, 0}};
    for (const auto& r : rounding) {
        // Halves move away from zero on both sides: 3.5 gives 4 and -2.5 gives -3.
        EXPECT_EQ(deskpane::roundedCells(r.value), r.cells) << r.value;
    }
}

// The preview and the drawer pack from one engine against the same width, so the warning names exactly
// the widgets the drawer leaves out, and a narrower widget after one that does not fit is still placed.
TEST_F(RudaPaneModelTest, ThePreviewLeavesOutExactlyWhatTheDeskLeavesOut) {
    // The screen leaves 1512 - 80 = 1432; the engine's 1100 is the tighter limit.
    settings.setWidgetOrder({W::media, W::calendar, W::notes, W::clipboard, W::weather, W::todos});
    // The widths set below ask for 23 cells, or 1242 pt at 54 pt each, before the to-dos are
    // counted. That is more than 1100, so something has to overflow.
    settings.setEnabledWidgets({W::media, W::calendar, W::notes, W::clipboard, W::weather, W::todos});
    settings.setWidgetCells(
        {{W::media, 6}, {W::calendar, 5}, {W::notes, 5}, {W::clipboard, 5}, {W::weather, 2}});
    auto desk = makeModel();
    open();
    // The notch's own model packs the settings stored above here, so both layouts start from the
    // same order, switches and widths.
    desk->recomputeLayout();
    EXPECT_EQ(model->layout(), desk->layout());
    EXPECT_FALSE(desk->layout().overflow.empty());
    EXPECT_TRUE(tileIDs().contains("weather")) << "the narrow widget after the overflow still fits";
    QStringList overflow;
    for (const WidgetID id : desk->layout().overflow) {
        overflow << platform::toQString(kit::displayName(id));
    }
    // The space after the joined names matters: were the warning to list a further widget, a comma
    // would stand there and the check would fail. The wording after it depends on the number of
    // names, so it is not compared.
    EXPECT_TRUE(model->warning().startsWith(overflow.join(", ") + " ")) << model->warning().toStdString();

    // Without a main screen the preview packs against 1360.
    recording->screenWidth = std::nullopt;
    settings.setWidgetCells({});
    // The stored widths were just cleared, so the expected layout is packed with an empty map too,
    // and only the available width is under test.
    EXPECT_EQ(model->layout(), rudapacking::engine().layout(settings.widgetOrder(), settings.enabledWidgets(),
                                                            {}, rudapacking::fallbackAvailable));

    // Every tile is scaled by the same factor, down to 430 pt in all, and never drawn under 30.
    const double scale = deskpane::previewScale(model->layout().totalWidth);
    for (const auto& placement : model->layout().placements) {
        // With 1100 pt packed, the minimum of 30 takes over for placements narrower than about 77
        // pt, since 77 * 430 / 1100 is about 30.
        EXPECT_DOUBLE_EQ(tile(platform::toQString(kit::rawValue(placement.id))).width,
                         std::max(placement.width * scale, 30.0));
    }
}

} // namespace
} // namespace vumo::app
