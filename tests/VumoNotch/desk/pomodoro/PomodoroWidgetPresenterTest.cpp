/*
 * Drives a PomodoroWidgetPresenter with a hand-moved clock and scheduler, and checks the content
 * it publishes. A button press goes from the presenter to the ManualBuddyDirector set on the hub,
 * which records the call. The director's new state then comes back as one contentChanged signal
 * and fresh content. Between such changes the scheduler's ticks keep the time text moving. The
 * tests set the director both before and after the presenter is shown, since either order has to
 * work.
 */
#include "VumoNotch/NotchSurfaceFixture.h"

#include "VumoNotch/core/buddy/fake/ManualBuddyDirector.h"
#include "VumoNotch/desk/pomodoro/PomodoroWidgetPresenter.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vumo::app {
namespace {

using Call = ManualBuddyDirector::Call;

struct PomodoroWidgetPresenterTest : NotchSurfaceFixture {
    // Sets no director, so each test decides when one joins the hub.
    std::unique_ptr<PomodoroWidgetPresenter> shown() {
        auto presenter = std::make_unique<PomodoroWidgetPresenter>(hub(), clock, scheduler);
        presenter->setShown(true);
        return presenter;
    }

    std::unique_ptr<NotchViewModel> model = makeModel();
};

// The marks of a set in which no block is done yet, one per block.
QList<bool> unlit(int count) {
    return QList<bool>(count, false);
}

TEST_F(PomodoroWidgetPresenterTest, WithoutADirectorItShowsTheIdleDefaultsAndItsButtonsDoNothing) {
    auto presenter = shown();
    const PomodoroContent content = presenter->content();
    EXPECT_FALSE(content.running);
    EXPECT_EQ(content.timeText, QStringLiteral("25:00"));
    EXPECT_EQ(content.caption, QStringLiteral("25 min focus \u00b7 5 min break"));
    EXPECT_EQ(content.symbol, QStringLiteral("brain.head.profile"));
    EXPECT_EQ(content.marks, unlit(4));
    EXPECT_EQ(content.fraction, 0);

    // Made after the first showing, so it counts only what the buttons and the five seconds of
    // ticks cause.
    QSignalSpy changes(presenter.get(), &PomodoroWidgetPresenter::contentChanged);
    presenter->start();
    presenter->togglePause();
    presenter->skip();
    presenter->stop();
    scheduler.advance(5);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(presenter->content(), content);
}

// A tap passes the clock's time at the tap, not the view clock's last reading, which lags by up to
// half a second.
TEST_F(PomodoroWidgetPresenterTest, EachButtonGivesTheDirectorTheTimeOfTheTap) {
    ManualBuddyDirector director;
    hub().setBuddyDirector(&director);
    auto presenter = shown();
    const kit::Date shownAt = clock.now();

    struct Tap {
        std::function<void(PomodoroWidgetPresenter&)> press;
        const char* call;
        bool timed;
    };
    // togglePause is pressed twice so that pausing and resuming are both covered. Stop carries no
    // time, so its expected call holds nullopt.
    const std::vector<Tap> taps{
        {&PomodoroWidgetPresenter::start, "start", true},
        {&PomodoroWidgetPresenter::togglePause, "togglePause", true},
        {&PomodoroWidgetPresenter::togglePause, "togglePause", true},
        {&PomodoroWidgetPresenter::skip, "skip", true},
        {&PomodoroWidgetPresenter::stop, "stop", false},
    };
    std::vector<Call> expected;
    for (const Tap& tap : taps) {
        // Moves the clock without running the scheduler, so no tick refreshes the view clock. The
        // taps fall 0.2, 0.4, 0.6, 0.8 and 1.0 s after the showing.
        clock.advance(0.2);
        tap.press(*presenter);
        expected.push_back({tap.call, tap.timed ? std::optional(clock.now()) : std::nullopt});
    }
    EXPECT_EQ(director.calls, expected);
    // Proves the clock really moved before the first tap; otherwise a presenter passing the time
    // of its showing would also match.
    EXPECT_NE(expected.front().now, shownAt);
}

TEST_F(PomodoroWidgetPresenterTest, ItRedrawsOnEveryChangeOfTheDirectorsClockAndTwiceASecond) {
    ManualBuddyDirector director;
    hub().setBuddyDirector(&director);
    auto presenter = shown();
    QSignalSpy changes(presenter.get(), &PomodoroWidgetPresenter::contentChanged);

    // Between two ticks: the clock just started shows its whole length, not a second more.
    clock.advance(0.4);
    presenter->start();
    ASSERT_EQ(changes.count(), 1);
    EXPECT_TRUE(presenter->content().running);
    EXPECT_EQ(presenter->content().timeText, QStringLiteral("25:00"));
    EXPECT_EQ(presenter->content().caption, QStringLiteral("Block 1 of 4"));

    // After 1.5 s, 1498.5 s of the 1500 are left, and that reads 24:59 rather than 24:58.
    scheduler.advance(1.5);
    EXPECT_EQ(presenter->content().timeText, QStringLiteral("24:59"));

    presenter->togglePause();
    EXPECT_TRUE(presenter->content().paused);
    EXPECT_EQ(presenter->content().caption, QStringLiteral("Focus \u00b7 paused"));
    const PomodoroContent paused = presenter->content();
    // Taken as a baseline because the number of signals during the running 1.5 s is not fixed
    // here.
    const int before = changes.count();
    scheduler.advance(30);
    EXPECT_EQ(changes.count(), before) << "a paused clock stands still";
    EXPECT_EQ(presenter->content(), paused);

    // A change made elsewhere, such as the tick entering a break, shows at once.
    kit::PomodoroEngine onBreak(director.pomodoro().config());
    onBreak.start(clock.now());
    // Skipping the focus block counts it as done, which is why one mark is lit below.
    onBreak.skip(clock.now());
    director.set(onBreak);
    EXPECT_EQ(changes.count(), before + 1);
    EXPECT_EQ(presenter->content().caption, QStringLiteral("Short break"));
    EXPECT_EQ(presenter->content().symbol, QStringLiteral("cup.and.saucer.fill"));
    EXPECT_EQ(presenter->content().marks, (QList<bool>{true, false, false, false}));

    // Stopping also drops the progress of the set: the mark lit by the skipped block goes out.
    presenter->stop();
    EXPECT_FALSE(presenter->content().running);
    EXPECT_EQ(presenter->content().marks, unlit(4));
}

TEST_F(PomodoroWidgetPresenterTest, ItFollowsTheDirectorAsItComesGoesAndIsReplaced) {
    auto presenter = shown();
    QSignalSpy changes(presenter.get(), &PomodoroWidgetPresenter::contentChanged);

    ManualBuddyDirector first;
    // Started before the hub knows it, so the presenter has to read the state it finds on joining
    // and not wait for the next change.
    first.startPomodoro(clock.now());
    hub().setBuddyDirector(&first);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(presenter->content().caption, QStringLiteral("Block 1 of 4"));

    ManualBuddyDirector second;
    // The 50 gives the idle time text and the 6 the number of marks. This director is not started,
    // so its lengths show as an idle clock.
    second.set(kit::PomodoroEngine({50, 10, 20, 6}));
    hub().setBuddyDirector(&second);
    EXPECT_EQ(presenter->content().timeText, QStringLiteral("50:00"));
    EXPECT_EQ(presenter->content().marks, unlit(6));

    // The director let go of is no longer heard.
    const int before = changes.count();
    // The first director's clock is still running, so this stop is a real change that a leftover
    // connection would pass on.
    first.stopPomodoro();
    EXPECT_EQ(changes.count(), before);
    second.startPomodoro(clock.now());
    EXPECT_EQ(presenter->content().caption, QStringLiteral("Block 1 of 6"));

    hub().setBuddyDirector(nullptr);
    EXPECT_FALSE(presenter->content().running);
    EXPECT_EQ(presenter->content().timeText, QStringLiteral("25:00"));
    EXPECT_EQ(presenter->content().marks, unlit(4));
    // With no director set, this press must not reach the second one, whose record stays at the
    // one call made above.
    presenter->start();
    EXPECT_EQ(second.calls.size(), 1u) << "only the director's own start";
}

} // namespace
} // namespace vumo::app
