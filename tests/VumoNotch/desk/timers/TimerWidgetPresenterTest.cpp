/*
 * Drives TimerWidgetPresenter without any UI, on the clock and scheduler of the shared fixture, so
 * time moves only when a test advances it. Timers enter through the presenter or TimerActions,
 * land in the hub's TimerStore, and are read back through the roles of the presenter's row model,
 * as a view would read them. The duration chosen on the wheels belongs to the presenter and
 * outlives the timers started from it. A spy counts only what follows its creation, so each is
 * created after the setup whose signals must not count.
 */
#include "VumoNotch/NotchSurfaceFixture.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/timers/TimerActions.h"
#include "VumoNotch/desk/timers/TimerWidgetPresenter.h"
#include "VumoPlatform/haptics/fake/RecordingHapticFeedback.h"
#include "VumoServices/timers/TimerStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace vumo::app {
namespace {

// Wheel numbers as wheelMoved() and wheelAppeared() take them. They also index the array from
// wheels(), so both must keep the same order.
constexpr int hours = 0;
constexpr int minutes = 1;
constexpr int seconds = 2;

// The members are built in the order they are declared, and later ones take references to earlier
// ones: the model, then the actions on it, then the presenter on both.
struct TimerWidgetPresenterTest : NotchSurfaceFixture {
    TimerWidgetPresenterTest() {
        // Keeps the menu instead of showing it, so a test can run an entry's action directly. The
        // position is dropped.
        actions.setMenuPopper([this](const NotchMenu& menu, QPoint) { shownMenu = menu; });
    }

    // One row as the model's roles give it. Equality is exact and includes the id, which the
    // printed form leaves out, so two rows that print alike can still differ.
    struct Shown {
        std::string id;
        std::string text;
        double progress;
        bool running;
        friend bool operator==(const Shown&, const Shown&) = default;
        friend std::ostream& operator<<(std::ostream& out, const Shown& row) {
            return out << row.text << " " << row.progress << (row.running ? " running" : " paused");
        }
    };
    // Reads the model afresh on each call, so a result kept from earlier serves as a snapshot to
    // compare with.
    std::vector<Shown> shown() {
        std::vector<Shown> rows;
        QAbstractItemModel& list = *presenter.rows();
        for (int i = 0; i < list.rowCount(); ++i) {
            const QModelIndex at = list.index(i, 0);
            rows.push_back({at.data(TimerRowListModel::timerIdRole).toString().toStdString(),
                            at.data(TimerRowListModel::timeTextRole).toString().toStdString(),
                            at.data(TimerRowListModel::progressRole).toDouble(),
                            at.data(TimerRowListModel::runningRole).toBool()});
        }
        return rows;
    }
    std::vector<std::string> texts() {
        std::vector<std::string> found;
        for (const Shown& row : shown()) {
            found.push_back(row.text);
        }
        return found;
    }
    QString idAt(int row) {
        return presenter.rows()->index(row, 0).data(TimerRowListModel::timerIdRole).toString();
    }
    // Time goes by, with the widget's clock ticking while it is shown.
    void pass(double seconds) { scheduler.advance(seconds); }
    // The old menu is cleared first, so the size check can only be met by a menu this call brought
    // up. A failed ASSERT leaves just this helper and the calling test goes on.
    void chooseRemove(int row) {
        shownMenu.clear();
        presenter.showMenu(idAt(row), {40, 20});
        ASSERT_EQ(shownMenu.size(), 1u);
        EXPECT_EQ(shownMenu[0].title, "Remove");
        shownMenu[0].action();
    }
    std::array<int, 3> wheels() const {
        return {presenter.hours(), presenter.minutes(), presenter.seconds()};
    }

