/*
 * Feeds events to NotchStateMachine and compares the effects that apply returns, and the state it
 * leaves, with expected tables. One matrix runs seventeen events against seven states under the
 * default switches, and a list of named cases then changes switches to show which rule each one
 * gates. Both build a fresh machine for each entry, because a machine carries its state and its
 * memories from one call to the next. The later tests do the reverse and send several events to
 * one machine, to pin what it remembers about a resting pointer and the start of a drag. The last
 * test checks the properties and the equality of NotchState by itself.
 */
#include "VumoKit/notch/NotchStateMachine.h"
#include "VumoKit/ActivitySamples.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vumo::kit {

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of NotchState. Both failed comparisons and the trace text built with PrintToString go through
// it.
void PrintTo(const NotchState& state, std::ostream* os) {
    // Indexed by the numeric value of the tag, so the order must follow the tag enumeration, and a
    // state added there needs a name here or the lookup runs past the array.
    static const char* const names[] = {"peek",   "activity", "activityExpanded", "open",
                                        "hidden", "closed",   "dropTarget"};
    *os << names[static_cast<int>(state.tag())];
    // Tests whether a payload is present; one without a title prints as "?", as in "peek(?)".
    if (const auto p = state.payload()) {
        *os << "(" << p->title().value_or("?") << ")";
    }
    if (const auto tab = state.tab()) {
        *os << "(" << rawValue(*tab) << ")";
    }
}

// Gives failed comparisons of effect lists readable text, under the same lookup rule as the state
// printer above.
void PrintTo(const NotchEffect& effect, std::ostream* os) {
    // The order again follows the tag values; an effect inserted in the middle of the enumeration
    // shifts each name after it.
    static const char* const names[] = {"cycleActivity",      "openRuda",  "requestKeyboardFocus",
                                        "performInteraction", "mediaNext", "mediaPrevious",
                                        "dismissActivity",    "haptic"};
    *os << names[static_cast<int>(effect.tag())];
    // The condition asks whether a flag is present, not whether it is true, so
    // cycleActivity(false) still prints "(false)". The keyboard flag is consulted only when the
    // effect has no direction.
    if (const auto flag = effect.forward() ? effect.forward() : effect.keyboardFocus()) {
        *os << "(" << (*flag ? "true" : "false") << ")";
    }
    if (const auto tab = effect.tab()) {
        *os << "(" << rawValue(*tab) << ")";
    }
}

} // namespace vumo::kit

using namespace vumo::kit;

