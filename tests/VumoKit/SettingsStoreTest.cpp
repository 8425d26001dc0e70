/*
 * Checks the generated accessors of the settings store against a table written out by hand, then a
 * few rules of the store itself. The settings macro is expanded into probes, which drive one
 * setting each through its getter, setter and updater with values in stored form. Probes and
 * documented rows are matched by index, so both lists must have the same length and order; the
 * fixture checks the length and one test checks the keys. The table tests choose their inputs by
 * the probe's kind and run each setting on a fresh domain and store. The remaining tests cover
 * updates, the schema version stamp and the end of a subscription.
 */
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <optional>

using namespace vumo::kit;

namespace {

// What each setting is documented to be: its key, default and setter range, in declaration order.
// Written out independently of the store's own table so that a wrong key, default or range shows.
struct Documented {
    const char* key;
    // Held in stored form, so the type of the literal matters: a numeric setting is written as
    // 12.0 to hold a double, not an integer.
    PreferenceValue fallback;
    // A numeric row without a range is expected to read and store its values unclamped.
    std::optional<Clamped> range = std::nullopt;
    // Stored values and what they read as, where that is not simply the value itself (collections,
    // settings that accept only some cases). For collections the setter, given the first of a pair,
    // stores the second.
    std::vector<std::pair<PreferenceValue, PreferenceValue>> samples = {};
};

// A setting added to the store's table needs a row at the same position here. Leaving it out makes
// the sizes differ, and putting it elsewhere makes the tests compare a setting with its
// neighbour's row.
const std::vector<Documented>& documentedSettings() {
    // The samples show how collections differ. A list drops unknown names but keeps order and
    // repeats: rename, Zip, rename, copy_paths gives rename, rename, since Zip differs in case
    // from zip. A set also sorts and removes repeats: B, A, B gives A, B. The cell map drops the
    // unknown clock but leaves widths such as 12 and -5 unclamped.
    static const std::vector<Documented> rows{
        {"launchAtLogin", false},
        {"showOn", "allScreens"},
        {"contrastOutline", true},
        {"progressiveBlur", true},
        {"hapticFeedback", true},
        {"expandOnHover", false},
        {"alwaysOpenOnHover", false},
        {"preventCloseOnMouseLeave", true},
        {"lockWhileTyping", false},
        {"contentPadding", 12.0, clamped(0, 24)},
        {"demoMode", false},
        {"notchWidthAdjust", 0.0, clamped(-20, 20)},
        {"notchHeightAdjust", 0.0, clamped(-20, 20)},
        {"handlerEnabled", true},
        {"handlerWidth", 184.0, clamped(80, 400)},
        {"handlerHeight", 8.0, clamped(2, 24)},
        {"gesturesWhileHovering", true},
        {"naturalMovement", false},
        {"swipeToToggleOpen", true},
        {"swipeToCycleActivity", true},
        {"swipeToDismissActivity", true},
        {"swipeToSkipMedia", true},
        {"invertMediaGestures", false},
        {"activitiesEnabled", true},
        {"inactivityTimeout", 10.0, clamped(2, 60)},
        {"interactiveActivities", true},
        {"suppressSystemHUD", false},
        {"quickPeekEnabled", true},
        {"soundEnabled", true},
        {"soundDuration", 1.5, clamped(0.5, 10)},
        {"soundBarStyle", "white"},
        {"soundSpeed", "fast"},
        {"soundShowPercentage", false},
        {"soundHideLabel", false},
        {"displayEnabled", true},
        {"displayDuration", 1.5, clamped(0.5, 10)},
        {"displayBarStyle", "glow"},
        {"displaySpeed", "fast"},
        {"displayShowPercentage", false},
        {"batteryEnabled", true},
        {"batteryDuration", 5.0, clamped(1, 15)},
        {"batteryNotifyLowPowerMode", true},
        {"batteryWarnLow", true},
        {"batteryLowThreshold", 20.0, clamped(5, 50)},
        {"batteryHidePercentage", false},
        {"connectivityEnabled", true},
        {"connectivityDuration", 5.0, clamped(1, 15)},
        {"connectivityWarnLow", true},
        {"connectivityLowThreshold", 20.0, clamped(5, 50)},
        {"focusEnabled", true},
        {"focusDuration", 5.0, clamped(1, 15)},
        {"focusReplaceWaveform", false},
        {"focusHideLabel", false},
        {"nowPlayingEnabled", true},
        {"nowPlayingIdleDuration", 3.0, clamped(1, 30)},
        {"mediaWidgetStyle", "stacked"},
        {"nowPlayingBarStyle", "monochrome"},
        {"nowPlayingDisableArtworkFlip", false},
        {"nowPlayingHideWhileSourceActive", false},
        {"nowPlayingPeekOnChange", true},
        {"trayMoveOnDrop", false},
        {"trayMaxItems", 50.0, clamped(5, 200)},
        {"trayCopyByDefault", true},
        {"mirroredActivitiesEnabled", false},
        {"mirroredActivityDuration", 4.0, clamped(1, 30)},
        {"keepAwakeDuration", "indefinite"},
        {"lockSoundsEnabled", false},
        {"showLockActivity", true},
        {"buddyEnabled", false},
        {"buddyCharacter", "spider"},
        {"buddySide", "right"},
        {"buddyEmoji", "\xF0\x9F\x95\xB7\xEF\xB8\x8F"}, // the spider and the emoji presentation selector
        {"remindersEnabled", false},
        {"remindersPauseInFocus", true},
        {"awayAfterMinutes", 5.0, clamped(1, 60)},
        {"pomodoroWorkMinutes", 25.0, clamped(5, 120)},
        {"pomodoroShortBreakMinutes", 5.0, clamped(1, 60)},
        {"pomodoroLongBreakMinutes", 15.0, clamped(1, 90)},
        {"pomodoroBlocksPerSet", 4.0, clamped(2, 8)},
        {"clipboardEnabled", true},
        {"clipboardMaxItems", 40.0, clamped(5, 200)},
        {"clipboardPersists", false},
        {"pipelinesEnabled", true},
        {"documentPDFTarget",
         "docx",
         std::nullopt,
         {{"rtf", "rtf"},
          {"txt", "txt"},
          {"docx", "docx"},
          {"pdf", "docx"},
          {"html", "docx"},
          {"rtfd", "docx"}}},
        {"documentTextTarget",
         "pdf",
         std::nullopt,
         {{"docx", "docx"}, {"rtf", "rtf"}, {"pdf", "pdf"}, {"txt", "pdf"}, {"odt", "pdf"}}},
        {"pipelineOrder",
         PreferenceArray{},
         std::nullopt,
         {{PreferenceArray{"zip", "rename"}, PreferenceArray{"zip", "rename"}},
          {PreferenceArray{"rename", "Zip", "rename", "copy_paths"}, PreferenceArray{"rename", "rename"}},
          {PreferenceArray{}, PreferenceArray{}}}},
        {"visibleCalendars",
         PreferenceArray{},
         std::nullopt,
         {{PreferenceArray{"B", "A", "B"}, PreferenceArray{"A", "B"}},
          {PreferenceArray{}, PreferenceArray{}}}},
        {"calendarDaysBehind", 7.0, clamped(0, 30)},
        {"calendarDaysAhead", 7.0, clamped(1, 30)},
        {"showPastEventsToday", false},
        {"showAllDayEvents", false},
        {"showMultiDayEvents", false},
        {"calendarLeadMinutes", 5.0, clamped(0, 60)},
        {"dismissAtEventEnd", true},
        {"detectMeetingLinks", true},
        {"weatherServiceURL", "https://api.open-meteo.com/v1/forecast"},
        {"geocodingServiceURL", "https://nominatim.openstreetmap.org/reverse"},
        {"weatherAttributionURL", "https://open-meteo.com/en/licence"},
        {"locationAuthorization", "notDetermined"},
        {"widgetOrder",
         PreferenceArray{"media", "todos", "pomodoro", "weather"},
         std::nullopt,
         {{PreferenceArray{"weather", "clock", "media", "weather"},
           PreferenceArray{"weather", "media", "weather"}},
          {PreferenceArray{}, PreferenceArray{}}}},
        {"enabledWidgets",
         PreferenceArray{"media", "pomodoro", "todos", "weather"},
         std::nullopt,
         {{PreferenceArray{"weather", "calendar", "media", "Notes"},
           PreferenceArray{"calendar", "media", "weather"}},
          {PreferenceArray{}, PreferenceArray{}}}},
        {"widgetCells",
         PreferenceMap{},
         std::nullopt,
         {{PreferenceMap{{"media", 6}, {"clock", 3}}, PreferenceMap{{"media", 6}}},
          {PreferenceMap{{"weather", 12}, {"timer", -5}}, PreferenceMap{{"weather", 12}, {"timer", -5}}}}},
        {"syncEnabled", true},
        {"cloudDatabaseURL", ""},
        {"updateFeedURL", defaultUpdateFeedURL},
        {"updatePublicKey", defaultUpdatePublicKey},
        {"automaticallyChecksForUpdates", true},
    };
    return rows;
}

// The kinds of setting the table tests know how to feed. Lists, sets and maps follow rules of
// their own: their rows give samples of what they read back and store.
enum class Kind { boolean, number, choice, text, collection };

// Chosen at compile time from the accessor's type. A type that matches none of the earlier
// branches counts as a collection, so a new scalar type needs a branch of its own here, or it
// would be fed arrays and maps and be expected to bring samples.
template <typename T>
constexpr Kind kindOf() {
    if constexpr (std::is_same_v<T, bool>) {
        return Kind::boolean;
    } else if constexpr (std::is_same_v<T, double>) {
        return Kind::number;
    } else if constexpr (RawEnum<T>) {
        return Kind::choice;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Kind::text;
    } else {
        return Kind::collection;
    }
}

// One setting of the store driven through its own accessors, with values in their stored form.
struct Probe {
    std::string key;
    Kind kind;
    std::vector<std::string> cases; // raw values, for enumerations
    // Encodes the typed result again, so that settings of different types can be compared with the
    // table as one value type.
    std::function<PreferenceValue(const SettingsStore&)> get;
    std::function<void(SettingsStore&, const PreferenceValue&)> set;
    // Runs the updater with an edit that changes nothing, which shows whether an update without a
    // change still counts as a write.
    std::function<void(SettingsStore&)> updateUnchanged;
};

// Gives an empty list for types that are not enumerations, so the probe macro can call it for each
// setting. The constexpr branch keeps allCases from being instantiated for those types.
template <typename T>
std::vector<std::string> casesOf() {
    std::vector<std::string> raw;
    if constexpr (RawEnum<T>) {
        for (T value : allCases<T>()) {
            raw.emplace_back(rawValue(value));
        }
    }
    return raw;
}

// The argument for a setter, given in stored form; texts pass unchecked so that "" can be given.
template <typename T>
T given(const PreferenceValue& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        // Decoding would refuse the empty string, as a read does, and the setter could then not be
        // tested with it. The value must hold a string, because the pointer is followed without a
        // check.
        return *value.get<std::string>();
    } else {
        // The value must be one the codec accepts. For collections, decoding already drops unknown
        // names, so the setter receives only what the type can express.
        return SettingCodec<T>::decode(value).value();
    }
}