    services::TimerStore& timers = hub().timerStore();
    std::unique_ptr<NotchViewModel> model = makeModel();
    RudaActions actions{*model, rudaEnvironment()};
    TimerActions timerActions{actions};
    platform::RecordingHapticFeedback ticks;
    TimerWidgetPresenter presenter{*model, actions, clock, scheduler, ticks};
    NotchMenu shownMenu;
};

// Follows one timer from picker to row and back. The presenter starts at 300 s, which is 0 h 5 min
// 0 s and matches the second chip, index 1.
TEST_F(TimerWidgetPresenterTest, APresetThenStartGivesARowAndRemovingItReturnsToThePickerWithTheSameChoice) {
    EXPECT_FALSE(presenter.hasTimers());
    EXPECT_EQ(wheels(), (std::array{0, 5, 0}));
    EXPECT_EQ(presenter.presetTexts(), (QStringList{"1m", "5m", "10m"}));
    EXPECT_EQ(presenter.selectedPreset(), 1);
    EXPECT_TRUE(presenter.canStart());

    QSignalSpy choice(&presenter, &TimerWidgetPresenter::choiceChanged);
    presenter.choosePreset(0);
    EXPECT_EQ(presenter.duration(), 60);
    EXPECT_EQ(wheels(), (std::array{0, 1, 0}));
    EXPECT_EQ(presenter.selectedPreset(), 0);
    EXPECT_EQ(choice.count(), 1);
    // Valid chips are 0 to 2. An index past them must leave the duration as it was.
    presenter.choosePreset(3);
    EXPECT_EQ(presenter.duration(), 60) << "no such chip";

    QSignalSpy switched(&presenter, &TimerWidgetPresenter::hasTimersChanged);
    presenter.start();
    ASSERT_EQ(timers.timers().size(), 1u);
    EXPECT_EQ(timers.timers()[0].total, 60);
    EXPECT_TRUE(timers.timers()[0].isRunning());
    EXPECT_TRUE(presenter.hasTimers());
    EXPECT_EQ(switched.count(), 1);
    ASSERT_EQ(shown().size(), 1u);
    // No time has passed since the start, so the text is the full length and the progress exactly
    // 0.
    EXPECT_EQ(shown()[0], (Shown{timers.timers()[0].id.toString(), "1:00", 0, true}));

    chooseRemove(0);
    EXPECT_TRUE(timers.timers().empty());
    EXPECT_FALSE(presenter.hasTimers());
    // Told once for the first timer and once for the last removal, the two moments when picker and
    // list change places.
    EXPECT_EQ(switched.count(), 2);
    EXPECT_EQ(presenter.duration(), 60);
    EXPECT_EQ(presenter.selectedPreset(), 0);
}

TEST_F(TimerWidgetPresenterTest, AddingATimerStartsItAndTellsEveryScreen) {
    QSignalSpy changes(&hub(), &RudaHub::timersChanged);
    timerActions.addTimer(90);
    ASSERT_EQ(hub().timers().size(), 1u);
    EXPECT_EQ(hub().timers()[0].total, 90);
    EXPECT_EQ(hub().timers()[0].label, "");
    EXPECT_TRUE(hub().timers()[0].startedAt.has_value()) << "it runs at once";
    // Adding and starting reach the listeners as one change, not two.
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(TimerWidgetPresenterTest, RowsCountDownWhileShownFreezeWhilePausedAndStayAtZeroWhenRunOut) {
    presenter.setShown(true);
    timerActions.addTimer(61.2);
    EXPECT_EQ(texts(), std::vector<std::string>{"1:02"});

    pass(0.5);
    EXPECT_EQ(texts(), std::vector<std::string>{"1:01"});
    pass(18.4); // 42.3 s left
    EXPECT_EQ(texts(), std::vector<std::string>{"0:43"});
    presenter.toggle(idAt(0));
    const Shown paused = shown()[0];
    EXPECT_FALSE(paused.running);
    // Progress is the share already gone, here 18.9 of 61.2 s or about 0.31. It is compared with a
    // tolerance because the time left comes from floating-point sums.
    EXPECT_NEAR(paused.progress, 1 - 42.3 / 61.2, 1e-6);
    pass(30);
    EXPECT_EQ(shown()[0], paused) << "text and ring stand still";

    presenter.toggle(idAt(0));
    EXPECT_TRUE(shown()[0].running);
    // Only 0.3 s remain of the 42.3 s after this, which still rounds up to 0:01. The next 5 s
    // overshoot the end by 4.7 s, and the text and progress must stop at 0:00 and 1.
    pass(42);
    EXPECT_EQ(texts(), std::vector<std::string>{"0:01"});
    pass(5);
    EXPECT_EQ(shown()[0].text, "0:00");
    EXPECT_EQ(shown()[0].progress, 1);
    EXPECT_TRUE(shown()[0].running) << "a countdown that ran out stays until removed";

    presenter.toggle(idAt(0));
    EXPECT_EQ(shown()[0].text, "0:00") << "paused at zero";
    // An id that matches no timer is ignored, so the row paused just above stays paused.
    presenter.toggle(QStringLiteral("not a timer"));
    EXPECT_FALSE(shown()[0].running);

    timerActions.addTimer(10);
    // Hiding stops the refresh of the rows, not the countdown: after 5 s the text still says 0:10,
    // and showing the widget again must bring 0:05 without waiting for a tick.
    presenter.setShown(false);
    pass(5);
    EXPECT_EQ(texts(), (std::vector<std::string>{"0:00", "0:10"})) << "no ticks off screen";
    presenter.setShown(true);
    EXPECT_EQ(texts(), (std::vector<std::string>{"0:00", "0:05"})) << "back on screen, read at once";
}

TEST_F(TimerWidgetPresenterTest, RowsKeepTheirIdentityAndAddTimerAppendsTheLastChoiceWhateverItIs) {
    timerActions.addTimer(100);
    timerActions.addTimer(200);
    presenter.addTimer();
    EXPECT_EQ(texts(), (std::vector<std::string>{"1:40", "3:20", "5:00"})) << "never chosen: 300 s";
    // Pausing the middle row makes it differ from the others in more than its text, so the
    // comparison after the removal also shows that its state moved up with it.
    presenter.toggle(idAt(1));

    QSignalSpy removed(presenter.rows(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(presenter.rows(), &QAbstractItemModel::modelReset);
    const std::vector<Shown> before = shown();
    chooseRemove(0);
    EXPECT_EQ(shown(), (std::vector<Shown>{before[1], before[2]}));
    EXPECT_EQ(removed.count(), 1);
    // A reset would make a view rebuild every row. Removing one timer must be told as that one row
    // going.
    EXPECT_EQ(reset.count(), 0);

    // Every wheel at 0: "Start" does nothing, "Add Timer" still adds.
    presenter.wheelMoved(minutes, 0);
    EXPECT_FALSE(presenter.canStart());
    EXPECT_EQ(presenter.selectedPreset(), -1);
    presenter.start();
    EXPECT_EQ(timers.timers().size(), 2u);
    presenter.addTimer();
    EXPECT_EQ(texts(), (std::vector<std::string>{"3:20", "5:00", "0:00"}));
}

// Each case sets a duration, then lets one wheel report a value. The new total is that value
// combined with the other two wheels: 330 s is 0:05:30, so hours at 2 gives 7200 + 330 = 7530.
// Out-of-range durations count as the nearest end of 0 to 86399 s, and not a number counts as 0.
TEST_F(TimerWidgetPresenterTest, EachWheelWritesItsTotalAndWritingWhatIsShownChangesNothing) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        double duration;
        bool appear; // the wheel comes on screen rather than turning
        int wheel;
        int value;
        double written;
        bool changes; // durationChanged is told
    } rows[] = {
        {"hours turned", 330, false, hours, 2, 7530, true},
        {"seconds turned", 330, false, seconds, 0, 300, true},
        {"minutes turned", 330, false, minutes, 10, 630, true},
        {"the shown row again", 330, false, minutes, 5, 330, false},
        {"first appearance drops the fraction", 90.7, true, seconds, 30, 90, true},
        {"first appearance of a whole duration", 300, true, hours, 0, 300, false},
        {"not a number", nan, true, minutes, 0, 0, true},
        {"negative", -12, true, hours, 0, 0, true},
        {"beyond a day", 1e9, true, hours, 23, 86399, true},
        {"endless", std::numeric_limits<double>::infinity(), true, seconds, 59, 86399, true},
        {"no such wheel", 330, false, 3, 1, 330, false},
    };
    for (const auto& row : rows) {
        presenter.setDuration(row.duration);
        // Created after setDuration(), so that only the wheel's own write is counted.
        QSignalSpy changed(&presenter, &TimerWidgetPresenter::durationChanged);
        if (row.appear) {
            presenter.wheelAppeared(row.wheel, row.value);
        } else {
            presenter.wheelMoved(row.wheel, row.value);
        }
        EXPECT_EQ(presenter.duration(), row.written) << row.name;
        EXPECT_EQ(changed.count(), row.changes ? 1 : 0) << row.name;
    }

    presenter.setDuration(90.7);
    EXPECT_EQ(wheels(), (std::array{0, 1, 30})) << "shown as its whole seconds before any write";
    // The largest duration the wheels can show, one second short of a day.
    presenter.setDuration(86399);
    EXPECT_EQ(wheels(), (std::array{23, 59, 59}));
}

// The limit is kept per wheel and measured from that wheel's last tick, not its last movement.
// Minutes tick at 0 s, stay silent at 0.03 s and tick again at 0.041 s, which would fail if the
// silent step had restarted the wait.
TEST_F(TimerWidgetPresenterTest, EachWheelTicksAtMostOnceInFortyMilliseconds) {
    // The three wheels come on screen together: one tick each.
    for (const int wheel : {hours, minutes, seconds}) {
        // Each wheel reports the value already shown, so the duration stays at 300 s and only the
        // ticks are counted.
        presenter.wheelAppeared(wheel, wheels()[static_cast<std::size_t>(wheel)]);
    }
    EXPECT_EQ(ticks.alignments, 3);

    const struct {
        double after; // seconds since the previous step
        int wheel;
        int value;
        int ticks;
    } steps[] = {
        {0.03, minutes, 6, 3},  // too soon after its own last tick
        {0.0, seconds, 1, 3},   // so is this one
        {0.011, minutes, 7, 4}, // 0.041 s after its last tick
        {0.0, seconds, 2, 5},   // another wheel's tick does not count
        {0.04, minutes, 8, 5},  // exactly 0.04 s is not more
        {0.001, minutes, 9, 6},
    };
    for (const auto& step : steps) {
        clock.advance(step.after);
        presenter.wheelMoved(step.wheel, step.value);
        EXPECT_EQ(ticks.alignments, step.ticks) << "wheel " << step.wheel << " to " << step.value;
    }
    EXPECT_EQ(presenter.duration(), 9 * 60 + 2) << "every step is written, ticking or not";

    // No time has passed since this wheel's last tick, so a mere movement would have been silent
    // here.
    presenter.wheelAppeared(minutes, 9);
    EXPECT_EQ(ticks.alignments, 7) << "a wheel that comes on screen again ticks afresh";
}

} // namespace
} // namespace vumo::app