namespace {

using Effects = std::vector<NotchEffect>;

// The switches as the settings' defaults set them.
NotchStateGuards settingsDefaults() {
    // Nothing is stored in this domain, so the switches come out at their defaults. The results
    // below rely on them: quick peek, interactive pills and the swipe switches are on, while
    // opening on hover and demo mode are off. A changed default therefore shows up as failing
    // matrix cells.
    InMemoryPreferencesDomain empty;
    return SettingsStore(empty).notchGuards();
}

// Two payloads of different kinds, so a test can tell a replaced pill from one that stayed.
const ActivityPayload p = samplePayload("p", ActivityKind::calendar, ActivityPriority::queued);
const ActivityPayload q = samplePayload("q", ActivityKind::battery, ActivityPriority::queued);

const NotchEffect haptic = NotchEffect::haptic();
// Expected when the drawer closes, and from each of the seven states on forceClose.
const NotchEffect giveUpFocus = NotchEffect::requestKeyboardFocus(false);
// Covers opening on the ruda tab only; cases that end on the Tray spell out their own effect with
// that tab.
const NotchEffect openDrawer = NotchEffect::openRuda(RudaTab::ruda);

// The outcome of one event in one state: the state afterwards (absent: unchanged) and the effects.
struct Cell {
    // Leaving this absent lets one Cell serve several columns, since the checks put in whatever
    // state the machine started from.
    std::optional<NotchState> next;
    Effects effects;
};
// An ignored event: the state must stay as it was and the effect list must be empty, so a stray
// haptic fails the check too.
const Cell same{};
// Names the final state outright, even where it equals the start: forceClose on a closed notch is
// expected to end closed and still give up the keyboard focus.
Cell to(NotchState next, Effects effects = {}) {
    return {std::move(next), std::move(effects)};
}
// For events that ask for work without moving the notch, such as skipping media from the closed
// state.
Cell stay(Effects effects) {
    return {std::nullopt, std::move(effects)};
}

// Every state, in the column order of the matrix below. The open drawer is on the Tray, so a change
// of tab shows.
std::vector<NotchState> columns() {
    // Paired by index with the cells of a row. A state added here needs a cell at the same
    // position in each row.
    return {NotchState::peek(p),
            NotchState::activity(p),
            NotchState::activityExpanded(p),
            NotchState::open(RudaTab::tray),
            NotchState::hidden(),
            NotchState::closed(),
            NotchState::dropTarget()};
}

// Position decides the meaning of a cell: in the escape row only the fourth cell differs from the
// rest, so escape acts on the open drawer alone.
struct Row {
    NotchEvent event;
    // peek, activity, activityExpanded, open(tray), hidden, closed, dropTarget
    std::vector<Cell> cells;
};

TEST(NotchStateMachine, EveryStateAndEventWithTheDefaultSwitches) {
    // Effects are compared as an ordered list, so openRuda has to come before the haptic.
    const Cell toOpenDesk = to(NotchState::open(RudaTab::ruda), {openDrawer, haptic});
    const Cell toHidden = to(NotchState::hidden());
    // Differs from closeDrawer only in the missing haptic: forceClose gives haptic feedback when
    // it closes an open drawer, and none from the other six states.
    const Cell closeAndRelease = to(NotchState::closed(), {giveUpFocus});
    const Cell closeDrawer = to(NotchState::closed(), {giveUpFocus, haptic});
    // Several rows depend strongly on the column. A swipe up dismisses a pill, closes the drawer
    // and hides a closed notch, so two swipes lead from the drawer to hidden. An arriving pill
    // replaces whatever is shown, even hidden, but leaves the drawer and a drop target alone.
    // Toggling back from hidden ends in closed, not in the state before hiding. For the expanded
    // pill, hoverEnded and activityArrived give the compact pill, because these machines were
    // created expanded and have heard no hoverBegan.
    const Row rows[] = {
        {NotchEvent::activityArrived(q),
         {to(NotchState::activity(q)), to(NotchState::activity(q)), to(NotchState::activity(q)), same,
          to(NotchState::activity(q)), to(NotchState::activity(q)), same}},
        {NotchEvent::selectTab(RudaTab::ruda),
         {same, same, same, to(NotchState::open(RudaTab::ruda), {haptic}), same, same, same}},
        {NotchEvent::hoverBegan(), {same, to(NotchState::activityExpanded(p)), same, same, same, same, same}},
        {NotchEvent::hoverEnded(),
         {to(NotchState::closed()), same, to(NotchState::activity(p)), same, same, same, same}},
        {NotchEvent::click(), {same, toOpenDesk, toOpenDesk, same, same, toOpenDesk, same}},
        {NotchEvent::swipeDown(), {same, same, toOpenDesk, same, to(NotchState::closed()), toOpenDesk, same}},
        {NotchEvent::swipeUp(),
         {same, to(NotchState::closed(), {NotchEffect::dismissActivity()}),
          to(NotchState::closed(), {NotchEffect::dismissActivity()}), closeDrawer, same, toHidden, same}},
        {NotchEvent::swipeLeft(),
         {same, stay({NotchEffect::cycleActivity(true)}), stay({NotchEffect::cycleActivity(true)}),
          stay({NotchEffect::mediaNext()}), same, stay({NotchEffect::mediaNext()}), same}},
        {NotchEvent::swipeRight(),
         {same, stay({NotchEffect::cycleActivity(false)}), stay({NotchEffect::cycleActivity(false)}),
          stay({NotchEffect::mediaPrevious()}), same, stay({NotchEffect::mediaPrevious()}), same}},
        {NotchEvent::dragEntered(),
         {same, to(NotchState::dropTarget()), to(NotchState::dropTarget()),
          to(NotchState::dropTarget(), {haptic}), same, to(NotchState::dropTarget()), same}},
        // A machine created as a drop target remembers nothing and falls back to closed.
        {NotchEvent::dragExited(), {same, same, same, same, same, same, to(NotchState::closed())}},
        {NotchEvent::dropped(),
         {same, same, same, same, same, same,
          to(NotchState::open(RudaTab::tray), {NotchEffect::openRuda(RudaTab::tray), haptic})}},
        {NotchEvent::escape(), {same, same, same, closeDrawer, same, same, same}},
        {NotchEvent::activityTimedOut(),
         {to(NotchState::closed()), to(NotchState::closed()), to(NotchState::closed()), same, same, same,
          same}},
        {NotchEvent::activityQueueDrained(), {same, same, same, same, same, same, same}},
        {NotchEvent::toggleHidden(),
         {toHidden, toHidden, toHidden, to(NotchState::hidden(), {haptic}), to(NotchState::closed()),
          toHidden, toHidden}},
        {NotchEvent::forceClose(),
         {closeAndRelease, closeAndRelease, closeAndRelease, closeDrawer, closeAndRelease, closeAndRelease,
          closeAndRelease}},
    };

    for (const Row& row : rows) {
        const auto states = columns();
        // Ends the test before the loop can index past a row that is too short.
        ASSERT_EQ(row.cells.size(), states.size());
        for (std::size_t i = 0; i < states.size(); ++i) {
            // Events are shown by the number of their tag, counted from the enumeration; states
            // use the printer above.
            SCOPED_TRACE(testing::Message() << "event " << static_cast<int>(row.event.tag()) << " on "
                                            << testing::PrintToString(states[i]));
            // A new machine for each cell, so no drag or hover from an earlier cell can influence
            // the result.
            NotchStateMachine machine(states[i], settingsDefaults());
            // This call performs the transition, so it has to come before the state is read.
            EXPECT_EQ(machine.apply(row.event), row.cells[i].effects);
            EXPECT_EQ(machine.state(), row.cells[i].next.value_or(states[i]));
        }
    }
}

// Cases where a switch other than its default changes the outcome.
struct GuardCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table may not capture anything; their auto
    // parameter is deduced as NotchStateGuards in the conversion.
    void (*configure)(NotchStateGuards&);
    NotchState start;
    NotchEvent event;
    // Uses the same convention as the matrix: with next absent, the machine must still be in the
    // start state.
    Cell expected;
};

