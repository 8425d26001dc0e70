// The Buddy and Reminders panes' models over the recording context: the order of each write and its
// notice, the stage's tie points, the pomodoro row's title, footnote and button with and without a
// director, and the per-kind reminder values.
#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoNotch/core/buddy/LiveBuddyDirector.h"
#include "VumoNotch/settings/BuddyPaneModel.h"
#include "VumoNotch/settings/RemindersPaneModel.h"
#include "VumoNotch/settings/fake/RecordingSettingsContext.h"

#include <gtest/gtest.h>

#include <functional>

namespace vumo::app {
namespace {

using kit::PomodoroConfig;
using kit::PomodoroEngine;

// The members build on each other from top to bottom: the store works on the domain and the
// context on the store. They are destroyed in the opposite order, so their order here must stay.
class PaneModels : public testing::Test {
protected:
    kit::InMemoryPreferencesDomain domain;
    kit::SettingsStore store{domain};
    RecordingSettingsContext context{store};
};

TEST_F(PaneModels, EveryBuddyWriteStoresFirstThenHasTheBuddiesFollowAndAnUnknownValueDoesNothing) {
    BuddyPaneModel model;
    model.attach(context, context);
    // What the store holds when the buddies are told, per refresh.
    std::vector<std::string> seen;
    // The flag tells says whether the write must reach the buddies. A value the model does not
    // know must leave the store alone and cause no refresh.
    struct Case {
        const char* what;
        std::function<void()> write;
        std::function<bool()> stored;
        bool tells;
    };
    // The rows run in order on one store. The row with the unknown character checks that the cat
    // set just before is still there, and the one with Left that the side is still left, which
    // also shows that names are matched by case.
    const std::vector<Case> cases{
        {"on", [&] { model.setEnabled(true); }, [&] { return store.buddyEnabled(); }, true},
        {"cat", [&] { model.setCharacter("cat"); },
         [&] { return store.buddyCharacter() == kit::NotchBuddy::cat; }, true},
        {"no such character", [&] { model.setCharacter("dragon"); },
         [&] { return store.buddyCharacter() == kit::NotchBuddy::cat; }, false},
        {"left", [&] { model.setSide("left"); },
         [&] { return store.buddySide() == kit::NotchBuddySide::left; }, true},
        {"no such side", [&] { model.setSide("Left"); },
         [&] { return store.buddySide() == kit::NotchBuddySide::left; }, false},
        {"emoji", [&] { model.setEmoji("\U0001F408"); }, [&] { return store.buddyEmoji() == "\U0001F408"; },
         true},
        // An empty text is stored and reads back as the default emoji.
        {"emptied", [&] { model.setEmoji(""); },
         [&] { return store.buddyEmoji() == BuddyPaneModel::defaultEmoji().toStdString(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The context keeps its calls across rows, so the difference to this count is what the one
        // write caused.
        const std::size_t before = context.calls.size();
        c.write();
        EXPECT_TRUE(c.stored());
        EXPECT_EQ(context.calls.size() - before, c.tells ? 1u : 0u);
    }
    // Five of the seven rows are accepted, and each brings exactly one refresh.
    EXPECT_EQ(context.calls, std::vector<std::string>(5, "refresh buddies"));
}

// The middle point 66 lies halfway between 2 and 130. A side the model does not know falls back to
// 130, the same point as right.
TEST_F(PaneModels, TheStageTiesTheLineAtTheSidesPointAndAnUnknownSideAtTheDefault) {
    const std::vector<std::pair<QString, double>> cases{
        {"left", 2}, {"center", 66}, {"right", 130}, {"top", 130}};
    for (const auto& [side, x] : cases) {
        EXPECT_EQ(BuddyPaneModel::anchorX(side), x) << side.toStdString();
    }
    const QVariantList sides = BuddyPaneModel::sides();
    ASSERT_EQ(sides.size(), 3);
    EXPECT_EQ(sides[1].toMap()["title"], "Middle");
    const QVariantList characters = BuddyPaneModel::characters();
    ASSERT_EQ(characters.size(), 4);
    EXPECT_EQ(characters[3].toMap()["title"], "Your own");
    EXPECT_EQ(characters[3].toMap()["blurb"], "Hang any emoji.");
}

const kit::Date t0 = kit::Date::fromSecondsSince1970(1'800'000'000.0);

// A clock started at t0 and moved on by `skips` phases.
PomodoroEngine afterSkips(int skips, std::int64_t blocksPerSet = 4) {
    PomodoroEngine engine(PomodoroConfig{25, 5, 15, blocksPerSet});
    engine.start(t0);
    // Every skip happens at t0, so no time passes and the phase depends on the number of skips
    // alone.
    for (int i = 0; i < skips; ++i) {
        engine.skip(t0);
    }
    return engine;
}

// Blocks and breaks alternate, and a block counts once it is left, so 1 skip finishes one block, 3
// finish two and 7 finish four. After 7 skips the set of four is complete and reads 4, not 0.
// After 9 skips five blocks are done, which is 1 in the next set. With a set size of 1, or of 0
// treated as 1, the text stays at 1 block.
TEST(RemindersPomodoroRow, TheFootnoteCountsTheBlocksOfTheCurrentSetAndAFinishedSetWhole) {
    const std::string idleText = "Focus blocks with breaks between them. The buddy calls each change.";
    PomodoroEngine idle(PomodoroConfig{25, 5, 15, 4});
    // A null engine stands for having no director and must read the same as an idle engine.
    struct Case {
        const char* what;
        const PomodoroEngine* engine;
        std::string footnote;
    };
    const PomodoroEngine first = afterSkips(0), oneDone = afterSkips(1), twoDone = afterSkips(3),
                         setDone = afterSkips(7), nextSet = afterSkips(9), everyBlockASet = afterSkips(5, 1),
                         noSetSize = afterSkips(2, 0);
    const std::vector<Case> cases{
        {"no director", nullptr, idleText},
        {"idle", &idle, idleText},
        {"first block", &first, "0 blocks done this set."},
        {"one done, in its break", &oneDone, "1 block done this set."},
        {"two done", &twoDone, "2 blocks done this set."},
        {"a finished set counts whole in the long break", &setDone, "4 blocks done this set."},
        {"the next set starts from one", &nextSet, "1 block done this set."},
        {"a set of one", &everyBlockASet, "1 block done this set."},
        {"a set size below one counts as one", &noSetSize, "1 block done this set."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RemindersPaneModel::footnoteFor(c.engine).toStdString(), c.footnote);
    }
    EXPECT_EQ(RemindersPaneModel::titleFor(std::nullopt), "Pomodoro");
    EXPECT_EQ(RemindersPaneModel::titleFor("Focus \u2014 24:59 left"), "Focus \u2014 24:59 left");
}

// The context has no director here, so both calls must return without effect and the row must
// still have its idle texts to show.
TEST_F(PaneModels, WithoutADirectorThePomodoroRowReadsIdleAndItsButtonsDoNothing) {
    RemindersPaneModel model;
    model.attach(context, context);
    model.startOrStop();
    model.preview("water");
    EXPECT_EQ(model.pomodoroTitle(), "Pomodoro");
    EXPECT_FALSE(model.pomodoroRunning());
    EXPECT_EQ(model.pomodoroFootnote(),
              "Focus blocks with breaks between them. The buddy calls each change.");
}

// Start, reading the clock again and stop give three notices in all. The title is worked out from
// the context's time: 25:00 less 61 seconds is 23:59.
TEST_F(PaneModels, StartPutsTheDirectorsSummaryInTheTitleWhichCountsDownWithItsTicksAndStopBringsItBack) {
    kit::ManualClock clock(t0);
    LiveBuddyDirector director(store, clock, [](const char*) { return std::nullopt; });
    // The context keeps a plain pointer to this local director. The model is declared after the
    // director and so is destroyed before it.
    context.director = &director;
    context.clockNow = clock.now();
    RemindersPaneModel model;
    model.attach(context, context);
    int notices = 0;
    QObject::connect(&model, &RemindersPaneModel::pomodoroChanged, [&] { ++notices; });

    model.startOrStop();
    EXPECT_TRUE(model.pomodoroRunning());
    EXPECT_EQ(model.pomodoroTitle(), "Focus \u2014 25:00 left");
    EXPECT_EQ(model.pomodoroFootnote(), "0 blocks done this set.");

    clock.advance(61);
    // The context holds a copy of the time, so it has to be set again after each advance of the
    // clock.
    context.clockNow = clock.now();
    // The running clock changes nothing the director tells of; the countdown reads it.
    model.readPomodoro();
    EXPECT_EQ(model.pomodoroTitle(), "Focus \u2014 23:59 left");

    model.startOrStop();
    EXPECT_FALSE(model.pomodoroRunning());
    EXPECT_EQ(model.pomodoroTitle(), "Pomodoro");
    EXPECT_EQ(notices, 3);

    // A preview works while the pomodoro is stopped and puts the stored text for that kind on the
    // director's sign.
    model.preview("eyes");
    ASSERT_TRUE(director.nudge().has_value());
    EXPECT_EQ(director.nudge()->text, "Look 20 ft away, 20 s");
}

TEST_F(PaneModels, ReminderRowsReadTheStoresDefaultsAndWriteEveryEditWithAnEmptiedTextReadingItsDefault) {
    RemindersPaneModel model;
    model.attach(context, context);
    // Asks the model afresh on each call, so that a row read after an edit shows the edit and not
    // an earlier list.
    const auto row = [&](int i) { return model.reminders()[i].toMap(); };
    // The order is that of the rows: water, move, eyes, custom. Later lines rely on it when they
    // read row 0 after editing water and row 3 after editing custom.
    const std::vector<std::tuple<bool, double, QString>> defaults{{true, 45, "Drink some water"},
                                                                  {false, 50, "Stand up, stretch"},
                                                                  {true, 20, "Look 20 ft away, 20 s"},
                                                                  {false, 60, "Take a moment"}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row(i)["on"].toBool(), std::get<0>(defaults[i]));
        EXPECT_EQ(row(i)["minutes"].toDouble(), std::get<1>(defaults[i]));
        EXPECT_EQ(row(i)["text"].toString(), std::get<2>(defaults[i]));
    }
    EXPECT_EQ(model.kinds()[1].toMap()["symbol"], "figure.walk");

    int notices = 0;
    QObject::connect(&model, &RemindersPaneModel::remindersChanged, [&] { ++notices; });
    // Each keystroke is a write of its own, so the store must already hold the unfinished text Dr.
    model.setText("water", "D");
    model.setText("water", "Dr");
    EXPECT_EQ(store.reminderText(kit::ReminderKind::water), "Dr");
    model.setText("water", "");
    EXPECT_EQ(row(0)["text"].toString(), "Drink some water");
    model.setOn("move", true);
    model.setMinutes("custom", 90.5);
    EXPECT_TRUE(store.reminderEnabled(kit::ReminderKind::move));
    EXPECT_EQ(row(3)["minutes"].toDouble(), 90.5);
    model.setOn("lunch", true);
    // Three texts, one switch and one number of minutes make five notices. The unknown kind lunch
    // adds none.
    EXPECT_EQ(notices, 5);
}

} // namespace
} // namespace vumo::app
