/*
 * Times an activity coordinator's submit() and tick() in four situations, with a hand-moved clock
 * deciding when a shown notice runs out. Payloads are built before the timed loops, so their
 * random ids and strings cost nothing there, and an index taken modulo their number reuses them
 * for as many iterations as the library asks for. DoNotOptimize keeps the results from being
 * discarded.
 */
#include "VumoKit/activity/ActivityCoordinator.h"
#include "VumoKit/fake/ManualClock.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace vumo::kit;

namespace {

ActivityPayload volumePayload(double level) {
    return ActivityPayload(Uuid::random(), ActivityKind::sound, ActivityPriority::interrupt, std::nullopt,
                           glyph::Symbol{"speaker.wave.2.fill"}, "Volume", std::nullopt, trailing::Bar{level},
                           1.5, std::nullopt, Date::fromSecondsSince1970(0));
}

ActivityPayload notice(int i) {
    return ActivityPayload(Uuid::random(), ActivityKind::connectivity, ActivityPriority::queued,
                           "device-" + std::to_string(i), glyph::Symbol{"airpods.gen3"}, "Headphones",
                           "Connected", trailing::Percent{0.8}, 3, std::nullopt,
                           Date::fromSecondsSince1970(0));
}

// A volume key held down: each press replaces the pill on screen.
void CoordinatorSubmitSameKey(benchmark::State& state) {
    ManualClock clock;
    ActivityCoordinator coordinator(clock);
    std::vector<ActivityPayload> presses;
    for (int i = 0; i < 16; ++i) {
        // Levels run from 0 to 15/16 = 0.9375, so neighbouring presses differ; the seventeenth
        // submit wraps to 0.
        presses.push_back(volumePayload(i / 16.0));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(coordinator.submit(presses[i++ % presses.size()]));
    }
}
BENCHMARK(CoordinatorSubmitSameKey);

// Notices arriving behind a shown one: each drops the oldest waiting notice.
void CoordinatorSubmitQueued(benchmark::State& state) {
    ManualClock clock;
    ActivityCoordinator coordinator(clock);
    // Its text is "device--1", which none of the sixteen below shares, so the loop never resubmits
    // the shown notice.
    coordinator.submit(notice(-1));
    std::vector<ActivityPayload> notices;
    for (int i = 0; i < 16; ++i) {
        notices.push_back(notice(i));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(coordinator.submit(notices[i++ % notices.size()]));
    }
}
BENCHMARK(CoordinatorSubmitQueued);

// The application's idle tick while a pill is still on screen.
void CoordinatorTickPending(benchmark::State& state) {
    ManualClock clock;
    ActivityCoordinator coordinator(clock);
    // The clock is not moved after this, so the notice's time of 3 never runs out.
    coordinator.submit(notice(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(coordinator.tick());
    }
}
BENCHMARK(CoordinatorTickPending);

// A tick that expires the pill and moves on to the next waiting one.
void CoordinatorTickMovesOn(benchmark::State& state) {
    ManualClock clock;
    ActivityCoordinator coordinator(clock);
    std::vector<ActivityPayload> notices;
    for (int i = 0; i < 4; ++i) {
        notices.push_back(notice(i));
    }
    coordinator.submit(notices[0]);
    // Entry 0 is on screen, so the loop submits 1, 2, 3, 0, 1 and so on: never the notice still
    // shown.
    std::size_t next = 1;
    for (auto _ : state) {
        state.PauseTiming();
        coordinator.submit(notices[next++ % notices.size()]);
        // Equal to the 3 that notice() passes, so the tick finds the shown notice expired and the
        // one just submitted waiting.
        clock.advance(3);
        state.ResumeTiming();
        benchmark::DoNotOptimize(coordinator.tick());
    }
}
BENCHMARK(CoordinatorTickMovesOn);

} // namespace