const std::vector<Probe>& probes() {
// Builds one probe from a row of the settings table. The key is the accessor's name turned into a
// string, so getter and key cannot drift apart here. The row's fallback and rule are left unused
// on purpose: expected values come from documentedSettings, otherwise the store's table would be
// checked against itself.
#define VUMO_PROBE(name, Name, Type, fallback, rule)                                                         \
    Probe{#name,                                                                                             \
          kindOf<Type>(),                                                                                    \
          casesOf<Type>(),                                                                                   \
          [](const SettingsStore& s) { return SettingCodec<Type>::encode(s.name()); },                       \
          [](SettingsStore& s, const PreferenceValue& v) { s.set##Name(given<Type>(v)); },                   \
          [](SettingsStore& s) { s.update##Name([](Type&) {}); }},
    // The table expands in declaration order, which gives each probe the index of its documented
    // row. Each expansion ends in a comma, so the rows form one initializer list.
    static const std::vector<Probe> all{VUMO_SETTINGS_TABLE(VUMO_PROBE)};
#undef VUMO_PROBE
    return all;
}

// A raw value with the letter case of its first letter flipped.
std::string flippedCase(std::string raw) {
    // The string must begin with a letter. Any other first character comes back unchanged, and the
    // caller would then list a valid raw value as unusable.
    raw[0] = std::isupper(static_cast<unsigned char>(raw[0])) ? static_cast<char>(std::tolower(raw[0]))
                                                              : static_cast<char>(std::toupper(raw[0]));
    return raw;
}

// Stored values that a setting of the probe's kind must not accept.
std::vector<PreferenceValue> unusableFor(const Probe& probe) {
    // Wrong for the scalar kinds only. The collection branch leaves it out, because a list of
    // strings such as the visible calendars would accept it.
    const PreferenceArray array{PreferenceValue("x")};
    switch (probe.kind) {
    case Kind::boolean:
        // Neither the word "true" nor a 1 of either numeric type stands in for a boolean.
        return {"true", 1, 1.0, array};
    case Kind::number:
        // Integers are missing here because a numeric setting accepts them and reads them as
        // doubles.
        return {"12", true, array, PreferenceMap{}, Date::fromSecondsSince1970(0)};
    case Kind::choice: {
        std::vector<PreferenceValue> bad{"", 1, true, array};
        // Raw values must match exactly. For "white" this adds "White" and "white " with a
        // trailing space, so a lookup that ignores case or trims its input would fail.
        for (const std::string& raw : probe.cases) {
            bad.emplace_back(flippedCase(raw));
            bad.emplace_back(raw + " ");
        }
        return bad;
    }
    case Kind::text:
        // An empty string counts as no text at all, so it reads as the default even though its
        // type is right.
        return {"", 5, false, array};
    case Kind::collection:
        // Another kind of value, an array with one element that is not a string, or a map with one
        // value that is not an integer: each rejects the whole collection.
        return {"media",
                6,
                true,
                PreferenceArray{"media", 3},
                PreferenceArray{3.0},
                PreferenceArray{PreferenceArray{"media"}},
                PreferenceMap{{"media", 6}, {"todos", "wide"}},
                PreferenceMap{{"media", 6.0}},
                PreferenceMap{{"media", true}}};
    }
    // The switch returns for each enumerator; this return covers the path that the language still
    // allows past it.
    return {};
}

class SettingsStoreTable : public ::testing::Test {
protected:
    // The tests index both lists with one counter, so a shorter table would be read past its end.
    // A fatal failure in SetUp keeps the test body from running.
    void SetUp() override { ASSERT_EQ(probes().size(), documentedSettings().size()); }

    // Runs `check` for every setting on a fresh domain and store.
    template <typename Check>
    void forEachSetting(Check check) {
        for (std::size_t i = 0; i < probes().size(); ++i) {
            const Documented& row = documentedSettings()[i];
            const Probe& probe = probes()[i];
            // Adds the key to failure messages raised inside the check, which would otherwise not
            // tell which setting failed.
            SCOPED_TRACE(row.key);
            // A new pair for each setting keeps stored values from leaking into the next one and
            // lets revisions start from 0.
            InMemoryPreferencesDomain domain;
            SettingsStore store(domain);
            check(row, probe, domain, store);
        }
    }
};

// The fixture compares only the lengths. Two swapped rows would pass that, and the other table
// tests would then judge a setting by the wrong row.
TEST_F(SettingsStoreTable, KeysFollowTheDocumentedOrder) {
    for (std::size_t i = 0; i < probes().size(); ++i) {
        EXPECT_EQ(probes()[i].key, documentedSettings()[i].key);
    }
}

TEST_F(SettingsStoreTable, FreshStoreReadsEveryDefaultAndStoresOnlyTheSchemaVersion) {
    InMemoryPreferencesDomain domain;
    SettingsStore store(domain);
    for (std::size_t i = 0; i < probes().size(); ++i) {
        EXPECT_EQ(probes()[i].get(store), documentedSettings()[i].fallback) << probes()[i].key;
    }
    // Checked after all the getters have run, so it also shows that reading a default does not
    // write it to the domain.
    EXPECT_EQ(domain.entries(), (PreferenceMap{{"settingsSchemaVersion", 1}}));
    // The version stamp made during construction is not counted as a revision.
    EXPECT_EQ(store.revision(), 0);
}

TEST_F(SettingsStoreTable, StoredValuesReadBackAndNumbersReadIntoTheSettersRange) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    forEachSetting([&](const Documented& row, const Probe& probe, InMemoryPreferencesDomain& domain,
                       SettingsStore& store) {
        std::vector<std::pair<PreferenceValue, PreferenceValue>> storedAndRead;
        if (probe.kind == Kind::boolean) {
            // Only the opposite of the default is stored, since reading the default back would
            // also succeed if the key were ignored.
            const bool b = row.fallback == PreferenceValue(true);
            storedAndRead = {{!b, !b}};
        } else if (probe.kind == Kind::number && !row.range) {
            storedAndRead = {{-1e300, -1e300}, {3, 3.0}};
        } else if (probe.kind == Kind::number) {
            // Written by hand or by another program: beyond the range reads as the nearest bound, not
            // a number as the default; a hand-written integer counts as a number too.
            const auto [lo, hi] = *row.range;
            const double mid = (lo + hi) / 2;
            // Rounds the lower bound up so that the integer lies within the range. For
            // soundDuration, with 0.5 to 10, this gives 1, where cutting off the fraction would
            // give 0 and read as 0.5.
            const double whole = std::ceil(lo);
            // With the range 0.5 to 10, the middle 5.25 reads as itself, 110.5 as 10 and -99.5 as
            // 0.5. An infinity goes to the bound on its side.
            storedAndRead = {{mid, mid},
                             {lo, lo},
                             {hi, hi},
                             {static_cast<std::int64_t>(whole), whole},
                             {hi + 100.5, hi},
                             {lo - 100.0, lo},
                             {1e308, hi},
                             {-1e9, lo},
                             {std::int64_t{1} << 40, hi},
                             {inf, hi},
                             {-inf, lo},
                             {std::numeric_limits<double>::quiet_NaN(), row.fallback}};
        } else if (!row.samples.empty()) {
            // Has to come before the choice branch: some enumerations accept only part of their
            // cases, and that branch expects each case to read as itself. Collections get their
            // inputs only from here, so a collection row without samples would leave the loop
            // below with nothing to check.
            storedAndRead = row.samples;
        } else if (probe.kind == Kind::choice) {
            for (const std::string& raw : probe.cases) {
                storedAndRead.emplace_back(raw, raw);
            }
        } else if (probe.kind == Kind::text) {
            storedAndRead = {{"custom text", "custom text"}};
        }
        for (const auto& [stored, read] : storedAndRead) {
            // Written behind the store's back and read straight afterwards, so a getter that kept
            // an earlier result would fail at the second pair.
            domain.setValue(row.key, stored);
            EXPECT_EQ(probe.get(store), read);
        }
    });
}

TEST_F(SettingsStoreTable, UnusableStoredValuesReadAsTheDefaultAndStayInTheDomain) {
    forEachSetting([](const Documented& row, const Probe& probe, InMemoryPreferencesDomain& domain,
                      SettingsStore& store) {
        for (const PreferenceValue& bad : unusableFor(probe)) {
            domain.setValue(row.key, bad);
            EXPECT_EQ(probe.get(store), row.fallback);
            // A read must not repair or delete what it cannot use, so the value another writer
            // left is still there afterwards.
            EXPECT_EQ(domain.value(row.key), bad);
        }
    });
}

TEST_F(SettingsStoreTable, SettersClampNumbersAndStoreEachKindAsItself) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    forEachSetting([&](const Documented& row, const Probe& probe, InMemoryPreferencesDomain& domain,
                       SettingsStore& store) {
        std::vector<std::pair<PreferenceValue, PreferenceValue>> givenAndStored;
        if (probe.kind == Kind::boolean) {
            const bool b = row.fallback == PreferenceValue(true);
            // The opposite goes first, so storing the default afterwards has to replace a
            // different value. A setter that skipped defaults would leave the old one behind.
            givenAndStored = {{!b, !b}, {b, b}};
        } else if (probe.kind == Kind::number && row.range) {
            const auto [lo, hi] = *row.range;
            const double mid = (lo + hi) / 2;
            // For 0.5 to 10, the setter is given -0.5 and stores 0.5, then 11 and stores 10. NaN
            // becomes the lower bound here, while a stored NaN reads as the default.
            givenAndStored = {{lo - 1, lo}, {hi + 1, hi}, {std::nan(""), lo}, {inf, hi},
                              {-inf, lo},   {mid, mid},   {lo, lo},           {hi, hi}};
        } else if (probe.kind == Kind::number) {
            givenAndStored = {{-1e300, -1e300}, {1e300, 1e300}};
        } else if (probe.kind == Kind::choice) {
            for (const std::string& raw : probe.cases) {
                // A case is stored as given, even for a setting whose samples say that some values
                // read as something else. That restriction applies on reading.
                givenAndStored.emplace_back(raw, raw);
            }
        } else if (probe.kind == Kind::collection) {
            givenAndStored = row.samples;
        } else if (probe.kind == Kind::text) {
            // The setter keeps the empty string, although a later read gives the default for it.
            givenAndStored = {{"custom text", "custom text"}, {"", ""}};
        }
        for (const auto& [value, stored] : givenAndStored) {
            probe.set(store, value);
            // Looks at the domain and not at the getter, because the getter clamps as well and
            // would hide a setter that stored a raw value.
            EXPECT_EQ(domain.value(row.key), stored);
        }
    });
}

TEST_F(SettingsStoreTable, EveryWriteAndUpdateBumpsTheRevisionOnceEvenWithoutAChange) {
    forEachSetting([](const Documented& row, const Probe& probe, InMemoryPreferencesDomain& domain,
                      SettingsStore& store) {
        std::vector<std::int64_t> notices;
        std::optional<PreferenceValue> seenDuringNotice;
        // The subscription is kept in a variable because notices end with it. It is declared after
        // the locals its callback captures by reference, so it is destroyed before them.
        auto sub = store.observeRevision([&](std::int64_t revision) {
            notices.push_back(revision);
            // Reads the domain from inside the callback, which shows that the value is already
            // stored when observers are told. With the order reversed, the first notice would find
            // no entry.
            seenDuringNotice = domain.value(row.key);
        });
        // The first call fills an empty key, the second stores the same value again and the third
        // is an edit that changes nothing. Each gives one notice, so the revisions seen are 1, 2
        // and 3.
        probe.set(store, row.fallback);
        probe.set(store, row.fallback);
        probe.updateUnchanged(store);
        EXPECT_EQ(notices, (std::vector<std::int64_t>{1, 2, 3}));
        EXPECT_EQ(seenDuringNotice, row.fallback);
    });
}

TEST(SettingsStore, UpdateReadsEditsAndWritesBackThroughTheClamp) {
    InMemoryPreferencesDomain domain;
    SettingsStore store(domain);
    // The edit starts from the default 184 and leaves 1184, which is stored as the upper bound,
    // 400.
    store.updateHandlerWidth([](double& width) { width += 1000; });
    EXPECT_EQ(domain.value("handlerWidth"), PreferenceValue(400.0));
    domain.setValue("demoMode", "yes");
    // The unusable "yes" reads as the default, false, so the edit receives false and stores true
    // over the string.
    store.updateDemoMode([](bool& on) { on = !on; });
    EXPECT_TRUE(store.demoMode());
    // Two updates give revision 2; the direct write to the domain in between is not counted.
    EXPECT_EQ(store.revision(), 2);
}

TEST(SettingsStore, SchemaVersionIsStampedOnlyWhenMissingOrUnusable) {
    // Only a positive integer counts as a version. Missing, 0, -3, the string "1" and the double
    // 1.0 are replaced by 1, while a higher version such as 7 is kept and not lowered.
    const std::vector<std::pair<std::optional<PreferenceValue>, PreferenceValue>> storedAndAfter{
        {std::nullopt, 1}, {0, 1}, {-3, 1}, {"1", 1}, {1.0, 1}, {1, 1}, {7, 7}};
    for (const auto& [stored, after] : storedAndAfter) {
        InMemoryPreferencesDomain domain;
        if (stored) {
            // The value has to be in place before the store is constructed, because the
            // constructor does the stamping.
            domain.setValue("settingsSchemaVersion", *stored);
        }
        // A second key shows that stamping leaves the other entries alone.
        domain.setValue("showOn", "primaryOnly");
        SettingsStore store(domain);
        EXPECT_EQ(domain.entries(),
                  (PreferenceMap{{"settingsSchemaVersion", after}, {"showOn", "primaryOnly"}}));
        EXPECT_EQ(store.revision(), 0);
    }
}

TEST(SettingsStore, RevisionObserversStopWithTheirSubscription) {
    InMemoryPreferencesDomain domain;
    SettingsStore store(domain);
    int notices = 0;
    auto sub = store.observeRevision([&](std::int64_t) { ++notices; });
    store.setShowOn(ScreenPolicy::notchedOnly);
    // Ends the subscription while the store lives on. The next write still takes effect but must
    // not reach the callback, so the count stays at 1.
    sub.reset();
    store.setShowOn(ScreenPolicy::primaryOnly);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(store.showOn(), ScreenPolicy::primaryOnly);
}

} // namespace
