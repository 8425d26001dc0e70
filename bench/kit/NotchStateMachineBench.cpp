#include "VumoKit/notch/NotchStateMachine.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace vumo::kit;

namespace {

NotchStateGuards guards() {
    return NotchStateGuards{
        .expandOnHover = false,
        .alwaysOpenOnHover = false,
        .preventCloseOnMouseLeave = true,
        .swipeToToggleOpen = true,
        .swipeToDismissActivity = true,
        .swipeToCycleActivity = true,
        .swipeToSkipMedia = true,
        .interactiveActivities = true,
        .quickPeekEnabled = true,
        .demoMode = false,
        .isTyping = false,
        .lockWhileTyping = false,
    };
}

// A round through pill, drawer, drag and hiding, as a user session moves through them.
void StateMachineTransitions(benchmark::State& state) {
    const ActivityPayload payload(Uuid::random(), ActivityKind::nowPlaying, ActivityPriority::ambient,
                                  std::nullopt, glyph::Artwork{ImageData(4096, 0x7f)}, "Song", "Artist",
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
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StateMachineTransitions);

} // namespace
