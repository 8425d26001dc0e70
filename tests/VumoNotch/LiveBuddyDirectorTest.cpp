/*
 * Drives the director through timelines of ticks and commands and checks the sign it shows, the
 * sign it holds back, its mood, its pomodoro clock and how often it tells observers of a change.
 * Time moves only when a test sets the manual clock, so reminders and phases fall on exact
 * seconds. The fixture makes the director on first use, after a test has put its settings in
 * place. Most tests then call play, which sends one tick per step and compares the sign and the
 * number of change notices with what the step expects.
 */
#include "VumoNotch/core/buddy/LiveBuddyDirector.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace vumo;
using namespace vumo::app;
using kit::BuddyMood;
using kit::PomodoroPhase;
using kit::ReminderKind;

namespace {

// These are the texts the director is expected to show; the tests compare them letter for letter.
const std::string water = "Drink some water";
const std::string eyes = "Look 20 ft away, 20 s";
const std::string breakTime = "Break time";
const std::string longBreak = "Long break, well earned";

// One tick of a timeline: seconds after the start, what the tick is told, and what the buddy holds
// afterwards ("" for no sign) and whether its panels were told to redraw.
struct Step {
    // Seconds should not go backwards within a timeline, as each step sets the clock to this
    // value.
    double at;
    std::string sign;
    // True stands for exactly one notice from this tick, even when several things change in it;
    // false stands for none.
    bool changed;
    bool busy = false;
    bool away = false;
    BuddyMood mood = BuddyMood::idle;
};

struct LiveBuddyDirectorTest : ::testing::Test {
    void SetUp() override {
        // The main switch is on and each kind is off, so a test sees just the reminders it turns
        // on itself.
        settings.setRemindersEnabled(true);
        for (ReminderKind kind : kit::allCases<ReminderKind>()) {
            settings.setReminderEnabled(kind, false);
        }
    }

    // Made after the settings are in place: the director arms its reminders when made.
    LiveBuddyDirector& director() {
        // The first call decides when the reminders are armed, which is why tests call this on its
        // own line before playing a timeline.
        if (!m_director) {
            // The lookup reads moodVariable each time it is called, so a test can change the
            // variable after the director is made.
            m_director = std::make_unique<LiveBuddyDirector>(settings, clock, [this](const char* name) {
                return std::string(name) == "VUMO_BUDDY_MOOD" ? moodVariable : std::nullopt;
            });
            // Counting starts once the director is made, so notices that come from commands are
            // counted as well as those from ticks.
            m_watch = m_director->observeChange([this] { ++changes; });
        }
        return *m_director;
    }

    // Gives the kind a one-minute interval, so that with the director made at 0 the first reminder
    // is due at 60.
    void everyMinute(ReminderKind kind) {
        settings.setReminderEnabled(kind, true);
        settings.setReminderMinutes(kind, 1);
    }

    // The clock and the tick agree, as they do in the application.
    void at(double seconds) { clock.set(start + seconds); }
    kit::Date time(double seconds) const { return start + seconds; }

    void tick(const Step& step) {
        // The clock has to move first, because the tick is given the clock's own time.
        at(step.at);
        director().tick(clock.now(), step.busy, step.away, step.mood);
    }

    std::string sign() {
        const auto nudge = director().nudge();
        return nudge ? nudge->text : "";
    }

    void play(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            // Taking the difference leaves out notices from commands given before this step.
            const int before = changes;
            tick(step);
            EXPECT_EQ(sign(), step.sign) << "at " << step.at;
            EXPECT_EQ(changes - before, step.changed ? 1 : 0) << "at " << step.at;
        }
    }

