// The Calendar, Shortcuts and Clipboard panes over the recording context, in both editions: what each
// shows for the facts it is given, and what its controls write or call.
#include "PaneStage.h"
#include "VumoNotch/settings/CalendarVisibility.h"
#include "VumoServices/shortcuts/ShortcutSeeder.h"

namespace vumo::app {
namespace {

using Calls = std::vector<std::string>;
using services::CalendarAccess;

// Fixture for panes whose facts come from outside: calendars, a shortcut listing, the clipboard
// history. The tests feed those facts through the context, mostly while the pane is already open,
// and grab the stage between steps before reading the items again.
class InformationPanes : public test::PaneStage {
protected:
    QQuickItem* show(const char* pane, QSize size = {620, 1000}) { return PaneStage::show(pane, size); }
};

INSTANTIATE_TEST_SUITE_P(Editions, InformationPanes, testing::Bool(),
                         [](const auto& info) { return info.param ? "sandboxed" : "direct"; });

TEST_P(InformationPanes, CalendarSwitchesSelectAllAndClearRewriteTheSetAndApplyTheFilter) {
    context.changeCalendar(
        CalendarAccess::granted,
        {{"A", "Home", 0.9, 0.3, 0.3}, {"B", "Work", 0.3, 0.5, 0.9}, {"C", "Trips", 0.4, 0.8, 0.4}},
        kit::Date::fromSecondsSince1970(1'780'000'000));
    ASSERT_NE(show("CalendarPane"), nullptr);
    EXPECT_FALSE(shows("accessCard"));
    EXPECT_EQ(texts("calendarTitle"), (QStringList{"Home", "Work", "Trips"}));
    EXPECT_TRUE(text("lastRefreshed").startsWith("Last refreshed "));
    EXPECT_TRUE(context.calls.empty()) << "showing the pane calls nothing";

    // The store starts with no explicit choice, which shows every calendar. Switching "Work" off
    // therefore has to write out the others, A and C, not just drop B from a set that never held
    // it.
    click(items("calendarSwitch").at(1));
    EXPECT_EQ(store.visibleCalendars(), (CalendarVisibility::Set{"A", "C"}));
    grab("pane-calendar-one-off");
    click(item("clearButton"));
    // "None" needs a value of its own. An empty set already means that every calendar is visible,
    // as the select-all step below shows, so clearing must not simply empty the set.
    EXPECT_EQ(store.visibleCalendars(), CalendarVisibility::none());
    grab("pane-calendar-cleared");
    for (QQuickItem* toggle : items("calendarSwitch")) {
        EXPECT_FALSE(toggle->property("checked").toBool());
    }
    // From the cleared state one switch leaves exactly {"C"}. Whatever marks "none" has to go when
    // the first calendar is chosen.
    click(items("calendarSwitch").at(2));
    EXPECT_EQ(store.visibleCalendars(), (CalendarVisibility::Set{"C"}));
    grab("pane-calendar-one-on");
    click(item("selectAllButton"));
    // Selecting all writes the empty set rather than the three ids.
    EXPECT_TRUE(store.visibleCalendars().empty());
    grab("pane-calendar-all");
    for (QQuickItem* toggle : items("calendarSwitch")) {
        EXPECT_TRUE(toggle->property("checked").toBool());
    }
    click(item("refreshButton"));
    // One filter call for each of the four changes above, switch, clear, switch and select all,
    // and then the refresh, which does not apply the filter again.
    EXPECT_EQ(context.calls, (Calls{"apply calendar filter", "apply calendar filter", "apply calendar filter",
                                    "apply calendar filter", "refresh calendar"}));

    // Sliders: "Days behind" reaches the service, "Notify before" does not.
    context.calls.clear();
    // A fraction on purpose: 7.6 reads "7 days", so the label cuts off the fraction and does not
    // round up to 8.
    store.setCalendarDaysBehind(7.6);
    store.setCalendarLeadMinutes(20);
    EXPECT_EQ(context.calls, Calls{"apply calendar filter"});
    grab("pane-calendar-sliders");
    const auto valueText = [this](const char* slider) {
        return test::findItem(item(slider), QStringLiteral("valueText"))->property("text").toString();
    };
    EXPECT_EQ(valueText("daysBehindSlider"), "7 days");
    EXPECT_EQ(valueText("leadSlider"), "20 min");
}

// Walks one open pane through three access states. The card has to come, go and come back from the
// context's change alone, as the pane is not shown again. Its button starts the calendar while
// access is undecided and opens the settings once it is denied.
TEST_P(InformationPanes, CalendarAsksForAccessAndShowsTheRowsOnceGranted) {
    context.changeCalendar(CalendarAccess::notDetermined, {});
    ASSERT_NE(show("CalendarPane"), nullptr);
    ASSERT_TRUE(shows("accessCard"));
    EXPECT_EQ(text("accessMessage"), "VumoNotch needs access to your calendars to show events.");
    EXPECT_EQ(item("accessButton")->property("text").toString(), "Continue");
    EXPECT_TRUE(items("calendarRow").isEmpty());
    EXPECT_FALSE(shows("lastRefreshed"));
    click(item("accessButton"));
    EXPECT_EQ(context.calls, Calls{"start calendar"});

    // Rows appear only with access granted; the undecided state above showed none.
    context.changeCalendar(CalendarAccess::granted, {{"A", "Home", 1, 0, 0}}, kit::Date());
    grab("pane-calendar-granted");
    EXPECT_FALSE(shows("accessCard"));
    EXPECT_EQ(items("calendarRow").size(), 1);

    context.changeCalendar(CalendarAccess::denied, {});
    grab("pane-calendar-denied");
    EXPECT_EQ(item("accessButton")->property("text").toString(), "Open Settings");
    // Drops the earlier start call, so that the comparison below sees only what the second button
    // does.
    context.calls.clear();
    click(item("accessButton"));
    EXPECT_EQ(context.calls, Calls{"open calendar settings"});
}

TEST_P(InformationPanes, ShortcutsListThenAddAndRemoveThroughTheCallbacks) {
    // The system name "Backup" and the label "Save everything" differ on purpose: the Desk list
    // shows the label, while the offered list is matched by the name.
    context.chosen = {
        {kit::Uuid::random(), "Backup", QStringLiteral("Save everything"), "externaldrive", {}}};
    ASSERT_NE(show("ShortcutsPane"), nullptr);
    EXPECT_EQ(texts("chosenName"), QStringList{"Save everything"});
    EXPECT_EQ(text("syncFootnote"), "Shortcuts you add here sync to your other computers.");
    if (GetParam()) {
        // The sandboxed edition never lists, even with the tool there; the name is typed instead.
        EXPECT_FALSE(shows("searchRow"));
        EXPECT_TRUE(shows("unlisted"));
        EXPECT_EQ(text("unlistedExplanation"),
                  "Not available in the Flatpak version. VumoNotch can still run your shortcuts — type a "
                  "shortcut's exact name to add it.");
        return;
    }
    EXPECT_TRUE(shows("readingRow"));
    // Opening the pane asks for one listing, which stays unanswered until the test does so by its
    // index. That is why the reading row can be seen first.
    ASSERT_EQ(context.listings.size(), 1u);
    context.answerListing(0, {"Backup", "Clean Downloads", "Resize Photos"});
    grab("pane-shortcuts-listed");
    EXPECT_FALSE(shows("readingRow"));
    // Hidden by its system name, though the Desk shows its label.
    EXPECT_EQ(texts("resultName"), (QStringList{"Clean Downloads", "Resize Photos"}));
    click(items("resultRow").at(1));
    grab("pane-shortcuts-added");
    // The symbol is asked of the seeder instead of being written out here, so the test checks that
    // the pane passes on the seeder's choice, whatever that is.
    EXPECT_EQ(context.calls.back(), "add shortcut Resize Photos " +
                                        services::ShortcutSeeder::symbol("Resize Photos").toStdString());
    EXPECT_EQ(texts("chosenName"), (QStringList{"Save everything", "Resize Photos"}));
    EXPECT_EQ(texts("resultName"), QStringList{"Clean Downloads"});

    // Removing row 0 takes off the one labelled "Save everything", and it returns to the offered
    // list as "Backup", in its sorted place.
    click(items("removeButton").at(0));
    grab("pane-shortcuts-removed");
    EXPECT_EQ(texts("chosenName"), QStringList{"Resize Photos"});
    EXPECT_EQ(texts("resultName"), (QStringList{"Backup", "Clean Downloads"}));

    // A search matching nothing, then the reload: the reading row until the listing is in.
    QQuickItem* search = item("searchInput");
    // Keys go to the item with focus, so the field has to have it before anything is typed.
    search->forceActiveFocus();
    type("zz");
    grab("pane-shortcuts-no-match");
    EXPECT_TRUE(shows("nothingToOffer"));
    EXPECT_EQ(text("nothingToOffer"), "Nothing matches “zz”.");
    click(item("reloadButton"));
    grab("pane-shortcuts-reloading");
    EXPECT_TRUE(shows("readingRow"));
    // Index 1 is the listing asked for by the reload; the first was answered above. An empty
    // answer ends the reading row and brings up the line for a computer without shortcuts.
    context.answerListing(1, {});
    grab("pane-shortcuts-none");
    EXPECT_TRUE(shows("nothingListed"));
}

TEST_P(InformationPanes, ATypedNameIsTrimmedAndTheFieldEmptiedOnlyWhenAdded) {
    // Makes the direct edition unable to list as well, so both editions reach the typed field,
    // each with its own explanation.
    context.shortcutsListable = false;
    ASSERT_NE(show("ShortcutsPane"), nullptr);
    EXPECT_EQ(text("unlistedExplanation"),
              GetParam()
                  ? "Not available in the Flatpak version. VumoNotch can still run your shortcuts — type "
                    "a shortcut's exact name to add it."
                  : "VumoNotch can't list your shortcuts on this build, but it can still run them. Type a "
                    "shortcut's exact name to add it.");
    EXPECT_EQ(text("noneChosen"), "No shortcuts chosen yet. Pick some below.");
    QQuickItem* input = items("manualInput").at(0);
    input->forceActiveFocus();
    // Blanks alone do not count as a name: the button stays disabled, and Return neither adds
    // anything nor empties the field, so the user's text is left alone.
    type("   ");
    grab("pane-shortcuts-blank");
    EXPECT_FALSE(items("manualAddButton").at(0)->isEnabled());
    QTest::keyClick(root->window(), Qt::Key_Return);
    EXPECT_EQ(input->property("text").toString(), "   ");
    EXPECT_TRUE(context.calls.empty());

    // The field now holds "   Backup  ", with the blanks typed before still in front. Only
    // "Backup" reaches the callback, and the field is emptied because the name was added.
    type("Backup  ");
    EXPECT_TRUE(items("manualAddButton").at(0)->isEnabled());
    QTest::keyClick(root->window(), Qt::Key_Return);
    EXPECT_EQ(input->property("text").toString(), "");
    EXPECT_EQ(context.calls,
              Calls{"add shortcut Backup " + services::ShortcutSeeder::symbol("Backup").toStdString()});
    grab("pane-shortcuts-typed");
    EXPECT_EQ(texts("chosenName"), QStringList{"Backup"});
}

// Two switches that are easily confused: persistence decides whether the history is kept on disk,
// remembering whether clips are collected. Only the clear button empties the history itself.
TEST_P(InformationPanes, ClipboardPersistenceForgetsTheFileAndClearEmptiesTheHistory) {
    store.setClipboardPersists(true);
    ASSERT_NE(show("ClipboardPane"), nullptr);
    EXPECT_EQ(item("persistRow")->property("footnote").toString(),
              "History is written to disk and survives a restart.");
    EXPECT_EQ(
        test::findItem(item("keepAtMostSlider"), QStringLiteral("valueText"))->property("text").toString(),
        "40 clips");
    EXPECT_EQ(texts("privacyLine").size(), 3);
    // Switching persistence off must also remove what is already on disk, or the footnote about
    // memory only would be untrue.
    click(item("persistSwitch"));
    grab("pane-clipboard-memory");
    EXPECT_FALSE(store.clipboardPersists());
    EXPECT_EQ(item("persistRow")->property("footnote").toString(),
              "History lives in memory only and is gone when VumoNotch quits.");
    click(item("persistSwitch"));
    EXPECT_TRUE(store.clipboardPersists());
    EXPECT_EQ(context.calls, Calls{"forget clipboard on disk"}) << "switching on writes nothing";

    // Off, nothing dims and the button still clears.
    click(item("rememberSwitch"));
    EXPECT_FALSE(store.clipboardEnabled());
    grab("pane-clipboard-off");
    EXPECT_TRUE(item("keepAtMostSlider")->isEnabled());
    EXPECT_DOUBLE_EQ(item("persistRow")->opacity(), 1);
    click(item("clearHistoryButton"));
    // Looks at the last call only, as the forget call from the persistence switch is still in the
    // list.
    EXPECT_EQ(context.calls.back(), "clear clipboard");
}

} // namespace
} // namespace vumo::app