// A click on p opens the drawer on the ruda tab. Cases that need another tab, or an interaction
// handed on to the caller, start from a payload made here.
ActivityPayload withInteraction(ActivityInteraction interaction) {
    return samplePayload("i", ActivityKind::mirroredActivity, ActivityPriority::queued, std::nullopt, 2,
                         std::move(interaction));
}

// Used both in the pill and in the expected effect, so the comparison shows that the interaction
// arrives unchanged.
const ActivityInteraction openURL = interaction::OpenURL{Url::parse("https://example.org/event")};

// Each case begins with the defaults and changes only what its name says, so the result can be put
// down to those switches. Cases with an empty configure function are here for their payload, not
// for a switch.
TEST(NotchStateMachine, SwitchesGateTheirRules) {
    const Cell toOpenDesk = to(NotchState::open(RudaTab::ruda), {openDrawer, haptic});
    const auto closed = NotchState::closed();
    const auto pill = NotchState::activity(p);
    const auto expanded = NotchState::activityExpanded(p);
    const auto drawer = NotchState::open(RudaTab::ruda);
    // Some rules combine switches. A hover expands a pill if either quick peek or interaction is
    // on, so only turning both off stops it. Typing blocks opening on hover only together with the
    // lock. A sideways swipe on a pill tries cycling first, falls back to media when cycling is
    // off, and does nothing when both are off; on closed and on the drawer only the media switch
    // counts. Demo mode holds pills past their timeout, yet a peek still closes.
    const GuardCase cases[] = {
        {"hover expands with quick peek alone", [](auto& g) { g.interactiveActivities = false; }, pill,
         NotchEvent::hoverBegan(), to(expanded)},
        {"hover expands with interaction alone", [](auto& g) { g.quickPeekEnabled = false; }, pill,
         NotchEvent::hoverBegan(), to(expanded)},
        {"hover does not expand with both off",
         [](auto& g) { g.quickPeekEnabled = g.interactiveActivities = false; }, pill,
         NotchEvent::hoverBegan(), same},
        {"hover opens with expandOnHover", [](auto& g) { g.expandOnHover = true; }, closed,
         NotchEvent::hoverBegan(), toOpenDesk},
        {"hover opens with alwaysOpenOnHover", [](auto& g) { g.alwaysOpenOnHover = true; }, closed,
         NotchEvent::hoverBegan(), toOpenDesk},
        {"typing blocks hover opening",
         [](auto& g) { g.expandOnHover = g.lockWhileTyping = g.isTyping = true; }, closed,
         NotchEvent::hoverBegan(), same},
        {"the lock alone does not block", [](auto& g) { g.expandOnHover = g.lockWhileTyping = true; }, closed,
         NotchEvent::hoverBegan(), toOpenDesk},
        {"typing without the lock does not block", [](auto& g) { g.expandOnHover = g.isTyping = true; },
         closed, NotchEvent::hoverBegan(), toOpenDesk},
        {"leaving closes the drawer when allowed", [](auto& g) { g.preventCloseOnMouseLeave = false; },
         drawer, NotchEvent::hoverEnded(), to(closed, {giveUpFocus, haptic})},
        {"leaving keeps the drawer with alwaysOpenOnHover",
         [](auto& g) {
             // The case before shows that this switch alone lets the drawer close, so here it must
             // be alwaysOpenOnHover that keeps it open.
             g.preventCloseOnMouseLeave = false;
             g.alwaysOpenOnHover = true;
         },
         drawer, NotchEvent::hoverEnded(), same},
        {"click opening the Tray", [](auto&) {},
         NotchState::activity(withInteraction(interaction::OpenRuda{RudaTab::tray})), NotchEvent::click(),
         to(NotchState::open(RudaTab::tray), {NotchEffect::openRuda(RudaTab::tray), haptic})},
        {"click with a URL hands the interaction on", [](auto&) {},
         NotchState::activity(withInteraction(openURL)), NotchEvent::click(),
         stay({NotchEffect::performInteraction(openURL)})},
        {"click on an expanded pill with a command", [](auto&) {},
         NotchState::activityExpanded(withInteraction(interaction::RunCommand{"toggle"})),
         NotchEvent::click(), stay({NotchEffect::performInteraction(interaction::RunCommand{"toggle"})})},
        {"click on a pill does nothing when pills are not interactive",
         [](auto& g) { g.interactiveActivities = false; }, NotchState::activity(withInteraction(openURL)),
         NotchEvent::click(), same},
        {"click on closed opens without any switch", [](auto& g) { g.interactiveActivities = false; }, closed,
         NotchEvent::click(), toOpenDesk},
        {"swipe down does not open when toggling is off", [](auto& g) { g.swipeToToggleOpen = false; },
         expanded, NotchEvent::swipeDown(), same},
        {"swipe down on closed, toggling off", [](auto& g) { g.swipeToToggleOpen = false; }, closed,
         NotchEvent::swipeDown(), same},
        {"swipe down always unhides", [](auto& g) { g.swipeToToggleOpen = false; }, NotchState::hidden(),
         NotchEvent::swipeDown(), to(closed)},
        {"swipe up does not hide when toggling is off", [](auto& g) { g.swipeToToggleOpen = false; }, closed,
         NotchEvent::swipeUp(), same},
        {"swipe up does not dismiss when dismissing is off",
         [](auto& g) { g.swipeToDismissActivity = false; }, expanded, NotchEvent::swipeUp(), same},
        {"swipe left on a pill skips when cycling is off", [](auto& g) { g.swipeToCycleActivity = false; },
         pill, NotchEvent::swipeLeft(), stay({NotchEffect::mediaNext()})},
        {"swipe right on a pill skips back when cycling is off",
         [](auto& g) { g.swipeToCycleActivity = false; }, expanded, NotchEvent::swipeRight(),
         stay({NotchEffect::mediaPrevious()})},
        {"swipe on a pill with both off",
         [](auto& g) { g.swipeToCycleActivity = g.swipeToSkipMedia = false; }, pill, NotchEvent::swipeLeft(),
         same},
        {"swipe on a pill cycles without skipping", [](auto& g) { g.swipeToSkipMedia = false; }, pill,
         NotchEvent::swipeRight(), stay({NotchEffect::cycleActivity(false)})},
        {"swipe on closed without skipping", [](auto& g) { g.swipeToSkipMedia = false; }, closed,
         NotchEvent::swipeLeft(), same},
        {"swipe on the drawer without skipping", [](auto& g) { g.swipeToSkipMedia = false; }, drawer,
         NotchEvent::swipeRight(), same},
        {"demo mode keeps a timed-out pill", [](auto& g) { g.demoMode = true; }, pill,
         NotchEvent::activityTimedOut(), same},
        {"demo mode keeps a timed-out expanded pill", [](auto& g) { g.demoMode = true; }, expanded,
         NotchEvent::activityTimedOut(), same},
        {"demo mode still closes a peek", [](auto& g) { g.demoMode = true; }, NotchState::peek(p),
         NotchEvent::activityTimedOut(), to(closed)},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken afresh for each case, so the changes of one configure function do not carry over
        // into the next.
        NotchStateGuards guards = settingsDefaults();
        c.configure(guards);
        NotchStateMachine machine(c.start, guards);
        EXPECT_EQ(machine.apply(c.event), c.expected.effects);
        // Compares the payload and the tab as well as the kind of state, so a case with no next
        // also proves that the pill itself was kept.
        EXPECT_EQ(machine.state(), c.expected.next.value_or(c.start));
    }
}

