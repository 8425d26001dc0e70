/*
 * Tables of cases drive the Tray shelf's selection state, the routing of a click on a chip, and
 * the texts of the shelf and its chips. One catalogue of items with stable ids lets a table write
 * both a Tray and a selection as a string of letters. The scenario test takes a single state
 * object through a chain of steps, while the drag and header tests build a new one for each row.
 * The click and chip text tests need no state object, since they pass every input as an argument.
 */
#include "VumoNotch/desk/tray/TrayShelfState.h"
#include "VumoNotch/desk/tray/TrayChipClick.h"
#include "VumoNotch/desk/tray/TrayChipTexts.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace vumo::app {
namespace {

using services::TrayItem;

// Five items named "a" to "e", each with a fixed id, so lists can be spelled as letters.
struct Catalogue {
    // The ids are random, so "a" from one catalogue does not match "a" from another: a test has to
    // draw all its items from a single catalogue.
    Catalogue() {
        for (const char name : std::string("abcde")) {
            TrayItem item;
            item.id = kit::Uuid::random();
            item.displayName = QString(QLatin1Char(name));
            item.storedPath = QStringLiteral("/tray/%1/%1").arg(QLatin1Char(name));
            byName.emplace(name, item);
        }
    }
    // The order of the letters becomes the order of the Tray, so "deab" is the same four items as
    // "eabd", moved. An empty string gives an empty Tray, and a letter outside "a" to "e" throws
    // from at().
    std::vector<TrayItem> items(const std::string& names) const {
        std::vector<TrayItem> list;
        for (const char name : names) {
            list.push_back(byName.at(name));
        }
        return list;
    }
    // Goes through at() because the map's own operator[] would insert a missing key and cannot be
    // called on a const catalogue.
    const TrayItem& operator[](char name) const { return byName.at(name); }

