#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoNotch/settings/SettingsBindings.h"

#include <benchmark/benchmark.h>

#include <optional>

using namespace vumo;

namespace {

// Every setting stored, as in a profile the user has worked in: reads then decode every row.
void storeEveryRow(kit::SettingsStore& store) {
#define VUMO_BENCH_STORE(name, Name, Type, fallback, rule) store.set##Name(store.name());
    VUMO_SETTINGS_TABLE(VUMO_BENCH_STORE)
#undef VUMO_BENCH_STORE
}

// One step of a slider drag: a new padding written, with `bindings` attached or not.
void sliderSteps(benchmark::State& state, bool bindings) {
    kit::InMemoryPreferencesDomain domain;
    kit::SettingsStore store(domain);
    storeEveryRow(store);
    std::optional<app::SettingsBindings> attached;
    int notified = 0;
    if (bindings) {
        attached.emplace(store);
        QObject::connect(&*attached, &app::SettingsBindings::contentPaddingChanged, [&] { ++notified; });
    }
    int step = 0;
    for (auto _ : state) {
        store.setContentPadding(step++ % 24);
    }
    if (bindings) {
        state.counters["notifiedPerStep"] =
            static_cast<double>(notified) / static_cast<double>(state.iterations());
    }
}

void SettingsSliderStepStoreOnly(benchmark::State& state) {
    sliderSteps(state, false);
}
BENCHMARK(SettingsSliderStepStoreOnly);

// The bindings' share is the difference: every row read again and compared.
void SettingsSliderStepWithBindings(benchmark::State& state) {
    sliderSteps(state, true);
}
BENCHMARK(SettingsSliderStepWithBindings);

} // namespace