// The same event is sent twice to one machine and has a different result once the guards in
// between have changed.
TEST(NotchStateMachine, GuardsAreReadAtEachCall) {
    NotchStateMachine machine(NotchState::closed(), settingsDefaults());
    EXPECT_TRUE(machine.apply(NotchEvent::hoverBegan()).empty());
    NotchStateGuards guards = settingsDefaults();
    guards.expandOnHover = true;
    machine.setGuards(guards);
    // The second hover needs no hoverEnded before it to take effect. The parentheses around the
    // list keep its comma from splitting the macro's arguments.
    EXPECT_EQ(machine.apply(NotchEvent::hoverBegan()), (Effects{openDrawer, haptic}));
}

// A pointer resting on the notch hears of no new hover: each pill that arrives or is renewed under it
// expands, as the first did, until the pointer leaves; where hover expands nothing, none does.
TEST(NotchStateMachine, PillsArrivingUnderARestingPointerExpand) {
    // Starts as a compact pill, so that the expansion comes from a hover the machine has really
    // been told about.
    NotchStateMachine machine(NotchState::activity(p), settingsDefaults());
    machine.apply(NotchEvent::hoverBegan());
    ASSERT_EQ(machine.state(), NotchState::activityExpanded(p));
    // In the matrix an arrival turns an expanded pill into a compact one. Here the machine has
    // heard hoverBegan, so q and then p must come up expanded; being in the expanded state is not
    // enough by itself.
    for (const ActivityPayload& next : {q, p}) {
        machine.apply(NotchEvent::activityArrived(next));
        EXPECT_EQ(machine.state(), NotchState::activityExpanded(next));
    }
    // Leaving shrinks p to its compact form and ends the memory of the pointer, so q then arrives
    // compact.
    machine.apply(NotchEvent::hoverEnded());
    machine.apply(NotchEvent::activityArrived(q));
    EXPECT_EQ(machine.state(), NotchState::activity(q));

    // Both switches have to go off, since either one is enough for a hover to expand a pill.
    NotchStateGuards still = settingsDefaults();
    still.quickPeekEnabled = false;
    still.interactiveActivities = false;
    machine = NotchStateMachine(NotchState::closed(), still);
    // The pointer is reported before there is any pill, so p arrives under it and would expand if
    // the switches allowed it.
    machine.apply(NotchEvent::hoverBegan());
    machine.apply(NotchEvent::activityArrived(p));
    EXPECT_EQ(machine.state(), NotchState::activity(p));
}