    std::map<char, TrayItem> byName;
};

// The inverse of Catalogue::items(). The names are joined without a separator, which stays
// unambiguous only while each display name is a single letter.
std::string names(const std::vector<TrayItem>& items) {
    std::string text;
    for (const TrayItem& item : items) {
        text += item.displayName.toStdString();
    }
    return text;
}

TEST(TrayShelfState, FollowsTheModesThroughAScenario) {
    const Catalogue c;
    // Shared by every step below: the lambdas capture it by reference, and nothing resets it
    // between rows.
    TrayShelfState state;
    struct Step {
        const char* what;
        std::function<void()> act;
        // This and the next field are what the state must show once act has run, not inputs to it.
        bool selecting;
        const char* selected; // in Tray order
    };
    // Each row starts from what the row before it left, so adding, moving or dropping one changes
    // the meaning of those after it. For example, choosing "a" and "d" over the Tray "eabd" reads
    // "ad", and the reorder to "deab" turns the same selection into "da", because it is listed in
    // Tray order and not in click order.
    const Step steps[] = {
        {"the shelf appears over a list that changed before: nothing pruned",
         [&] { state.show(c.items("abcde")); }, false, ""},
        {"Select", [&] { state.startSelecting(); }, true, ""},
        {"a click chooses", [&] { state.select(c['b']); }, true, "b"},
        {"another click chooses", [&] { state.select(c['d']); }, true, "bd"},
        {"a click again unchooses", [&] { state.select(c['b']); }, true, "d"},
        {"All", [&] { state.toggleAll(); }, true, "abcde"},
        {"None, once all are chosen", [&] { state.toggleAll(); }, true, ""},
        {"choose three", [&] { state.select(c['a']), state.select(c['c']), state.select(c['e']); }, true,
         "ace"},
        {"Remove empties the selection and keeps selecting",
         [&] { EXPECT_EQ(names(state.takeSelectedItems()), "ace"); }, true, ""},
        {"the Tray follows the removal", [&] { state.setItems(c.items("bd")); }, true, ""},
        {"Done", [&] { state.endSelecting(); }, false, ""},
        {"Ctrl-click while browsing starts selecting with that item", [&] { state.select(c['d']); }, true,
         "d"},
        {"a chip's own removal forgets it", [&] { state.forget(c.items("d")); }, true, ""},
        {"new items arrive", [&] { state.setItems(c.items("eabd")); }, true, ""},
        {"choose two", [&] { state.select(c['a']), state.select(c['d']); }, true, "ad"},
        {"a reorder keeps what is still there", [&] { state.setItems(c.items("deab")); }, true, "da"},
        {"an item leaves: it leaves the selection", [&] { state.setItems(c.items("deb")); }, true, "d"},
        {"a changed item under the same ids prunes nothing",
         [&] {
             // Only the content of the first item, "d", differs here. Its name is set to the
             // letter it already has, so names() still reads "d", and its id is untouched, which
             // is what keeps it selected.
             auto items = c.items("deb");
             items[0].displayName = QStringLiteral("d");
             items[0].byteSize = 7;
             state.setItems(items);
         },
         true, "d"},
        {"fewer than two items end selecting", [&] { state.setItems(c.items("d")); }, false, ""},
        {"Select, then the last items go",
         [&] {
             // The step before left a Tray of one item with selecting ended, so two items are put
             // back before any is chosen. The first select() turns selecting on again, and the
             // empty list must then end it and clear both choices.
             state.setItems(c.items("ab"));
             state.select(c['a']);
             state.select(c['b']);
             state.setItems({});
         },
         false, ""},
        {"the shelf appears again while selecting: it browses",
         [&] {
             // The list passed to show() holds the same ids as the one set just before. setItems()
             // would keep "a" chosen over such a list, so the reset comes from show() itself.
             state.setItems(c.items("abc"));
             state.select(c['a']);
             state.show(c.items("abc"));
         },
         false, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Runs under the trace so that an expectation inside a step, such as the one on
        // takeSelectedItems(), is reported with the step's name too.
        step.act();
        EXPECT_EQ(state.selecting(), step.selecting);
        EXPECT_EQ(names(state.selectedItems()), step.selected);
        // An id whose item has left the Tray may not show up among the selected items, so the raw
        // selection is counted as well. One letter stands for one id: "da" requires a size of 2.
        EXPECT_EQ(state.selection().size(), std::string(step.selected).size()) << "no id outside the Tray";
    }
}

// Dragging "a" while "bd" is chosen carries "a" alone, as the dragged chip is not part of the
// selection. Choosing "e", "b", "d" and dragging "e" carries "bde", in Tray order.
TEST(TrayShelfState, DragItemsCarryTheSelectionOnlyFromAChosenChipOfSeveral) {
    const Catalogue c;
    struct Row {
        const char* selected;
        char dragged;
        const char* carried;
    };
    const Row rows[] = {
        {"", 'b', "b"},   {"b", 'b', "b"},     {"bd", 'd', "bd"},
        {"bd", 'a', "a"}, {"ebd", 'e', "bde"}, {"abcde", 'c', "abcde"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.selected) + " dragging " + row.dragged);
        TrayShelfState state;
        state.show(c.items("abcde"));
        for (const char name : std::string(row.selected)) {
            // No call to startSelecting() is needed, as the first select() enters the mode. The
            // row with nothing chosen therefore drags while browsing.
            state.select(c[name]);
        }
        EXPECT_EQ(names(state.dragItems(c[row.dragged])), row.carried);
    }
}

TEST(TrayShelfState, HeaderTextsHintsAndButtonsFollowCountAndSetting) {
    const Catalogue c;
    struct Row {
        const char* items;
        bool selecting;
        const char* selected;
        bool copyByDefault;
        TrayShelfHeader expected;
    };
    // Fields not set here keep the defaults of TrayShelfHeader, and the comparison of whole
    // headers checks those too. One flag covers both offers, which appear together from two items
    // on.
    const auto browsing = [](const char* count, const char* hint, bool several) {
        TrayShelfHeader h;
        h.count = QString::fromUtf8(count);
        h.hint = QString::fromUtf8(hint);
        h.offersSelect = several;
        h.showsAllChip = several;
        return h;
    };
    // Leaves offersSelect and showsAllChip at their defaults, so a header that sets either
    // differently while selecting fails the comparison.
    const auto selecting = [](const char* count, bool accented, const char* hint, const char* toggle,
                              bool enabled) {
        TrayShelfHeader h;
        h.selecting = true;
        h.count = QString::fromUtf8(count);
        h.countAccented = accented;
        h.hint = QString::fromUtf8(hint);
        h.toggleTitle = QString::fromUtf8(toggle);
        h.actionsEnabled = enabled;
        return h;
    };
    // The copy setting changes the hint while browsing or with something chosen, but not while
    // selecting with nothing chosen. The toggle reads "None" only at 3 of 3 chosen; at 1 or 2 it
    // still reads "All".
    const Row rows[] = {
        {"a", false, "", true, browsing("1 item", "drag out to copy", false)},
        {"ab", false, "", true, browsing("2 items", "drag out to copy", true)},
        {"abcde", false, "", false, browsing("5 items", "drag out to move", true)},
        {"abc", true, "", true, selecting("Select items", false, "click the ones you want", "All", false)},
        {"abc", true, "", false, selecting("Select items", false, "click the ones you want", "All", false)},
        {"abc", true, "b", true,
         selecting("1 selected", true, "drag any one out to copy them all", "All", true)},
        {"abc", true, "ac", false,
         selecting("2 selected", true, "drag any one out to move them all", "All", true)},
        {"abc", true, "abc", true,
         selecting("3 selected", true, "drag any one out to copy them all", "None", true)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.items) + " selected " + row.selected +
                     (row.copyByDefault ? " copy" : " move"));
        TrayShelfState state;
        state.show(c.items(row.items));
        // Needed for the rows that select nothing, which would otherwise stay in browsing.
        if (row.selecting) {
            state.startSelecting();
        }
        for (const char name : std::string(row.selected)) {
            state.select(c[name]);
        }
        const TrayShelfHeader header = state.header(row.copyByDefault);
        // Count and hint are compared as plain strings first, so a wrong text is readable in the
        // failure. The last comparison covers the flags and the toggle title.
        EXPECT_EQ(header.count.toStdString(), row.expected.count.toStdString());
        EXPECT_EQ(header.hint.toStdString(), row.expected.hint.toStdString());
        EXPECT_EQ(header, row.expected);
    }
}

