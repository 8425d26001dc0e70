/*
 * Times a state machine's apply() over a fixed cycle of twelve events. The machine is made once
 * and never reset, so a round starts in whatever state the last one left, and the result is an
 * average over unlike transitions rather than the cost of one.
 */
#include "VumoKit/notch/NotchStateMachine.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace vumo::kit;

namespace {

// The switches as the settings' defaults set them.
NotchStateGuards guards() {
    // Nothing is stored in this domain, so the store has only its defaults to answer with. Both
    // are gone on return; the guards are handed back by value.
    InMemoryPreferencesDomain empty;
    return SettingsStore(empty).notchGuards();
}

// A round through pill, drawer, drag and hiding, as a user session moves through them.
void StateMachineTransitions(benchmark::State& state) {
    const ActivityPayload payload(
        Uuid::random(), ActivityKind::nowPlaying, ActivityPriority::ambient, std::nullopt,
        glyph::Artwork{ImageData(std::vector<std::uint8_t>(4096, 0x7f))}, "Song", "Artist",
        trailing::Waveform{true}, 5, std::nullopt, Date::fromSecondsSince1970(0));
    const std::vector<NotchEvent> events{
        NotchEvent::activityArrived(payload),
        NotchEvent::hoverBegan(),
        NotchEvent::swipeLeft(),
        NotchEvent::hoverEnded(),
        NotchEvent::click(),
        NotchEvent::selectTab(RudaTab::tray),
        NotchEvent::dragEntered(),
        NotchEvent::dragExited(),
        NotchEvent::escape(),
        NotchEvent::swipeUp(),
        NotchEvent::swipeDown(),
        NotchEvent::activityTimedOut(),
    };
    NotchStateMachine machine(NotchState::closed(), guards());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(machine.apply(events[i++ % events.size()]));
    }
    // One event is applied per iteration, so items per second reads as events per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StateMachineTransitions);

} // namespace
