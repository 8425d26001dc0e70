/*
 * Drives ActivityCoordinator through scripted scenarios on a manual clock, so that expiry is
 * tested without waiting. A catalogue supplies the payloads, small factories wrap the
 * coordinator's operations as actions, and each scenario is a list of actions with times and
 * expected states that one parameterised test replays on a fresh Fixture. Steps build on the state
 * left by those before them, so a scenario has to be read from its top. The separate test at the
 * end covers what the observers are told and in what order, which comparing states cannot show.
 */
#include "VumoKit/activity/ActivityCoordinator.h"
#include "VumoKit/ActivitySamples.h"
#include "VumoKit/fake/ManualClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

using namespace vumo::kit;

namespace {

using K = ActivityKind;
using P = ActivityPriority;

// Every payload the scenarios use, named by its title. Payloads sharing a key stand for the same notice.
struct PayloadRow {
    // Also the key in Fixture::payloads, so it has to be unique: emplace ignores a second row with
    // the same name. It should hold no space either, as spaces separate the names in the expected
    // queue text.
    const char* name;
    // What clear and the gates go by. Several rows share a kind under different keys, such as A, L
    // and Q, so clearing the calendar kind can remove more than one notice at once.
    ActivityKind kind;
    // A queued payload waits its turn, an interrupt takes the screen at once, and an ambient one
    // also fills the slot that is shown when nothing else is left. The priority does not matter
    // when the key equals that of the current payload: the submission then simply replaces it.
    ActivityPriority priority;
    // A and A2 share a key but differ in priority and duration, which shows that the replacement
    // brings its own duration: A2 shown at 1.5 lasts until 4.5.
    const char* key;
    // Seconds on screen, counted from the moment the payload is shown rather than submitted.
    TimeInterval duration;
};
// The times in the scenarios are worked out from these durations. L lasts 5 s, so an interrupt at
// 3 s is expected to leave "L 2"; changing a duration here means recalculating each scenario that
// uses the row.
constexpr PayloadRow catalogue[] = {
    {"A", K::calendar, P::queued, "a", 2},
    {"A2", K::calendar, P::ambient, "a", 3},
    {"B", K::battery, P::queued, "b", 2},
    {"B2", K::battery, P::queued, "b", 2},
    {"C", K::connectivity, P::queued, "c", 2},
    {"C2", K::connectivity, P::queued, "c", 2},
    {"D", K::download, P::queued, "d", 2},
    {"E", K::weather, P::queued, "e", 2},
    {"L", K::calendar, P::queued, "l", 5},
    {"Q", K::calendar, P::queued, "q", 2},
    {"Z", K::timerEnded, P::queued, "z", 0},
    {"I", K::sound, P::interrupt, "i", 1},
    {"J", K::display, P::interrupt, "j", 1},
    {"M", K::nowPlaying, P::ambient, "m", 4},
    {"N", K::nowPlaying, P::ambient, "n", 4},
    {"S", K::sound, P::queued, "s", 2},
    {"H", K::display, P::queued, "h", 2},
    {"KB", K::keyboardBacklight, P::queued, "kb", 2},
    {"F", K::focus, P::queued, "f", 2},
    {"R", K::mirroredActivity, P::queued, "r", 2},
    {"R2", K::mirroredActivity, P::interrupt, "r2", 1},
    {"RM", K::mirroredActivity, P::ambient, "rm", 4},
};

struct Fixture {
    // Declared before the coordinator, which is constructed from it and, as members are destroyed
    // in reverse order, goes first.
    ManualClock clock;
    ActivityCoordinator coordinator{clock};
    std::map<std::string, ActivityPayload> payloads;