// A drag returns to where it started, payload or tab included, and only a real drag start remembers.
TEST(NotchStateMachine, DragRemembersTheStateItStartedFrom) {
    NotchStateMachine machine(NotchState::open(RudaTab::tray), settingsDefaults());
    // Leaving the drawer for the drop target gives a haptic; starting the drag from a pill or from
    // closed gives none.
    EXPECT_EQ(machine.apply(NotchEvent::dragEntered()), Effects{haptic});
    // If this entry were remembered, the exit below would lead back to the drop target instead of
    // the Tray.
    EXPECT_TRUE(machine.apply(NotchEvent::dragEntered()).empty()); // a second entry keeps the first memory
    // A pill arriving during a drag is ignored and does not replace the state to return to.
    EXPECT_TRUE(machine.apply(NotchEvent::activityArrived(q)).empty());
    // Coming back to the drawer gives a second haptic, matching the one on entry.
    EXPECT_EQ(machine.apply(NotchEvent::dragExited()), Effects{haptic});
    EXPECT_EQ(machine.state(), NotchState::open(RudaTab::tray));

    machine = NotchStateMachine(NotchState::activityExpanded(p), settingsDefaults());
    machine.apply(NotchEvent::dragEntered());
    machine.apply(NotchEvent::dragExited());
    EXPECT_EQ(machine.state(), NotchState::activityExpanded(p));
    // A drop opens the Tray whatever the drag started from.
    machine.apply(NotchEvent::dragEntered());
    // The drag began on an expanded pill, which the drop does not bring back.
    EXPECT_EQ(machine.apply(NotchEvent::dropped()), (Effects{NotchEffect::openRuda(RudaTab::tray), haptic}));
    EXPECT_EQ(machine.state(), NotchState::open(RudaTab::tray));

    // Neither state accepts a drag, so the exit that follows has nothing to undo and must leave
    // the start state in place.
    for (auto start : {NotchState::peek(p), NotchState::hidden()}) {
        machine = NotchStateMachine(start, settingsDefaults());
        EXPECT_TRUE(machine.apply(NotchEvent::dragEntered()).empty());
        EXPECT_TRUE(machine.apply(NotchEvent::dragExited()).empty());
        EXPECT_EQ(machine.state(), start);
    }

    // Hiding during a drag keeps the memory, and the next drag overwrites it.
    machine = NotchStateMachine(NotchState::activity(p), settingsDefaults());
    // Traced: activity(p) becomes the drop target and is remembered; the two toggles lead to
    // hidden and then closed; the second drag starts from closed and remembers that. The exit
    // therefore gives closed, where a kept first memory would have given activity(p).
    machine.apply(NotchEvent::dragEntered());
    machine.apply(NotchEvent::toggleHidden());
    machine.apply(NotchEvent::toggleHidden());
    machine.apply(NotchEvent::dragEntered());
    machine.apply(NotchEvent::dragExited());
    EXPECT_EQ(machine.state(), NotchState::closed());
}