// Ctrl selects even with Shift held, while Shift, Alt or Meta alone still previews. Once
// selecting, a plain click and an Alt-click select as well.
TEST(TrayChipClick, CtrlOrSelectingSelectsAndEverythingElsePreviews) {
    struct Row {
        bool selecting;
        Qt::KeyboardModifiers modifiers;
        TrayChipClick expected;
    };
    const Row rows[] = {
        {false, Qt::NoModifier, TrayChipClick::preview},
        {false, Qt::ControlModifier, TrayChipClick::select},
        {false, Qt::ControlModifier | Qt::ShiftModifier, TrayChipClick::select},
        {false, Qt::AltModifier, TrayChipClick::preview},
        {false, Qt::MetaModifier, TrayChipClick::preview},
        {false, Qt::ShiftModifier, TrayChipClick::preview},
        {true, Qt::NoModifier, TrayChipClick::select},
        {true, Qt::ControlModifier, TrayChipClick::select},
        {true, Qt::AltModifier, TrayChipClick::select},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.selecting << " " << row.modifiers.toInt());
        EXPECT_EQ(routeChipClick(row.selecting, row.modifiers), row.expected);
    }
}

TEST(TrayChipTexts, HelpTextsAndMenuTitlesFollowTheChipsState) {
    const QString name = QStringLiteral("Report.pdf");
    struct HelpRow {
        bool selecting;
        bool selected;
        bool copyByDefault;
        const char* expected;
    };
    // While browsing, Alt-drag names the opposite of the default, so both verbs swap with
    // copyByDefault. While selecting, the text depends on whether the chip is chosen.
    const HelpRow helps[] = {
        {true, true, true, "Report.pdf — click to deselect"},
        {true, false, false, "Report.pdf — click to select"},
        {false, false, true, "Report.pdf — click to preview; drag out to copy, Alt-drag to move"},
        {false, false, false, "Report.pdf — click to preview; drag out to move, Alt-drag to copy"},
    };
    for (const HelpRow& row : helps) {
        EXPECT_EQ(TrayChipTexts::help(name, row.selecting, row.selected, row.copyByDefault).toStdString(),
                  row.expected);
    }

    struct MenuRow {
        qsizetype n;
        const char* quickLook;
        const char* copy;
        const char* remove;
    };
    // A count of 1 drops both the number and the noun; from 2 on the title carries both.
    const MenuRow menus[] = {
        {1, "Preview", "Copy", "Remove"},
        {2, "Preview 2 Items", "Copy 2 Items", "Remove 2 Items"},
        {12, "Preview 12 Items", "Copy 12 Items", "Remove 12 Items"},
    };
    for (const MenuRow& row : menus) {
        SCOPED_TRACE(row.n);
        EXPECT_EQ(TrayChipTexts::menuQuickLook(row.n).toStdString(), row.quickLook);
        EXPECT_EQ(TrayChipTexts::menuCopy(row.n).toStdString(), row.copy);
        EXPECT_EQ(TrayChipTexts::menuRemove(row.n).toStdString(), row.remove);
    }
    EXPECT_EQ(TrayChipTexts::allLabel(10).toStdString(), "All 10");
    EXPECT_EQ(TrayChipTexts::allHelp(2).toStdString(), "Drag all 2 items out together");
}

} // namespace
} // namespace vumo::app