    // The payloads are built anew for each Fixture, so one scenario cannot affect the next through
    // them.
    Fixture() {
        for (const auto& row : catalogue) {
            payloads.emplace(row.name,
                             samplePayload(row.name, row.kind, row.priority, row.key, row.duration));
        }
    }
};

// An action returns the operation's result, or nothing for operations without one.
using Action = std::function<std::optional<bool>(Fixture&)>;

// The name is captured by value because the action outlives this call, and it is looked up only
// when the action runs, since no Fixture exists while the table is being built. The expected
// result is true when the payload goes on screen; false covers both waiting and being refused, so
// only the expected state tells those two apart.
Action submit(std::string name) {
    // at throws for a name missing from the catalogue, so a misspelt scenario fails instead of
    // submitting an empty payload.
    return [name](Fixture& r) { return r.coordinator.submit(r.payloads.at(name)); };
}
// True means that the current payload's time was up, not that a different one is shown. In the
// ambient scenario N expires at 7 and comes straight back, and that tick still returns true.
Action tick() {
    return [](Fixture& r) { return r.coordinator.tick(); };
}
// Forward shows the front of the queue and puts the current payload at its back: A with "B C"
// waiting becomes B with "C A". Backward shows the last one waiting and puts the current payload
// in front: A with "B C" becomes C with "A B".
Action cycle(bool forward) {
    return [forward](Fixture& r) {
        r.coordinator.cycle(forward);
        return std::nullopt;
    };
}
// Expected to return true even when nothing is shown, as the last step of the dismissal scenario
// has it. The suspended payload is dropped, not brought back, which sets dismissal apart from
// expiry.
Action dismiss() {
    return [](Fixture& r) { return r.coordinator.dismissCurrent(); };
}
// Reaches the current payload, the queue and the ambient slot, but leaves a suspended payload of
// that kind in place. That one can even come back at once, when the payload cleared from the
// screen was covering it.
Action clear(ActivityKind kind) {
    return [kind](Fixture& r) {
        r.coordinator.clear(kind);
        return std::nullopt;
    };
}
// An empty name empties the slot. Unlike submitting an ambient payload, this changes the slot
// alone: an idle screen stays empty, and a payload taken out of the slot stays on screen until its
// time is up.
Action setAmbient(std::string name) {
    return [name](Fixture& r) {
        r.coordinator.setAmbient(name.empty() ? std::nullopt : std::optional(r.payloads.at(name)));
        return std::nullopt;
    };
}
// Takes a function so that one step can change several settings. Gates apply to later submissions
// only, so these steps expect the same held payloads as the step before them.
Action gate(std::function<void(ActivityCoordinator&)> change) {
    return [change](Fixture& r) {
        change(r.coordinator);
        return std::nullopt;
    };
}

// One step: the clock is set to `at` seconds after the start, the action runs, and then the result and
// every held payload are checked. Names are titles; queue oldest first; suspended as "name remaining".
struct Step {
    // Counted from the start of the scenario, not from the previous step, and several steps may
    // share a time. Pairs such as 4.499 and 4.5 close in on an expiry, which counts as reached
    // exactly at its time. Where the sum is not exact in binary, as with 2.9 + 0.4, the steps use
    // 3.299 and 3.301 instead.
    TimeInterval at;
    Action action;
    // Left empty for operations that return nothing; an empty optional is not equal to false, so
    // the two cannot be swapped.
    std::optional<bool> result;
    std::string current;
    std::string queue;
    // The time left is what remained when the interrupt came, and it does not run down meanwhile.
    // It is shown unraised: "A 0.1" comes back for 0.4 s, but the minimum applies only on its
    // return.
    std::string suspended;
    // A payload shown from the slot stays in it, so its name can stand both here and under
    // current.
    std::string ambient;
};

struct Scenario {
    // Free text, used when a scenario is printed; the names of the tests come from the scenario's
    // position instead.
    const char* name;
    std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Scenario. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Scenario& scenario, std::ostream* os) {
    *os << scenario.name;
}

// No payload gives an empty text and a payload without a title gives "?", so that the two do not
// look alike in a comparison.
std::string nameOf(const std::optional<ActivityPayload>& p) {
    return p ? p->title().value_or("?") : "";
}

std::string describeQueue(const std::vector<ActivityPayload>& queue) {
    std::string text;
    for (const auto& p : queue) {
        // The separator is added only once there is text, so a single payload gives "B" and two
        // give "B C", without a blank at either end.
        text += (text.empty() ? "" : " ") + p.title().value_or("?");
    }
    return text;
}

std::string describeSuspended(const std::optional<ActivityCoordinator::Suspended>& s) {
    if (!s) {
        return "";
    }
    std::ostringstream out;
    // Four significant digits hide the rounding of the subtraction: 2 - 1.9 is slightly more than
    // 0.1 in binary but prints as 0.1, and whole numbers print without decimals, as in "L 2".
    out.precision(4);
    out << s->payload.title().value_or("?") << " " << s->remaining;
    return out.str();
}

// The expected result of steps whose action returns nothing.
const std::optional<bool> none;

const Scenario scenarios[] = {
    {"nothing shown, expiry exactly at its time, last expiry returns true once",
     {
         {0, tick(), false, "", "", "", ""},
         {0, submit("A"), true, "A", "", "", ""},
         {1.999, tick(), false, "A", "", "", ""},
         {2, tick(), true, "", "", "", ""},
         {2.5, tick(), false, "", "", "", ""},
     }},
    {"same key as current replaces it, whatever the priority, and restarts the expiry",
     {
         {0, submit("A"), true, "A", "", "", ""},
         {1.5, submit("A2"), true, "A2", "", "", ""},
         {2, tick(), false, "A2", "", "", ""},
         {4.499, tick(), false, "A2", "", "", ""},
         {4.5, tick(), true, "", "", "", ""},
     }},
    {"repeated submissions of one key keep it on screen",
     {
         {0, submit("B"), true, "B", "", "", ""},
         {1.5, submit("B2"), true, "B2", "", "", ""},
         {3, submit("B"), true, "B", "", "", ""},
         {4.5, tick(), false, "B", "", "", ""},
         {5, tick(), true, "", "", "", ""},
     }},
    {"same key as a waiting payload takes its place; current and expiry stay",
     {
         {0, submit("A"), true, "A", "", "", ""},
         {0, submit("B"), false, "A", "B", "", ""},
         {0, submit("C"), false, "A", "B C", "", ""},
         {1, submit("B2"), false, "A", "B2 C", "", ""},
         {1.9, tick(), false, "A", "B2 C", "", ""},
         {2, tick(), true, "B2", "C", "", ""},
     }},
    {"a fourth waiting payload drops the oldest",
     {
         {0, submit("A"), true, "A", "", "", ""},
         {0, submit("B"), false, "A", "B", "", ""},
         {0, submit("C"), false, "A", "B C", "", ""},
         {0, submit("D"), false, "A", "B C D", "", ""},
         {0, submit("E"), false, "A", "C D E", "", ""},
         {2, tick(), true, "C", "D E", "", ""},
     }},
    {"the queue also fills behind an interrupt",
     {
         {0, submit("I"), true, "I", "", "", ""},
         {0, submit("A"), false, "I", "A", "", ""},
         {0, submit("B"), false, "I", "A B", "", ""},
         {0, submit("C"), false, "I", "A B C", "", ""},
         {0, submit("D"), false, "I", "B C D", "", ""},
     }},
    {"ambient slot: shown when idle, pre-empted by queued, back when nothing else is left",
     {
         {0, submit("M"), true, "M", "", "", "M"},
         {1, submit("A"), true, "A", "", "", "M"},
         {1.5, submit("N"), false, "A", "", "", "N"},
         {3, tick(), true, "N", "", "", "N"},
         {7, tick(), true, "N", "", "", "N"},
         {7, submit("M"), false, "N", "", "", "M"},
         {11, tick(), true, "M", "", "", "M"},
     }},
    {"ambient with the current key replaces the current one and leaves the slot",
     {
         {0, submit("M"), true, "M", "", "", "M"},
         {0, submit("A"), true, "A", "", "", "M"},
         {1, submit("A2"), true, "A2", "", "", "M"},
         {4, tick(), true, "M", "", "", "M"},
     }},
    {"an ambient payload set directly is not shown until the coordinator moves on",
     {
         {0, setAmbient("M"), none, "", "", "", "M"},
         {0, tick(), false, "", "", "", "M"},
         {0, submit("A"), true, "A", "", "", "M"},
         {0, setAmbient("N"), none, "A", "", "", "N"},
         {2, tick(), true, "N", "", "", "N"},
         {2, setAmbient(""), none, "N", "", "", ""},
         {6, tick(), true, "", "", "", ""},
     }},
    {"an interrupt suspends a queued payload with the time it had left",
     {
         {0, submit("L"), true, "L", "", "", ""},
         {0, submit("B"), false, "L", "B", "", ""},
         {3, submit("I"), true, "I", "B", "L 2", ""},
         {3.999, tick(), false, "I", "B", "L 2", ""},
         {4, tick(), true, "L", "B", "", ""},
         {5.999, tick(), false, "L", "B", "", ""},
         {6, tick(), true, "B", "", "", ""},
     }},
    {"a suspended payload with less than 0.4 s left comes back for 0.4 s",
     {
         {0, submit("A"), true, "A", "", "", ""},
         {1.9, submit("I"), true, "I", "", "A 0.1", ""},
         {2.9, tick(), true, "A", "", "", ""},
         {3.299, tick(), false, "A", "", "", ""},
         {3.301, tick(), true, "", "", "", ""},
     }},
    {"a payload whose time had passed before the interrupt comes back for 0.4 s",
     {
         {0, submit("A"), true, "A", "", "", ""},
         {2.5, submit("I"), true, "I", "", "A 0", ""},
         {3.5, tick(), true, "A", "", "", ""},
         {3.899, tick(), false, "A", "", "", ""},
         {3.901, tick(), true, "", "", "", ""},
     }},
    {"an interrupt over an interrupt or an ambient payload suspends nothing",
     {
         {0, submit("M"), true, "M", "", "", "M"},
         {0, submit("I"), true, "I", "", "", "M"},
         {0.5, submit("J"), true, "J", "", "", "M"},
         {1.5, tick(), true, "M", "", "", "M"},
     }},
    {"an interrupt over a later queued payload replaces the earlier suspended one",
     {
         {0, submit("A"), true, "A", "", "", ""},
         {0, submit("B"), false, "A", "B", "", ""},
         {1, submit("I"), true, "I", "B", "A 1", ""},
         {1, cycle(true), none, "B", "I", "A 1", ""},
         {1.5, submit("J"), true, "J", "I", "B 1.5", ""},
         {2.5, tick(), true, "B", "I", "", ""},
     }},
    {"a queued payload with the suspended one's key is queued, not merged",
     {
         {0, submit("A"), true, "A", "", "", ""},
         {1, submit("I"), true, "I", "", "A 1", ""},
         {1, submit("A"), false, "I", "A", "A 1", ""},
         {2, tick(), true, "A", "A", "", ""},
         {3, tick(), true, "A", "", "", ""},
     }},
    {"same key as current keeps the suspended payload suspended",
     {
         {0, submit("A"), true, "A", "", "", ""},
         {1, submit("I"), true, "I", "", "A 1", ""},
         {1.5, submit("I"), true, "I", "", "A 1", ""},
         {2.5, tick(), true, "A", "", "", ""},
     }},
    {"moving on prefers the suspended payload, then the queue, then the ambient slot",
     {
         {0, submit("M"), true, "M", "", "", "M"},
         {0, submit("A"), true, "A", "", "", "M"},
         {0, submit("B"), false, "A", "B", "", "M"},
         {1, submit("I"), true, "I", "B", "A 1", "M"},
         {2, tick(), true, "A", "B", "", "M"},
         {3, tick(), true, "B", "", "", "M"},
         {5, tick(), true, "M", "", "", "M"},
     }},
    {"a zero duration stays until the next tick",
     {
         {0, submit("Z"), true, "Z", "", "", ""},
         {0, tick(), true, "", "", "", ""},
     }},
    {"cycling rotates both ways and restarts the expiry",
     {
         {0, cycle(true), none, "", "", "", ""},
         {0, submit("A"), true, "A", "", "", ""},
         {0, submit("B"), false, "A", "B", "", ""},
         {0, submit("C"), false, "A", "B C", "", ""},
         {1, cycle(true), none, "B", "C A", "", ""},
         {1.5, cycle(false), none, "A", "B C", "", ""},
         {1.5, cycle(false), none, "C", "A B", "", ""},
         {3.499, tick(), false, "C", "A B", "", ""},
         {3.5, tick(), true, "A", "B", "", ""},
     }},
    {"cycling with an empty queue changes nothing",
     {
         {0, submit("A"), true, "A", "", "", ""},
         {1, cycle(true), none, "A", "", "", ""},
         {1, cycle(false), none, "A", "", "", ""},
         {2, tick(), true, "", "", "", ""},
     }},
    {"dismissal drops the suspended payload and shows the queue, then the ambient slot, then nothing",
     {
         {0, submit("M"), true, "M", "", "", "M"},
         {0, submit("A"), true, "A", "", "", "M"},
         {0, submit("B"), false, "A", "B", "", "M"},
         {0, submit("I"), true, "I", "B", "A 2", "M"},
         {0, dismiss(), true, "B", "", "", "M"},
         {0, dismiss(), true, "M", "", "", "M"},
         {0, setAmbient(""), none, "M", "", "", ""},
         {0, dismiss(), true, "", "", "", ""},
         {0, dismiss(), true, "", "", "", ""},
     }},
    {"clearing a kind that waits twice and is current shows the next payload",
     {
         {0, submit("A"), true, "A", "", "", ""},
         {0, submit("L"), false, "A", "L", "", ""},
         {0, submit("B"), false, "A", "L B", "", ""},
         {0, submit("Q"), false, "A", "L B Q", "", ""},
         {1, clear(K::calendar), none, "B", "", "", ""},
         {2.999, tick(), false, "B", "", "", ""},
         {3, tick(), true, "", "", "", ""},
     }},
    {"clearing leaves a suspended payload of that kind, which comes back at once",
     {
         {0, submit("R"), true, "R", "", "", ""},
         {1, submit("R2"), true, "R2", "", "R 1", ""},
         {1, clear(K::mirroredActivity), none, "R", "", "", ""},
         {1.999, tick(), false, "R", "", "", ""},
         {2, tick(), true, "", "", "", ""},
     }},
    {"clearing leaves a suspended payload of that kind for a later expiry",
     {
         {0, submit("R"), true, "R", "", "", ""},
         {1, submit("I"), true, "I", "", "R 1", ""},
         {1, clear(K::mirroredActivity), none, "I", "", "R 1", ""},
         {2, tick(), true, "R", "", "", ""},
     }},
    {"clearing the kind of a shown ambient payload does not show it again",
     {
         {0, submit("RM"), true, "RM", "", "", "RM"},
         {1, clear(K::mirroredActivity), none, "", "", "", ""},
         {1, tick(), false, "", "", "", ""},
     }},
    {"clearing an ambient kind behind the current payload empties the slot",
     {
         {0, submit("RM"), true, "RM", "", "", "RM"},
         {0, submit("A"), true, "A", "", "", "RM"},
         {1, clear(K::mirroredActivity), none, "A", "", "", ""},
         {2, tick(), true, "", "", "", ""},
     }},
    {"clearing a kind held nowhere changes nothing",
     {
         {0, submit("M"), true, "M", "", "", "M"},
         {0, submit("A"), true, "A", "", "", "M"},
         {0, submit("B"), false, "A", "B", "", "M"},
         {0, submit("I"), true, "I", "B", "A 2", "M"},
         {0, clear(K::weather), none, "I", "B", "A 2", "M"},
         {1, tick(), true, "A", "B", "", "M"},
     }},
    {"with activities off every submission is refused, a current key included",
     {
         {0, submit("A"), true, "A", "", "", ""},
         {0, gate([](ActivityCoordinator& c) { c.setActivitiesEnabled(false); }), none, "A", "", "", ""},
         {1, submit("A2"), false, "A", "", "", ""},
         {1, submit("M"), false, "A", "", "", ""},
         {1, submit("I"), false, "A", "", "", ""},
         {2, tick(), true, "", "", "", ""},
     }},
    {"during Focus only the allowed kinds pass; the gate leaves what is held",
     {
         {0, submit("A"), true, "A", "", "", ""},
         {0, gate([](ActivityCoordinator& c) { c.setFocusActive(true); }), none, "A", "", "", ""},
         {0, submit("L"), false, "A", "", "", ""},
         {0, submit("A2"), false, "A", "", "", ""},
         {0, submit("S"), false, "A", "S", "", ""},
         {0, submit("B"), false, "A", "S B", "", ""},
         {0, submit("C"), false, "A", "S B C", "", ""},
         {0, submit("I"), true, "I", "S B C", "A 2", ""},
         {0, gate([](ActivityCoordinator& c) { c.setAllowedDuringFocus({K::calendar}); }), none, "I", "S B C",
          "A 2", ""},
         {0, submit("A2"), false, "I", "S B C", "A 2", "A2"},
         {0, submit("J"), false, "I", "S B C", "A 2", "A2"},
     }},
    {"with a full-screen application only the kinds shown in full screen pass",
     {
         {0, gate([](ActivityCoordinator& c) {
              // Both settings change within one step, so no submission falls between them. Battery
              // is then the only kind let through: A is refused and B is shown. Once full screen
              // ends the set no longer counts, and the same A is queued.
              c.setFrontmostAppFullscreen(true);
              c.setShowInFullscreen({K::battery});
          }),
          none, "", "", "", ""},
         {0, submit("A"), false, "", "", "", ""},
         {0, submit("B"), true, "B", "", "", ""},
         {0, gate([](ActivityCoordinator& c) { c.setFrontmostAppFullscreen(false); }), none, "B", "", "", ""},
         {0, submit("A"), false, "B", "A", "", ""},
     }},
    {"with the drawer open only the level indicators pass",
     {
         {0, gate([](ActivityCoordinator& c) { c.setRudaOpen(true); }), none, "", "", "", ""},
         {0, submit("B"), false, "", "", "", ""},
         {0, submit("M"), false, "", "", "", ""},
         {0, submit("S"), true, "S", "", "", ""},
         {0, submit("H"), false, "S", "H", "", ""},
         {0, submit("KB"), false, "S", "H KB", "", ""},
         {0, submit("J"), true, "J", "H KB", "S 2", ""},
     }},
};

// Holds nothing but the parameter; the state under test is a local Fixture in the test body.
class ActivityCoordinatorScenario : public testing::TestWithParam<Scenario> {};

// The checks are expectations rather than assertions, so the remaining steps still run after a
// failure. Later failures in the same scenario may only follow from the first one.
TEST_P(ActivityCoordinatorScenario, Runs) {
    Fixture run;
    // Read from the clock, so the scenarios do not depend on the time a ManualClock begins with.
    const Date start = run.clock.now();
    const auto& steps = GetParam().steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        // Adds the step number, counted from 1 as in the table, to each failure below; the line of
        // the expectation is the same for every step.
        SCOPED_TRACE("step " + std::to_string(i + 1));
        // Set before the action, which has to see this step's time. Adding to the start each time
        // also keeps rounding errors from building up over the steps.
        run.clock.set(start + step.at);
        // Runs the action, so it has to stay ahead of the checks of the state it leaves.
        EXPECT_EQ(step.action(run), step.result);
        const auto& c = run.coordinator;
        EXPECT_EQ(nameOf(c.current()), step.current);
        EXPECT_EQ(describeQueue(c.queue()), step.queue);
        EXPECT_EQ(describeSuspended(c.suspended()), step.suspended);
        EXPECT_EQ(nameOf(c.ambient()), step.ambient);
        EXPECT_LE(c.queue().size(), ActivityCoordinator::maxQueueDepth);
        // An empty screen means that nothing waits and nothing is suspended, or a payload would be
        // stuck with no expiry to bring it up. The ambient slot is left out on purpose of this
        // rule, since setting it directly on an idle screen does not show it.
        if (!c.current()) {
            EXPECT_TRUE(c.queue().empty());
            EXPECT_FALSE(c.suspended());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ActivityCoordinatorScenario, testing::ValuesIn(scenarios),
                         [](const testing::TestParamInfo<Scenario>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // descriptive names cannot be used. Inserting a scenario in the
                             // middle renumbers those after it.
                             return "S" + std::to_string(info.index + 1);
                         });

} // namespace

// Observers hear of every write before it happens, in order; value streams carry only changes.
TEST(ActivityCoordinator, AnnouncesEachWriteBeforeItHappens) {
    Fixture run;
    auto& c = run.coordinator;
    // Declared before the observers that append to it, so it is destroyed after them.
    std::vector<std::string> log;
    // Reads the coordinator while being notified. Finding the old values in the log is what proves
    // that the call came before the write.
    auto willChange = c.observeWillChange([&] {
        log.push_back("will:" + nameOf(c.current()) + "|" + describeQueue(c.queue()) + "|" +
                      nameOf(c.ambient()));
    });
    auto current = c.observeCurrent([&](const auto& p) { log.push_back("current=" + nameOf(p)); });
    auto queue = c.observeQueue([&](const auto& q) { log.push_back("queue=" + describeQueue(q)); });
    auto ambient = c.observeAmbient([&](const auto& p) { log.push_back("ambient=" + nameOf(p)); });

    // Leaves A on screen and B, C and D waiting, which fills the queue for the next step. The
    // entries logged on the way are thrown away.
    for (const char* name : {"A", "B", "C", "D"}) {
        c.submit(run.payloads.at(name));
    }
    log.clear();
    c.submit(run.payloads.at("E")); // drops the oldest and appends in one write
    // A single announcement, made while B is still queued, shows that observers do not see a queue
    // that is one short or one too long.
    EXPECT_EQ(log, (std::vector<std::string>{"will:A|B C D|", "queue=C D E"}));

    log.clear();
    // A was shown at the start for 2 s, so this lands exactly on its expiry.
    run.clock.advance(2);
    c.tick(); // out of the queue, then onto the screen
    // Moving on takes two writes: at the second announcement C has already left the queue while A
    // is still current. An observer that reads both there finds C in neither place.
    EXPECT_EQ(log, (std::vector<std::string>{"will:A|C D E|", "queue=D E", "will:A|D E|", "current=C"}));

    log.clear();
    c.setAmbient(std::nullopt); // a write of an unchanged value is announced but streams nothing
    EXPECT_EQ(log, (std::vector<std::string>{"will:C|D E|"}));

    // Cycling writes the rotated queue once, then the new current payload.
    log.clear();
    c.cycle(true);
    // D moves up from the front and C goes to the back, so the queue is announced as "E C" while C
    // is still on screen.
    EXPECT_EQ(log, (std::vector<std::string>{"will:C|D E|", "queue=E C", "will:C|E C|", "current=D"}));
    log.clear();
    c.cycle(false);
    // Going back undoes the step before: C returns from the end of the queue, and D goes in front
    // of E.
    EXPECT_EQ(log, (std::vector<std::string>{"will:D|E C|", "queue=D E", "will:D|D E|", "current=C"}));
}