TEST(NotchState, DerivedProperties) {
    // The two media payloads differ only in priority, so a row where they disagree shows that
    // priority decides the property.
    const auto media = samplePayload("m", ActivityKind::nowPlaying, ActivityPriority::ambient);
    const auto loudMedia = samplePayload("m", ActivityKind::nowPlaying, ActivityPriority::queued);
    struct Expect {
        NotchState state;
        // The table fills these by position, so their order must match the five values in each
        // row.
        bool isOpen, isPresentingActivity, hasPayload, isResting, isMediaCard;
    };
    // Only closed and the compact pill with ambient media count as resting; the same media with
    // queued priority does not, nor does it once expanded. A media card needs the expanded state
    // and the nowPlaying kind, whatever the priority. Presenting an activity and having a payload
    // agree in each row.
    const Expect rows[] = {
        {NotchState::peek(media), false, true, true, false, false},
        {NotchState::activity(media), false, true, true, true, false},
        {NotchState::activity(loudMedia), false, true, true, false, false},
        {NotchState::activity(p), false, true, true, false, false},
        {NotchState::activityExpanded(media), false, true, true, false, true},
        {NotchState::activityExpanded(loudMedia), false, true, true, false, true},
        {NotchState::activityExpanded(p), false, true, true, false, false},
        {NotchState::open(RudaTab::ruda), true, false, false, false, false},
        {NotchState::open(RudaTab::tray), true, false, false, false, false},
        {NotchState::hidden(), false, false, false, false, false},
        {NotchState::closed(), false, false, false, true, false},
        {NotchState::dropTarget(), false, false, false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.state));
        EXPECT_EQ(row.state.isOpen(), row.isOpen);
        EXPECT_EQ(row.state.isPresentingActivity(), row.isPresentingActivity);
        EXPECT_EQ(row.state.payload().has_value(), row.hasPayload);
        EXPECT_EQ(row.state.isResting(), row.isResting);
        EXPECT_EQ(row.state.isMediaCard(), row.isMediaCard);
    }
    EXPECT_EQ(NotchState::activity(media).payload(), media);
    // Equality looks into the payload: same state, same id and kind, yet a different priority
    // makes them unequal.
    EXPECT_NE(NotchState::activity(media), NotchState::activity(loudMedia));
    // The reverse case: one payload in two different states.
    EXPECT_NE(NotchState::activity(media), NotchState::peek(media));
    EXPECT_NE(NotchState::open(RudaTab::ruda), NotchState::open(RudaTab::tray));
}

} // namespace
