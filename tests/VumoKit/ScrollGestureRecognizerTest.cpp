/*
 * Feeds timed scroll events to ScrollGestureRecognizer and checks after each one whether it
 * reports a swipe. The recogniser adds up deltas, locks onto one axis once enough movement has
 * built up, reports at 18 points and then holds further reports back for 0.4 seconds. Each stream
 * in the table is a small script with the expected report beside each event, run on a fresh
 * recogniser. Two further tests cover reset and the mapping from intents to notch events.
 */
#include "VumoKit/gesture/ScrollGestureRecognizer.h"

#include <gtest/gtest.h>

using namespace vumo::kit;

namespace {

using Ph = SwipePhase;
using I = ScrollIntent;
constexpr std::optional<ScrollIntent> nothing;

// One scroll event at t seconds and what the recogniser reports for it.
struct Event {
    // The recogniser gets its time only from here, so the gaps between these values decide about
    // pauses and the cooldown.
    double t;
    double dx;
    double dy;
    SwipePhase phase;
    std::optional<ScrollIntent> reported;
};

struct Stream {
    const char* name;
    // Reverses up and down only; left and right have their own switch below.
    bool naturalVertical;
    bool invertHorizontal;
    std::vector<Event> events;
};

void PrintTo(const Stream& stream, std::ostream* os) {
    *os << stream.name;
}

// The first vertical stream: (0, +3) every 50 ms, locking at 6 and reporting at 18.
std::vector<Event> downward(double sign = 1, bool horizontal = false,
                            std::optional<ScrollIntent> report = I::down) {
    std::vector<Event> events;
    // Six steps of 3 points: the second reaches the lock level of 6, and the last, at 0.25 s,
    // reaches 18 and carries the only report.
    for (int i = 0; i < 6; ++i) {
        const double d = 3 * sign;
        events.push_back(
            {0.05 * i, horizontal ? d : 0, horizontal ? 0 : d, Ph::changed, i == 5 ? report : nothing});
    }
    return events;
}

// Takes the first list by value, so the stream it extends is not changed.
std::vector<Event> concat(std::vector<Event> a, const std::vector<Event>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Many streams begin with downward(), whose report at 0.25 s starts a cooldown ending at 0.65 s.
// Movement in between is still added up, so an event with no movement of its own can report at
// exactly 0.65 s. In the tie case, 6 points on both axes lock vertical: the 30 horizontal points
// are ignored, and 12 more vertical ones make 18. In the pause case, the gap of 0.3 s drops the
// first 5 points, and 15, 2 and 1 then make 18.
const Stream streams[] = {
    {"scrolling down reports down once 18 points build up", false, false,
     concat(downward(), {{0.3, 0, 3, Ph::changed, nothing}})},
    {"natural scrolling flips the vertical direction", true, false, downward(1, false, I::up)},
    {"scrolling up reports up", false, false, downward(-1, false, I::up)},
    {"scrolling left reports left", false, false, downward(-1, true, I::left)},
    {"inverted horizontal scrolling reports right", false, true, downward(-1, true, I::right)},
    {"scrolling right reports right", false, false, downward(1, true, I::right)},
    {"a tie at the lock level locks vertical; the other axis never reports",
     false,
     false,
     {
         {0, 6, 6, Ph::changed, nothing},
         {0.01, 30, 0, Ph::changed, nothing},
         {0.02, 0, 12, Ph::changed, I::down},
     }},
    {"movement below a third of the threshold locks nothing",
     false,
     false,
     {
         {0, 4, 4, Ph::changed, nothing},
         {0.01, 10, 0, Ph::changed, nothing},
         {0.02, 4, 0, Ph::changed, I::right},
     }},
    {"movement during the cooldown counts once it is over, exactly at 0.4 s", false, false,
     concat(downward(),
            {
                {0.35, 0, 10, Ph::changed, nothing},
                {0.45, 0, 10, Ph::changed, nothing},
                {0.55, 0, 10, Ph::changed, nothing},
                {0.64, 0, 10, Ph::changed, nothing},
                {0.65, 0, 0, Ph::changed, I::down},
            })},
    {"the opposite direction on the locked axis reports after the cooldown", false, false,
     concat(downward(),
            {
                {0.45, 0, -10, Ph::changed, nothing},
                {0.65, 0, -10, Ph::changed, I::up},
            })},
    {"ended and cancelled discard their deltas and clear the sums",
     false,
     false,
     {
         {0, 0, 10, Ph::changed, nothing},
         {0.01, 0, 20, Ph::ended, nothing},
         {0.02, 0, 10, Ph::changed, nothing},
         {0.03, 0, 20, Ph::cancelled, nothing},
         {0.04, 0, 10, Ph::changed, nothing},
     }},
    {"began clears, then counts its own deltas",
     false,
     false,
     {
         {0, 0, 10, Ph::changed, nothing},
         {0.01, 0, -20, Ph::began, I::up},
     }},
    {"momentum is a gesture of its own held back by the cooldown",
     false,
     false,
     {
         {0, 0, 20, Ph::began, I::down},
         {0.05, 0, 0, Ph::ended, nothing},
         {0.1, -20, 0, Ph::began, nothing},
         {0.2, -10, 0, Ph::changed, nothing},
         {0.3, 0, 0, Ph::ended, nothing},
     }},
    {"a pause longer than 0.25 s starts over; exactly 0.25 s does not",
     false,
     false,
     {
         {0, 0, 5, Ph::changed, nothing},
         {0.3, 0, 15, Ph::changed, nothing},
         {0.5, 0, 2, Ph::changed, nothing},
         {0.75, 0, 1, Ph::changed, I::down},
     }},
    {"after a pause the other axis may lock",
     false,
     false,
     {
         {0, 0, 6, Ph::changed, nothing},
         {0.01, 20, 0, Ph::changed, nothing},
         {0.3, 20, 0, Ph::changed, I::right},
     }},
    {"events without a phase count like changed ones",
     false,
     false,
     {
         {0, 0, 9, Ph::none, nothing},
         {0.01, 0, 9, Ph::none, I::down},
     }},
};

class ScrollGestureStream : public testing::TestWithParam<Stream> {};

TEST_P(ScrollGestureStream, ReportsSwipes) {
    const Stream& stream = GetParam();
    ScrollGestureRecognizer recognizer;
    // Both settings are in place before the first event, so a whole stream is read in one
    // direction.
    recognizer.setNaturalVertical(stream.naturalVertical);
    recognizer.setInvertHorizontal(stream.invertHorizontal);
    // Events go in order to one recogniser, since each result depends on the sums, lock and
    // cooldown left by those before it.
    for (std::size_t i = 0; i < stream.events.size(); ++i) {
        const Event& e = stream.events[i];
        SCOPED_TRACE("event " + std::to_string(i + 1));
        EXPECT_EQ(recognizer.consume(e.dx, e.dy, e.phase, Date::fromSecondsSince1970(e.t)), e.reported);
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, ScrollGestureStream, testing::ValuesIn(streams),
                         [](const testing::TestParamInfo<Stream>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the streams are numbered from one; the descriptive name
                             // appears through PrintTo.
                             return "S" + std::to_string(info.index + 1);
                         });

TEST(ScrollGestureRecognizer, ResetClearsTheGestureButNotTheCooldown) {
    ScrollGestureRecognizer recognizer;
    const auto at = [](double t) { return Date::fromSecondsSince1970(t); };
    // A single event can lock and report at once, and this one starts the cooldown at 0 s.
    EXPECT_EQ(recognizer.consume(0, 18, Ph::changed, at(0)), I::down);
    // Locks vertical again during the cooldown. Without the reset, the horizontal movement that
    // follows would be ignored.
    EXPECT_EQ(recognizer.consume(0, 12, Ph::changed, at(0.1)), nothing);
    recognizer.reset();
    EXPECT_EQ(recognizer.consume(-20, 0, Ph::changed, at(0.2)), nothing); // cooldown still running
    EXPECT_EQ(recognizer.consume(0, 0, Ph::changed, at(0.4)), I::left);   // locked horizontal after reset
}

TEST(ScrollGestureRecognizer, IntentsBecomeSwipeEventsWhateverTheState) {
    // The same intent gives the same event in each of these states; what a swipe then does is left
    // to the state machine.
    for (const auto& state : {NotchState::closed(), NotchState::open(RudaTab::tray), NotchState::hidden()}) {
        EXPECT_EQ(ScrollGestureRecognizer::event(I::up, state), NotchEvent::swipeUp());
        EXPECT_EQ(ScrollGestureRecognizer::event(I::down, state), NotchEvent::swipeDown());
        EXPECT_EQ(ScrollGestureRecognizer::event(I::left, state), NotchEvent::swipeLeft());
        EXPECT_EQ(ScrollGestureRecognizer::event(I::right, state), NotchEvent::swipeRight());
    }
}

} // namespace
