/*
 * Checks the values that the settings store assembles from several keys or derives from a stored
 * one: reminder schedules, the pomodoro configuration, the notch guards, the enabled widget set
 * and the widget cell map. The fixture gives each test its own in-memory domain with a store on
 * top. The tests work from both ends: they put raw values straight into the domain, as another
 * program could, and read them through the store, or they call the store's setters and look at
 * what reached the domain. Writes through the store raise its revision, while direct writes to the
 * domain do not.
 */
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"

#include <gtest/gtest.h>

#include <limits>

namespace settings_derived_views_test {

using namespace vumo::kit;
using K = ReminderKind;
using W = WidgetID;

namespace {

class SettingsDerivedViews : public ::testing::Test {
protected:
    // Declared before the store, which is built on it, so the domain is constructed first and
    // destroyed last. Swapping the two members would hand the store a domain that does not exist
    // yet.
    InMemoryPreferencesDomain domain;
    SettingsStore store{domain};
};

} // namespace

TEST_F(SettingsDerivedViews, ReminderSchedulesHoldEveryKindWithItsDefaults) {
    // Comparing the whole map also catches a missing or surplus kind, which lookups of single
    // kinds would let through.
    EXPECT_EQ(store.reminderSchedules(), (ReminderSchedules{
                                             {K::water, {true, 45, "Drink some water"}},
                                             {K::move, {false, 50, "Stand up, stretch"}},
                                             {K::eyes, {true, 20, "Look 20 ft away, 20 s"}},
                                             {K::custom, {false, 60, "Take a moment"}},
                                         }));
    // The single entry is the schema version that the store stamps when it is constructed.
    EXPECT_EQ(domain.entries().size(), 1u); // reading wrote nothing
}

TEST_F(SettingsDerivedViews, StoredReminderMinutesReadIntoTheSettersRange) {
    const double infinity = std::numeric_limits<double>::infinity();
    // Out of range values read as the nearest bound of 1 to 480, so 600 gives 480 and 0 gives 1.
    // NaN has no nearest bound and reads as the default for eyes, 20.
    const std::vector<std::pair<double, double>> storedAndRead{{std::numeric_limits<double>::quiet_NaN(), 20},
                                                               {infinity, 480},
                                                               {-infinity, 1},
                                                               {1e12, 480},
                                                               {600, 480},
                                                               {0, 1},
                                                               {90, 90}};
    for (const auto& [stored, read] : storedAndRead) {
        domain.setValue("reminder.eyes.minutes", stored);
        EXPECT_EQ(store.reminderMinutes(K::eyes), read) << stored;
        // The schedule must agree with the single getter, so both paths have to apply the same
        // clamp.
        EXPECT_EQ(store.reminderSchedules().at(K::eyes).minutes, read) << stored;
    }
}

TEST_F(SettingsDerivedViews, ReminderKeysAreBuiltFromTheKind) {
    store.setReminderEnabled(K::move, true);
    // Zero is below the range, so the setter stores the lower bound, 1.0, as a double.
    store.setReminderMinutes(K::eyes, 0);
    store.setReminderText(K::custom, "Water the plants");
    EXPECT_EQ(domain.value("reminder.move.on"), PreferenceValue(true));
    EXPECT_EQ(domain.value("reminder.eyes.minutes"), PreferenceValue(1.0));
    EXPECT_EQ(domain.value("reminder.custom.text"), PreferenceValue("Water the plants"));
    // One step for each of the three setter calls above.
    EXPECT_EQ(store.revision(), 3);

    // Each field falls back separately. For move only the switch was stored, so its 50 minutes and
    // its text still come from the defaults, and water, which was not touched, is all defaults.
    const ReminderSchedules schedules = store.reminderSchedules();
    EXPECT_EQ(schedules.at(K::move), (ReminderSchedule{true, 50, "Stand up, stretch"}));
    EXPECT_EQ(schedules.at(K::eyes), (ReminderSchedule{true, 1, "Look 20 ft away, 20 s"}));
    EXPECT_EQ(schedules.at(K::custom).text, "Water the plants");
    EXPECT_EQ(schedules.at(K::water), (ReminderSchedule{true, 45, "Drink some water"}));
}

// The setter treats NaN differently from a read: there is no stored value to distrust, so it
// writes the lower bound, 1, while a NaN already in the domain reads as the kind's default.
TEST_F(SettingsDerivedViews, ReminderMinutesAreClampedWhenWritten) {
    const std::vector<std::pair<double, double>> givenAndStored{
        {0, 1}, {1000, 480}, {std::numeric_limits<double>::quiet_NaN(), 1}, {90, 90}};
    for (const auto& [given, stored] : givenAndStored) {
        store.setReminderMinutes(K::water, given);
        EXPECT_EQ(domain.value("reminder.water.minutes"), PreferenceValue(stored)) << given;
    }
}

TEST_F(SettingsDerivedViews, UnusableReminderValuesReadAsTheKindsDefaults) {
    // An empty text is stored as given and only the read replaces it, so clearing the text brings
    // the default back without the setter having to know it.
    store.setReminderText(K::custom, "");
    EXPECT_EQ(domain.value("reminder.custom.text"), PreferenceValue(""));
    EXPECT_EQ(store.reminderText(K::custom), "Take a moment");

    // Each value has the wrong type for its key: a string for the switch, a string for the
    // minutes, though it spells a number, and an integer for the text. None is converted; each
    // reads as the default of its own kind.
    domain.setValue("reminder.eyes.on", "no");
    domain.setValue("reminder.water.minutes", "10");
    domain.setValue("reminder.move.text", 3);
    domain.setValue("reminder.Water.on", false); // keys are case-sensitive
    EXPECT_TRUE(store.reminderEnabled(K::eyes));
    EXPECT_TRUE(store.reminderEnabled(K::water));
    EXPECT_EQ(store.reminderMinutes(K::water), 45);
    EXPECT_EQ(store.reminderText(K::move), "Stand up, stretch");
}

TEST_F(SettingsDerivedViews, PomodoroConfigTakesTheWholePartOfTheBlockCount) {
    EXPECT_EQ(store.pomodoroConfig(), (PomodoroConfig{25, 5, 15, 4}));

    domain.setValue("pomodoroWorkMinutes", 200.0); // another writer, beyond the setter's range
    // The count is limited to 2 to 8 and loses its fraction: 3.9 gives 3, -2.5 gives 2 and 1e300
    // gives 8. Clamping has to come before the conversion to an integer, because converting a
    // double that does not fit is undefined behaviour. NaN and the string "3" give the default, 4.
    const std::vector<std::pair<PreferenceValue, std::int64_t>> storedAndBlocks{
        {3.9, 3},
        {-2.5, 2},
        {std::int64_t{6}, 6},
        {std::numeric_limits<double>::infinity(), 8},
        {std::numeric_limits<double>::quiet_NaN(), 4},
        {1e300, 8},
        {"3", 4},
    };
    for (const auto& [stored, blocks] : storedAndBlocks) {
        domain.setValue("pomodoroBlocksPerSet", stored);
        // The 200 work minutes stored above stay in place for each row and read as 120, the upper
        // bound.
        EXPECT_EQ(store.pomodoroConfig(), (PomodoroConfig{120, 5, 15, blocks}));
    }
}

TEST_F(SettingsDerivedViews, NotchGuardsFollowTheirSettings) {
    const NotchStateGuards defaults{.expandOnHover = false,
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
                                    .lockWhileTyping = false};
    EXPECT_EQ(store.notchGuards(), defaults);

    // Pairs each key with the field it should drive. There is no row for isTyping, so it is
    // expected to stay false throughout.
    const std::vector<std::pair<const char*, bool NotchStateGuards::*>> keys{
        {"expandOnHover", &NotchStateGuards::expandOnHover},
        {"alwaysOpenOnHover", &NotchStateGuards::alwaysOpenOnHover},
        {"preventCloseOnMouseLeave", &NotchStateGuards::preventCloseOnMouseLeave},
        {"swipeToToggleOpen", &NotchStateGuards::swipeToToggleOpen},
        {"swipeToDismissActivity", &NotchStateGuards::swipeToDismissActivity},
        {"swipeToCycleActivity", &NotchStateGuards::swipeToCycleActivity},
        {"swipeToSkipMedia", &NotchStateGuards::swipeToSkipMedia},
        {"interactiveActivities", &NotchStateGuards::interactiveActivities},
        {"quickPeekEnabled", &NotchStateGuards::quickPeekEnabled},
        {"demoMode", &NotchStateGuards::demoMode},
        {"lockWhileTyping", &NotchStateGuards::lockWhileTyping},
    };
    for (const auto& [key, field] : keys) {
        // A fresh domain for each key leaves exactly one setting away from its default. Comparing
        // the whole struct then shows a key that drives the wrong field or more than one.
        InMemoryPreferencesDomain flipped;
        flipped.setValue(key, !(defaults.*field));
        NotchStateGuards expected = defaults;
        expected.*field = !(defaults.*field);
        EXPECT_EQ(SettingsStore(flipped).notchGuards(), expected) << key;
    }
}

TEST_F(SettingsDerivedViews, SetWidgetEditsTheEnabledSetStartingFromTheDefaults) {
    store.setWidget(W::calendar, true);
    EXPECT_EQ(domain.value("enabledWidgets"),
              (PreferenceArray{"calendar", "media", "pomodoro", "todos", "weather"}));
    store.setWidget(W::media, false);
    // Removing a widget that is already gone leaves the set as it is but still counts as a write,
    // hence revision 3 below.
    store.setWidget(W::media, false);
    EXPECT_EQ(domain.value("enabledWidgets"), (PreferenceArray{"calendar", "pomodoro", "todos", "weather"}));
    EXPECT_EQ(store.revision(), 3);
}

TEST_F(SettingsDerivedViews, SetCellsKeepsTheEntriesBesideOneTooLargeToRead) {
    // 2 to the power 40 does not fit a 32-bit int. The read skips that entry alone and keeps
    // media, instead of rejecting the whole map.
    domain.setValue("widgetCells", PreferenceMap{{"notes", std::int64_t{1} << 40}, {"media", 6}});
    EXPECT_EQ(store.widgetCells(), (WidgetCells{{W::media, 6}}));
    // The write starts from the map as it was read, so the unreadable notes entry disappears from
    // the domain while media stays.
    store.setCells(4, W::todos);
    EXPECT_EQ(domain.value("widgetCells"), PreferenceValue(PreferenceMap{{"media", 6}, {"todos", 4}}));
}

TEST_F(SettingsDerivedViews, SetCellsClampsTheOneEntryAndKeepsTheOthersAsStored) {
    domain.setValue("widgetCells", PreferenceMap{{"notes", 20}, {"clock", 3}});
    const std::vector<std::tuple<int, W, const char*, int>> cases{{2, W::media, "media", 4},
                                                                  {12, W::weather, "weather", 8},
                                                                  {-5, W::timer, "timer", 2},
                                                                  {6, W::todos, "todos", 6}};
    for (const auto& [cells, id, key, width] : cases) {
        store.setCells(cells, id);
        const std::optional<PreferenceValue> stored = domain.value("widgetCells");
        // The pointer leads into the value held by stored, so stored has to stay alive while map
        // is used. The assertion ends the test before a null pointer is followed.
        const PreferenceMap* map = stored ? stored->get<PreferenceMap>() : nullptr;
        ASSERT_TRUE(map);
        EXPECT_EQ(map->at(key), PreferenceValue(width)) << key;
        EXPECT_EQ(map->at("notes"), PreferenceValue(20)); // out of range, but not this call's business
    }
    // The clock entry does not name a widget the store reads, so it is absent here, while notes
    // keeps its 20.
    EXPECT_EQ(store.widgetCells(),
              (WidgetCells{{W::media, 4}, {W::todos, 6}, {W::timer, 2}, {W::notes, 20}, {W::weather, 8}}));
    EXPECT_EQ(store.revision(), 4);
}

} // namespace settings_derived_views_test
