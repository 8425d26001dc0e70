// The Quick Apps, Buddy and Reminders panes over the recording context, in both editions: what each
// shows for what it is given, and what its controls write or call.
#include "PaneStage.h"
#include "VumoNotch/core/buddy/LiveBuddyDirector.h"
#include "VumoNotch/settings/QuickAppsPaneModel.h"

namespace vumo::app {
namespace {

// Fixture for three panes that are driven like a user would drive them: show a pane, click or
// type, settle, then read the items, the store and the recorded calls. It hides the base class's
// show with one that also settles, so a test can look for rows and click them as soon as show
// returns.
class AppsPanes : public test::PaneStage {
protected:
    // Settles only when the pane loaded. A null result goes straight back to the caller, whose
    // ASSERT_NE then ends the test before anything is looked up.
    QQuickItem* show(const char* pane, QSize size = {620, 1400}) {
        QQuickItem* shown = PaneStage::show(pane, size);
        if (shown != nullptr) {
            settle();
        }
        return shown;
    }
    // Laid out and drawn, so that clicks find what they aim at.
    void settle() {
        // Several turns rather than one, since handling an event can post further events: a click
        // changes a list, the list rebuilds its rows, and the rows ask for a new layout.
        for (int turn = 0; turn < 5; ++turn) {
            QCoreApplication::processEvents();
        }
        grab(QStringLiteral("settle"));
    }
};

// testing::Bool() runs every TEST_P of this fixture twice, with false named "direct" and true
// named "sandboxed". A test that never reads GetParam() therefore states that both editions behave
// alike.
INSTANTIATE_TEST_SUITE_P(Editions, AppsPanes, testing::Bool(),
                         [](const auto& info) { return info.param ? "sandboxed" : "direct"; });

TEST_P(AppsPanes, QuickAppsLooksForAppsThenListsThemAndEachClickChangesTheList) {
    // "Files" becomes id "files" at "/apps/files.desktop". The names go in unsorted, so the order
    // Calculator, Files, Maps further down shows that the results are sorted.
    for (const char* name : {"Files", "Calculator", "Maps"}) {
        const QString id = QString::fromLatin1(name).toLower();
        context.catalog.applications.push_back({id, name, "/apps/" + id + ".desktop"});
    }
    // A chosen app that the catalog does not have. It must keep its row, marked as not installed,
    // rather than vanish from the user's list.
    context.quickApps().add(
        {kit::Uuid::random(), "gone", "Gone App", QStringLiteral("/nowhere/gone.desktop")});
    ASSERT_NE(show("QuickAppsPane"), nullptr);
    EXPECT_TRUE(shows("loadingText"));
    EXPECT_EQ(text("loadingText"), "Looking for apps…");
    EXPECT_TRUE(items("resultRow").isEmpty());
    EXPECT_EQ(texts("chosenName"), QStringList{"Gone App"});
    EXPECT_TRUE(shows("notInstalled"));
    EXPECT_EQ(text("notInstalled"), "Not installed on this computer");

    // The scan waits in the queue until this call, which is what made the loading state above
    // observable. From here on the results are in.
    context.scanQueue.runPending();
    settle();
    scene->grab(shot("pane-quick-apps"));
    EXPECT_FALSE(shows("loadingText"));
    EXPECT_EQ(texts("resultName"), (QStringList{"Calculator", "Files", "Maps"}));
    for (QQuickItem* icon : items("resultIcon")) {
        EXPECT_TRUE(icon->isVisible());
    }

    // Row 1 of the sorted results is "Files". It goes to the end of the chosen list and leaves the
    // results, so an app is never offered twice.
    click(items("resultRow").at(1));
    settle();
    EXPECT_EQ(texts("chosenName"), (QStringList{"Gone App", "Files"}));
    EXPECT_EQ(texts("resultName"), (QStringList{"Calculator", "Maps"}));
    // The last row's down arrow and the first row's up arrow ignore clicks.
    auto rows = items("chosenRow");
    EXPECT_FALSE(item("moveUp", rows.at(0))->isEnabled());
    EXPECT_FALSE(item("moveDown", rows.at(1))->isEnabled());
    // The first click lands on a disabled arrow and changes nothing, so the rows fetched above are
    // still good for the second one, which lifts "Files" over "Gone App".
    click(item("moveDown", rows.at(1)));
    click(item("moveUp", rows.at(1)));
    settle();
    EXPECT_EQ(texts("chosenName"), (QStringList{"Files", "Gone App"}));
    // The rows are looked up afresh because the order has changed: index 1 is now "Gone App".
    click(item("removeButton", items("chosenRow").at(1)));
    settle();
    EXPECT_EQ(texts("chosenName"), QStringList{"Files"});
    // One refresh each for the add, the move and the removal. A click that got through the
    // disabled arrow would make a fourth, and the add made directly on the list at the start is
    // not counted.
    EXPECT_EQ(context.calls, std::vector<std::string>(3, "refresh quick apps"));

    click(item("searchField"));
    type("zz");
    settle();
    EXPECT_TRUE(shows("nothingOffered"));
    EXPECT_EQ(text("nothingOffered"), "Nothing matches \u201Czz\u201D.");

    // No answer stands for a picker closed without a choice: the request is recorded, but the list
    // stays as it was and the calls remain at three.
    context.picker.answer = std::nullopt;
    click(item("chooseButton"));
    EXPECT_EQ(context.picker.requests.size(), 1u);
    EXPECT_EQ(context.calls.size(), 3u);
}

// With an empty catalog and an empty search the offer line says that everything is on the Desk,
// not that nothing matches; that wording belongs to a typed search.
TEST_P(AppsPanes, QuickAppsWithNothingChosenOrOfferedSaysSo) {
    ASSERT_NE(show("QuickAppsPane"), nullptr);
    context.scanQueue.runPending();
    settle();
    scene->grab(shot("pane-quick-apps-empty"));
    EXPECT_EQ(text("noneChosen"), "No apps chosen yet. Pick some below.");
    EXPECT_TRUE(shows("noneChosen"));
    EXPECT_EQ(text("nothingOffered"), "Everything is already on the Desk.");
    EXPECT_TRUE(text("quickAppsFootnote").startsWith("Quick Apps stay on this computer"));
}

TEST_P(AppsPanes, BuddyTilesSidesAndTheSwitchWriteThenRefreshAndTheCustomRowShowsOnlyForYourOwn) {
    ASSERT_NE(show("BuddyPane"), nullptr);
    scene->grab(shot("pane-buddy-off"));
    EXPECT_DOUBLE_EQ(item("buddyCard")->opacity(), 0.55);
    EXPECT_DOUBLE_EQ(item("stageBuddy")->opacity(), 0.28);
    EXPECT_DOUBLE_EQ(item("stageBuddy")->property("anchorX").toDouble(), 130);
    EXPECT_FALSE(shows("emojiRow"));

    click(item("enabledSwitch"));
    // These tile items are used again further down, after the character has changed. That holds
    // only while the pane updates its tiles in place instead of recreating them.
    const auto tiles = items("characterTile");
    ASSERT_EQ(tiles.size(), 4);
    click(tiles.at(3));
    settle();
    EXPECT_TRUE(store.buddyEnabled());
    EXPECT_EQ(store.buddyCharacter(), kit::NotchBuddy::custom);
    EXPECT_DOUBLE_EQ(item("buddyCard")->opacity(), 1);
    EXPECT_TRUE(shows("emojiRow"));
    // The stage hangs the default emoji, whatever was typed.
    EXPECT_EQ(item("stageBuddy")->property("customText").toString(), "\U0001F577\uFE0F");

    click(item("emojiField"));
    // Selects the emoji already in the field, so that the letters replace it. Without this the
    // store would end up with the old text and "abc" together.
    QTest::keyClick(root->window(), Qt::Key_A, Qt::ControlModifier);
    type("abc");
    settle();
    EXPECT_EQ(store.buddyEmoji(), "abc");
    // Each keystroke writes and refreshes: switch, tile, three letters.
    EXPECT_EQ(context.calls, std::vector<std::string>(5, "refresh buddies"));
    // The caret stands after the third letter. If the refresh that follows a keystroke wrote the
    // text back carelessly, the caret would jump and the letters would come out in the wrong
    // order.
    EXPECT_EQ(item("textInput", item("emojiField"))->property("cursorPosition").toInt(), 3);

    const auto sides = items("sideButton");
    ASSERT_EQ(sides.size(), 3);
    click(sides.at(0));
    settle();
    EXPECT_EQ(store.buddySide(), kit::NotchBuddySide::left);
    EXPECT_DOUBLE_EQ(item("stageBuddy")->property("anchorX").toDouble(), 2);
    // Leaving the custom character hides the emoji row but must not lose its text: on the way back
    // the field still holds "abc".
    click(tiles.at(1));
    settle();
    EXPECT_FALSE(shows("emojiRow"));
    click(tiles.at(3));
    settle();
    EXPECT_EQ(item("emojiField")->property("value").toString(), "abc");
    scene->grab(shot("pane-buddy"));
}

TEST_P(AppsPanes, RemindersRowsWriteTheirKindAndThePomodoroRowFollowsTheDirector) {
    kit::ManualClock clock;
    // The director runs on a clock that only moves by hand. With the context's time set to the
    // same instant, the countdown below reads exactly 25:00 however slowly the test runs.
    LiveBuddyDirector director(store, clock, [](const char*) { return std::nullopt; });
    context.director = &director;
    context.clockNow = clock.now();
    ASSERT_NE(show("RemindersPane"), nullptr);
    scene->grab(shot("pane-reminders"));
    EXPECT_DOUBLE_EQ(item("nudgesCard")->opacity(), 0.55);
    const auto rows = items("reminderRow");
    ASSERT_EQ(rows.size(), 4);
    QStringList values;
    for (QQuickItem* row : rows) {
        values.append(item("valueText", item("everySlider", row))->property("text").toString());
    }
    EXPECT_EQ(values, (QStringList{"45 min", "50 min", "20 min", "60 min"}));
    // Row 1 is the move reminder, which is off, so its slider is at half opacity until the switch
    // is clicked below.
    EXPECT_DOUBLE_EQ(item("everySlider", rows.at(1))->opacity(), 0.5);
    EXPECT_EQ(item("valueText", item("blocksSlider"))->property("text").toString(), "4");

    // Typing keeps the caret and writes every edit; emptied, the field shows the default again.
    click(item("reminderText", rows.at(0)));
    // Typing starts at the front of the default text, so "No " gives "No Drink some water" with
    // the caret at 3. A field rewritten from the store on each edit would lose that place.
    QTest::keyClick(root->window(), Qt::Key_Home);
    type("No ");
    EXPECT_EQ(store.reminderText(kit::ReminderKind::water), "No Drink some water");
    EXPECT_EQ(item("textInput", rows.at(0))->property("cursorPosition").toInt(), 3);
    QTest::keyClick(root->window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(root->window(), Qt::Key_Backspace);
    settle();
    EXPECT_EQ(item("textInput", rows.at(0))->property("text").toString(), "Drink some water");

    click(item("reminderSwitch", rows.at(1)));
    settle();
    EXPECT_TRUE(store.reminderEnabled(kit::ReminderKind::move));
    EXPECT_DOUBLE_EQ(item("everySlider", rows.at(1))->opacity(), 1);

    click(item("previewButton", rows.at(2)));
    // Has to be an ASSERT, as the next line dereferences the nudge.
    ASSERT_TRUE(director.nudge().has_value());
    EXPECT_EQ(director.nudge()->text, "Look 20 ft away, 20 s");

    EXPECT_EQ(item("rowLabel", item("pomodoroRow"))->property("text").toString(), "Pomodoro");
    // The same button starts and stops the run. The label, footnote and button text must all
    // follow the director both ways, ending where they began.
    click(item("pomodoroButton"));
    settle();
    EXPECT_EQ(item("rowLabel", item("pomodoroRow"))->property("text").toString(), "Focus \u2014 25:00 left");
    EXPECT_EQ(item("rowFootnote", item("pomodoroRow"))->property("text").toString(),
              "0 blocks done this set.");
    EXPECT_EQ(text("buttonLabel", item("pomodoroButton")), "Stop");
    scene->grab(shot("pane-reminders-running"));
    click(item("pomodoroButton"));
    settle();
    EXPECT_EQ(item("rowLabel", item("pomodoroRow"))->property("text").toString(), "Pomodoro");
    EXPECT_EQ(text("buttonLabel", item("pomodoroButton")), "Start");
}

// The director is optional for this pane. Without one the clicks must pass without a crash and the
// row must keep its idle wording.
TEST_P(AppsPanes, RemindersWithoutADirectorShowEveryControlAndItsButtonsDoNothing) {
    ASSERT_NE(show("RemindersPane"), nullptr);
    click(item("previewButton", items("reminderRow").at(0)));
    click(item("pomodoroButton"));
    settle();
    EXPECT_EQ(item("rowLabel", item("pomodoroRow"))->property("text").toString(), "Pomodoro");
    EXPECT_EQ(item("rowFootnote", item("pomodoroRow"))->property("text").toString(),
              "Focus blocks with breaks between them. The buddy calls each change.");
    EXPECT_EQ(text("buttonLabel", item("pomodoroButton")), "Start");
}

} // namespace
} // namespace vumo::app
