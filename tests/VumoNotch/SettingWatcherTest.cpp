/*
 * Checks that a callback watching a reading of the settings store runs once when that reading
 * takes a new value, and not for other writes. The store sits on an in-memory domain and the
 * watcher on the store; the tests write through the store, or into the domain behind it, and
 * compare the values the callback collected. A watch ends when the subscription it returned is
 * reset.
 */
#include "VumoNotch/settings/SettingWatcher.h"

#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace vumo::app {
namespace {

using kit::ReminderKind;
using kit::SettingsStore;
using kit::WidgetID;

class SettingWatcherTest : public testing::Test {
protected:
    // Declaration order matters: the store is built on the domain and the watcher on the store,
    // and they are destroyed in reverse.
    kit::InMemoryPreferencesDomain domain;
    SettingsStore store{domain};
    SettingWatcher watcher{store};
};

TEST_F(SettingWatcherTest, CallsOncePerRealChangeFromTheValueAtTheStart) {
    store.setContentPadding(10);
    std::vector<double> calls;
    const kit::Subscription subscription = watcher.watch(
        &SettingsStore::contentPadding, [&](const double& padding) { calls.push_back(padding); });

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<double> calls;
    };
    // The steps share one store and run in order, each from the value the last one left: 10, 18,
    // 24 after clamping 99, then 6. Writing 30 clamps to the 24 already held, so nothing is
    // called.
    const std::vector<Step> steps{
        {"the value it started from, written again", [&] { store.setContentPadding(10); }, {}},
        {"another setting", [&] { store.setSoundEnabled(false); }, {}},
        {"a new value", [&] { store.setContentPadding(18); }, {18}},
        {"the same value again", [&] { store.setContentPadding(18); }, {}},
        {"a value the store clamps", [&] { store.setContentPadding(99); }, {24}},
        {"another one clamped to the value held", [&] { store.setContentPadding(30); }, {}},
        {"an update that changes nothing", [&] { store.updateContentPadding([](double&) {}); }, {}},
        {"a key changed behind the store shows with its next write",
         [&] {
             domain.setValue("contentPadding", 6.0);
             store.setDemoMode(true);
         },
         {6}},
    };
    EXPECT_TRUE(calls.empty());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        calls.clear();
        step.act();
        EXPECT_EQ(calls, step.calls);
    }
}

TEST_F(SettingWatcherTest, WatchesAnyReadingOfTheStoreUntilItsSubscriptionGoes) {
    std::vector<bool> reminders;
    std::vector<std::set<WidgetID>> widgets;
    kit::Subscription reminder =
        watcher.watch([](const SettingsStore& s) { return s.reminderEnabled(ReminderKind::water); },
                      [&](const bool& enabled) { reminders.push_back(enabled); });
    kit::Subscription enabled =
        watcher.watch(&SettingsStore::enabledWidgets, [&](const auto& set) { widgets.push_back(set); });

    store.setReminderEnabled(ReminderKind::water, false);
    store.setReminderEnabled(ReminderKind::eyes, false);
    // Media is on by default, so this write leaves the set as it was; the next one, which removes
    // media, is the one reported.
    store.setWidget(WidgetID::media, true);
    store.setWidget(WidgetID::media, false);
    // Dropped before water is switched on again, so no true may follow the one false.
    reminder.reset();
    store.setReminderEnabled(ReminderKind::water, true);
    enabled.reset();
    store.setWidget(WidgetID::media, true);

    EXPECT_EQ(reminders, std::vector<bool>{false});
    EXPECT_EQ(widgets,
              (std::vector<std::set<WidgetID>>{{WidgetID::todos, WidgetID::pomodoro, WidgetID::weather}}));
}

} // namespace
} // namespace vumo::app