    // The order of these members matters: the director refers to the settings and the clock, so
    // they are declared before it and outlive it.
    kit::InMemoryPreferencesDomain defaults;
    kit::SettingsStore settings{defaults};
    const kit::Date start = kit::Date::fromSecondsSince1970(1'800'000'000.0);
    kit::ManualClock clock{start};
    std::optional<std::string> moodVariable;
    int changes = 0;

private:
    // Destroyed after m_watch, which is declared below it, so the subscription ends while the
    // director still exists.
    std::unique_ptr<LiveBuddyDirector> m_director;
    kit::Subscription m_watch;
};

TEST_F(LiveBuddyDirectorTest, AReminderShowsForSixSecondsOncePerInterval) {
    everyMinute(ReminderKind::water);
    director();
    // The sign comes up at 60 and is gone at 66, the first tick that is six seconds later. The
    // next one comes at 120, one interval after the first came up and not after it came down.
    play({{59, "", false},
          {60, water, true},
          {61, water, false},
          {65, water, false},
          {66, "", true},
          {119, "", false},
          {120, water, true}});
    const auto nudge = director().nudge();
    ASSERT_TRUE(nudge);
    EXPECT_EQ(*nudge, (kit::BuddyNudge{"drop.fill", water, 6}));
}

TEST_F(LiveBuddyDirectorTest, RemindersWaitWhileTheyAreOffAndUseTheUsersText) {
    everyMinute(ReminderKind::custom);
    settings.setReminderText(ReminderKind::custom, "Water the plants");
    settings.setRemindersEnabled(false);
    director();
    // The reminder falls due at 60 but is neither shown nor moved on while the main switch is off.
    // That is why it comes up at 201, on the first tick after the switch is turned on.
    play({{60, "", false}, {200, "", false}});
    settings.setRemindersEnabled(true);
    play({{201, "Water the plants", true}});
    EXPECT_EQ(director().nudge()->symbol, "bell.fill");
}

TEST_F(LiveBuddyDirectorTest, WhileAwayDueRemindersMoveOnAndNothingFiresOnReturn) {
    everyMinute(ReminderKind::water);
    director();
    // Each time a due reminder meets an away tick it moves on a full minute, from 60 to 120 and
    // from 120 to 180. The ticks at 100 and 121 therefore find nothing overdue to show on return.
    play({{60, "", false, false, true},
          {100, "", false},
          {120, "", false, false, true},
          {121, "", false},
          {179, "", false},
          {180, water, true}});
}

TEST_F(LiveBuddyDirectorTest, AFocusPausesRemindersOnlyWhenTheUserAsksForIt) {
    // The reported mood and the variable are kept apart here because the variable wins: in the
    // last row "charged" hides the reported asleep, and the reminder fires.
    struct Case {
        bool pauseInFocus;
        BuddyMood reported;
        std::optional<std::string> variable;
        bool fires;
    };
    const std::vector<Case> cases{
        {true, BuddyMood::asleep, std::nullopt, false},
        {false, BuddyMood::asleep, std::nullopt, true},
        {true, BuddyMood::listening, std::nullopt, true},
        // The forced mood counts as the Focus the bridge would report.
        {true, BuddyMood::idle, "asleep", false},
        {true, BuddyMood::asleep, "charged", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pause " << c.pauseInFocus << " mood " << int(c.reported)
                                          << " variable " << c.variable.value_or("-"));
        settings.setRemindersPauseInFocus(c.pauseInFocus);
        moodVariable = c.variable;
        everyMinute(ReminderKind::water);
        // Each row makes its own director after its settings are in place, so no reminder state
        // carries over from the row before.
        LiveBuddyDirector local(settings, clock, [&](const char*) { return moodVariable; });
        clock.set(start + 60);
        local.tick(clock.now(), false, false, c.reported);
        EXPECT_EQ(local.nudge().has_value(), c.fires);
        if (!c.fires) {
            // Postponed a full interval, not merely skipped.
            EXPECT_EQ(local.scheduler().nextFireDate(ReminderKind::water), time(120));
        }
        // Back to the start, so that the next row's director arms its reminder for 60 again.
        clock.set(start);
    }
}

TEST_F(LiveBuddyDirectorTest, TwoRemindersDueTogetherComeOneAfterTheOther) {
    for (ReminderKind kind : {ReminderKind::water, ReminderKind::eyes}) {
        settings.setReminderEnabled(kind, true);
        settings.setReminderMinutes(kind, 5);
    }
    director();
    // Both are due at 300 and water goes first. Eyes does not follow as soon as water is down at
    // 306 but waits until 390, 90 seconds after water came up. Water itself is not delayed by this
    // and returns at 600, five minutes after 300.
    play({{300, water, true},
          {306, "", true},
          {389, "", false},
          {390, eyes, true},
          {396, "", true},
          {599, "", false},
          {600, water, true}});
}

TEST_F(LiveBuddyDirectorTest, AReminderDueUnderABreakSignFiresWhenTheSignComesDown) {
    everyMinute(ReminderKind::water);
    settings.setPomodoroWorkMinutes(5);
    director().startPomodoro(time(0));
    // Skipping at 55 raises the break sign for nine seconds, until 64, so the reminder due at 60
    // falls under it.
    at(55);
    director().skipPomodoroPhase(clock.now());
    EXPECT_EQ(sign(), breakTime);
    // Water comes up on the very tick that takes the break sign down, which makes one notice and
    // not two. Its next turn is at 124, a minute after it was shown at 64 and not after it was due
    // at 60.
    play({{60, breakTime, false},
          {63, breakTime, false},
          {64, water, true},
          {69, water, false},
          {70, "", true},
          {71, "", false},
          {123, "", false},
          {124, water, true}});
}

TEST_F(LiveBuddyDirectorTest, ASignHeldBackWhileTheNotchIsBusyShowsForItsFullDurationOnceItRests) {
    director().startPomodoro(time(0));
    director().skipPomodoroPhase(time(0));
    // The first busy tick takes the sign down and holds it. Its nine seconds start over when it is
    // shown at 20, so it is still up at 28 and gone at 29; time spent waiting is not counted.
    play({{1, "", true, true},
          {5, "", false, true},
          {20, breakTime, true},
          {28, breakTime, false},
          {29, "", true},
          {30, "", false, true}});
    // A sign that has had its full time is not held again, although the notch is busy once more at
    // 30.
    EXPECT_FALSE(director().pending());
}

TEST_F(LiveBuddyDirectorTest, ALaterBreakSignReplacesTheHeldOneAndNoReminderJoinsThem) {
    everyMinute(ReminderKind::water);
    // With two blocks in a set, the second finished block leads to the long break.
    settings.setPomodoroBlocksPerSet(2);
    director().startPomodoro(time(0));
    at(50);
    director().skipPomodoroPhase(clock.now());
    // This puts the short-break sign on hold, so that there is an older sign for the long break to
    // replace.
    play({{51, "", true, true}});
    director().skipPomodoroPhase(clock.now()); // back to work: nothing to say
    director().skipPomodoroPhase(clock.now()); // the second block ends the set
    EXPECT_EQ(sign(), longBreak);
    // The long-break sign goes up at once with the skip and is taken down again by the next busy
    // tick, which is why the step at 52 counts as a change.
    play({{52, "", true, true}, {60, "", false, true}, {100, "", false, true}});
    EXPECT_EQ(director().pending()->text, longBreak);
    // The water reminder, due since 60, waits for the long-break sign to come down.
    play({{101, longBreak, true}, {109, longBreak, false}, {110, water, true}});
}

TEST_F(LiveBuddyDirectorTest, WakingDropsEverySignAndGivesOverdueRemindersAFullInterval) {
    everyMinute(ReminderKind::water);
    director().startPomodoro(time(0));
    director().skipPomodoroPhase(time(0));
    // Moves the break sign from shown to held, so that waking has a held sign to drop.
    play({{1, "", true, true}});
    ASSERT_TRUE(director().pending());
    // Asleep from 1 to 300: the water reminder came due at 60 without a tick.
    at(300);
    director().wake(clock.now());
    // One notice each for the start, the skip, the busy tick and the waking.
    EXPECT_EQ(changes, 4);
    EXPECT_FALSE(director().nudge());
    EXPECT_FALSE(director().pending());
    // The five-minute break ended in the sleep: the first tick moves the clock on into focus.
    play({{301, "", true}, {359, "", false}, {360, water, true}});
}

TEST_F(LiveBuddyDirectorTest, APreviewShowsAtOnceWhateverTheSwitchesSay) {
    // The main switch is off and SetUp has switched off each kind, yet a preview shows its sign.
    settings.setRemindersEnabled(false);
    settings.setReminderText(ReminderKind::custom, "Water the plants");
    at(10);
    director().preview(ReminderKind::eyes);
    EXPECT_EQ(*director().nudge(), (kit::BuddyNudge{"eye.fill", eyes, 6}));
    EXPECT_EQ(changes, 1);
    // A second preview takes the place of the first without waiting for it to end.
    director().preview(ReminderKind::custom);
    EXPECT_EQ(sign(), "Water the plants");
    play({{15, "Water the plants", false}, {16, "", true}});
    // A preview only shows a sign; it arms no reminder.
    EXPECT_TRUE(director().scheduler().nextFire().empty());
}

TEST_F(LiveBuddyDirectorTest, StartingRestartsAFreshWorkBlockFromAnyPhase) {
    settings.setPomodoroWorkMinutes(30);
    settings.setPomodoroBlocksPerSet(2);
    director().startPomodoro(time(0));
    // The three skips lead through the short break and the second block to the long break, so the
    // restart is tried from the phase furthest from a fresh block.
    director().skipPomodoroPhase(time(1));
    director().skipPomodoroPhase(time(2));
    director().skipPomodoroPhase(time(3));
    ASSERT_EQ(director().pomodoro().phase(), PomodoroPhase::longBreak);
    changes = 0;

    director().startPomodoro(time(10));
    const auto& engine = director().pomodoro();
    EXPECT_EQ(engine.phase(), PomodoroPhase::work);
    EXPECT_EQ(engine.completedBlocks(), 0);
    // A full 30 minutes from the restart at 10, with nothing taken over from the phase it
    // replaced.
    EXPECT_EQ(engine.endsAt(), time(10 + 30 * 60));
    EXPECT_EQ(sign(), longBreak); // starting work announces nothing
    EXPECT_EQ(changes, 1);
}

TEST_F(LiveBuddyDirectorTest, StopTakesDownTheShownSignButNotTheHeldOne) {
    everyMinute(ReminderKind::water);
    director().startPomodoro(time(0));
    play({{60, water, true}});
    // The sign on show is a reminder and not a break sign, and stopping takes it down all the
    // same.
    director().stopPomodoro();
    EXPECT_EQ(sign(), "");
    EXPECT_EQ(director().pomodoro().phase(), PomodoroPhase::idle);
    // One notice each for the start, the tick at 60 and the stop.
    EXPECT_EQ(changes, 3);

    at(70);
    director().startPomodoro(clock.now());
    director().skipPomodoroPhase(clock.now());
    // The busy tick puts the break sign on hold before the clock is stopped; the stop leaves it
    // there, and the next free tick shows it.
    play({{71, "", true, true}});
    director().stopPomodoro();
    play({{72, breakTime, true}});
}

TEST_F(LiveBuddyDirectorTest, CommandsWhileIdleLeaveTheClockAloneAndOnlyPauseTellsOfIt) {
    // Skipping with no phase running does nothing and tells nobody, while the pause command below
    // gives a notice although the engine stays as it was.
    director().skipPomodoroPhase(time(0));
    EXPECT_EQ(changes, 0);
    director().togglePomodoroPause(time(0));
    EXPECT_EQ(changes, 1);
    // Equal to a newly made engine with the default lengths: 25 minutes of work, breaks of 5 and
    // 15, and four blocks in a set.
    EXPECT_EQ(director().pomodoro(), kit::PomodoroEngine({25, 5, 15, 4}));
}

TEST_F(LiveBuddyDirectorTest, PauseKeepsTheRemainderAndResumeRunsItFromNow) {
    settings.setPomodoroWorkMinutes(10);
    director().startPomodoro(time(0));
    director().togglePomodoroPause(time(100));
    // 600 seconds of work less the 100 that have passed. While paused the clock keeps this
    // remainder and has no end time.
    EXPECT_EQ(director().pomodoro().pausedRemaining(), 500);
    EXPECT_EQ(director().pomodoro().endsAt(), std::nullopt);
    // A paused clock does not run out.
    play({{2000, "", false}});
    director().togglePomodoroPause(time(2000));
    // The remaining 500 seconds are counted from the moment of resuming, 2000.
    EXPECT_EQ(director().pomodoro().endsAt(), time(2500));
    EXPECT_FALSE(director().pomodoro().isPaused());
    // Start, pause and resume give one notice each; the tick during the pause gives none.
    EXPECT_EQ(changes, 3);
}

TEST_F(LiveBuddyDirectorTest, SkippingAPausedClockEntersTheNextPhaseRunning) {
    director().startPomodoro(time(0));
    director().togglePomodoroPause(time(10));
    director().skipPomodoroPhase(time(20));
    EXPECT_EQ(director().pomodoro().phase(), PomodoroPhase::shortBreak);
    EXPECT_FALSE(director().pomodoro().isPaused());
    EXPECT_EQ(*director().nudge(), (kit::BuddyNudge{"cup.and.saucer.fill", breakTime, 9}));
}

TEST_F(LiveBuddyDirectorTest, TheSummaryTellsThePhaseAndItsTimeToTheNearestSecond) {
    settings.setPomodoroWorkMinutes(5);
    EXPECT_EQ(director().pomodoroSummary(time(0)), std::nullopt);
    director().startPomodoro(time(0));
    struct Case {
        double at;
        std::string summary;
    };
    // No tick runs in this loop, so the phase stays Focus after its end at 300 and the time left
    // stops at 0:00. At 240.5 there are 59.5 seconds left, which round up to 1:00; at 240.6 the
    // 59.4 left round down to 0:59.
    for (const Case& c : std::vector<Case>{{0, "Focus \u2014 5:00 left"},
                                           {175, "Focus \u2014 2:05 left"},
                                           {240.5, "Focus \u2014 1:00 left"},
                                           {240.6, "Focus \u2014 0:59 left"},
                                           {300, "Focus \u2014 0:00 left"},
                                           {400, "Focus \u2014 0:00 left"}}) {
        EXPECT_EQ(director().pomodoroSummary(time(c.at)), c.summary) << c.at;
    }

    director().skipPomodoroPhase(time(300));
    // The break runs from 300 to 600, so pausing at 420 leaves 180 seconds. Asking at 900 still
    // gives 3:00.
    director().togglePomodoroPause(time(420));
    EXPECT_EQ(director().pomodoroSummary(time(900)), "Short break \u2014 paused at 3:00");
    // Six skips go from the first short break to the long one: three more work blocks, each
    // followed by its break, and the fourth finished block completes the set.
    director().skipPomodoroPhase(time(900));
    director().skipPomodoroPhase(time(900));
    director().skipPomodoroPhase(time(900));
    director().skipPomodoroPhase(time(900));
    director().skipPomodoroPhase(time(900));
    director().skipPomodoroPhase(time(900));
    ASSERT_EQ(director().pomodoro().phase(), PomodoroPhase::longBreak);
    EXPECT_EQ(director().pomodoroSummary(time(900)), "Long break \u2014 15:00 left");
}

TEST_F(LiveBuddyDirectorTest, TheMoodVariableOverridesTheReportedMoodOnEveryTick) {
    struct Case {
        std::optional<std::string> variable;
        BuddyMood reported;
        BuddyMood shown;
    };
    // The variable counts only if it spells a mood exactly: "sleepy" and "Tired" are passed over,
    // and the reported mood stands.
    const std::vector<Case> cases{
        {std::nullopt, BuddyMood::listening, BuddyMood::listening},
        {"tired", BuddyMood::charged, BuddyMood::tired},
        {"tired", BuddyMood::idle, BuddyMood::tired},
        {"sleepy", BuddyMood::charged, BuddyMood::charged},
        {"", BuddyMood::caffeinated, BuddyMood::caffeinated},
        {"Tired", BuddyMood::listening, BuddyMood::listening},
    };
    double at = 0;
    for (const Case& c : cases) {
        moodVariable = c.variable;
        // Each case ticks a second later than the last, so the variable is read anew by the same
        // director.
        tick({++at, "", false, false, false, c.reported});
        EXPECT_EQ(director().mood(), c.shown) << c.variable.value_or("(unset)");
    }
}

TEST_F(LiveBuddyDirectorTest, ATickTellsOnlyOfAChangedSignMoodOrClock) {
    settings.setPomodoroWorkMinutes(5);
    director().startPomodoro(time(0));
    director().skipPomodoroPhase(time(0)); // a five-minute short break, its sign up until 9
    changes = 0;
    // A new mood gives a notice at 2 and the same mood at 3 gives none, so it is the change that
    // counts and not the tick.
    play({{1, breakTime, false},
          {2, breakTime, true, false, false, BuddyMood::listening},
          {3, breakTime, false, false, false, BuddyMood::listening},
          {9, "", true, false, false, BuddyMood::listening},
          // The break ends and work begins: no sign, but the clock's readers must hear of it.
          {300, "", true, false, false, BuddyMood::listening},
          {301, "", false, false, false, BuddyMood::listening}});
    EXPECT_EQ(director().pomodoro().phase(), PomodoroPhase::work);
}

TEST_F(LiveBuddyDirectorTest, ABreakThatEndsOnItsOwnRaisesItsSign) {
    settings.setPomodoroWorkMinutes(5);
    director().startPomodoro(time(0));
    // The block ends at 300 without a skip, and its break sign stays for the same nine seconds as
    // one raised by a command.
    play({{299, "", false}, {300, breakTime, true}, {308, breakTime, false}, {309, "", true}});
}

TEST_F(LiveBuddyDirectorTest, ChangedLengthsApplyFromTheNextPhase) {
    settings.setPomodoroWorkMinutes(5);
    director().startPomodoro(time(0));
    // Changed while the block is running: its end stays at 300, and the new two-minute break then
    // runs from 300 to 420.
    settings.setPomodoroWorkMinutes(10);
    settings.setPomodoroShortBreakMinutes(2);
    // The new lengths reach the clock, and its readers, on the next tick and only then.
    play({{1, "", true}, {2, "", false}});
    EXPECT_EQ(director().pomodoro().config(), (kit::PomodoroConfig{10, 2, 15, 4}));
    EXPECT_EQ(director().pomodoro().endsAt(), time(300));
    play({{300, breakTime, true}});
    EXPECT_EQ(director().pomodoro().endsAt(), time(420));
}

} // namespace
