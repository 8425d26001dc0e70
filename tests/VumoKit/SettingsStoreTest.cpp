#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace vumo::kit;

namespace {

// What each setting is documented to be: its key, default and setter range, in declaration order.
// Written out independently of the store's own table so that a wrong key, default or range shows.
struct Documented {
    const char* key;
    PreferenceValue fallback;
    std::optional<Clamped> range = std::nullopt;
};

const std::vector<Documented>& documentedSettings() {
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
    };
    return rows;
}

// One setting of the store driven through its own accessors, with values in their stored form.
struct Probe {
    std::string key;
    std::vector<std::string> cases; // raw values, for enumerations
    std::function<PreferenceValue(const SettingsStore&)> get;
    std::function<void(SettingsStore&, const PreferenceValue&)> set;
    std::function<void(SettingsStore&)> updateUnchanged;
};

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
        return *value.get<std::string>();
    } else {
        return SettingCodec<T>::decode(value).value();
    }
}

const std::vector<Probe>& probes() {
#define VUMO_PROBE(name, Name, Type, fallback, rule)                                                         \
    Probe{#name, casesOf<Type>(),                                                                            \
          [](const SettingsStore& s) { return SettingCodec<Type>::encode(s.name()); },                       \
          [](SettingsStore& s, const PreferenceValue& v) { s.set##Name(given<Type>(v)); },                   \
          [](SettingsStore& s) { s.update##Name([](Type&) {}); }},
    static const std::vector<Probe> all{VUMO_SETTINGS_TABLE(VUMO_PROBE)};
#undef VUMO_PROBE
    return all;
}

// A raw value with the letter case of its first letter flipped.
std::string flippedCase(std::string raw) {
    raw[0] = std::isupper(static_cast<unsigned char>(raw[0])) ? static_cast<char>(std::tolower(raw[0]))
                                                              : static_cast<char>(std::toupper(raw[0]));
    return raw;
}

// Stored values no setting of the given default's kind may accept.
std::vector<PreferenceValue> unusableFor(const Documented& row, const Probe& probe) {
    const PreferenceArray array{PreferenceValue("x")};
    if (row.fallback.get<bool>()) {
        return {"true", 1, 1.0, array};
    }
    if (row.fallback.get<double>()) {
        return {"12", true, array, PreferenceMap{}, Date::fromSecondsSince1970(0)};
    }
    if (!probe.cases.empty()) {
        std::vector<PreferenceValue> bad{"", 1, true, array};
        for (const std::string& raw : probe.cases) {
            bad.emplace_back(flippedCase(raw));
            bad.emplace_back(raw + " ");
        }
        return bad;
    }
    return {"", 5, false, array};
}

class SettingsStoreTable : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(probes().size(), documentedSettings().size()); }

    // Runs `check` for every setting on a fresh domain and store.
    template <typename Check>
    void forEachSetting(Check check) {
        for (std::size_t i = 0; i < probes().size(); ++i) {
            const Documented& row = documentedSettings()[i];
            const Probe& probe = probes()[i];
            SCOPED_TRACE(row.key);
            InMemoryPreferencesDomain domain;
            SettingsStore store(domain);
            check(row, probe, domain, store);
        }
    }
};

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
    EXPECT_EQ(domain.entries(), (PreferenceMap{{"settingsSchemaVersion", 1}}));
    EXPECT_EQ(store.revision(), 0);
}

TEST_F(SettingsStoreTable, StoredValuesReadBackAsStoredAndUnclamped) {
    forEachSetting([](const Documented& row, const Probe& probe, InMemoryPreferencesDomain& domain,
                      SettingsStore& store) {
        std::vector<std::pair<PreferenceValue, PreferenceValue>> storedAndRead;
        if (const bool* b = row.fallback.get<bool>()) {
            storedAndRead = {{!*b, !*b}};
        } else if (row.range) {
            // A hand-written integer counts as a number too.
            storedAndRead = {{row.range->hi + 100.5, row.range->hi + 100.5},
                             {row.range->lo - 100.0, row.range->lo - 100.0},
                             {std::int64_t{3}, 3.0}};
        } else if (!probe.cases.empty()) {
            for (const std::string& raw : probe.cases) {
                storedAndRead.emplace_back(raw, raw);
            }
        } else {
            storedAndRead = {{"custom text", "custom text"}};
        }
        for (const auto& [stored, read] : storedAndRead) {
            domain.setValue(row.key, stored);
            EXPECT_EQ(probe.get(store), read);
        }
    });
}

TEST_F(SettingsStoreTable, UnusableStoredValuesReadAsTheDefaultAndStayInTheDomain) {
    forEachSetting([](const Documented& row, const Probe& probe, InMemoryPreferencesDomain& domain,
                      SettingsStore& store) {
        for (const PreferenceValue& bad : unusableFor(row, probe)) {
            domain.setValue(row.key, bad);
            EXPECT_EQ(probe.get(store), row.fallback);
            EXPECT_EQ(domain.value(row.key), bad);
        }
    });
}

TEST_F(SettingsStoreTable, SettersClampNumbersAndStoreEachKindAsItself) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    forEachSetting([&](const Documented& row, const Probe& probe, InMemoryPreferencesDomain& domain,
                       SettingsStore& store) {
        std::vector<std::pair<PreferenceValue, PreferenceValue>> givenAndStored;
        if (const bool* b = row.fallback.get<bool>()) {
            givenAndStored = {{!*b, !*b}, {*b, *b}};
        } else if (row.range) {
            const auto [lo, hi] = *row.range;
            const double mid = (lo + hi) / 2;
            givenAndStored = {{lo - 1, lo}, {hi + 1, hi}, {std::nan(""), lo}, {inf, hi},
                              {-inf, lo},   {mid, mid},   {lo, lo},           {hi, hi}};
        } else if (!probe.cases.empty()) {
            for (const std::string& raw : probe.cases) {
                givenAndStored.emplace_back(raw, raw);
            }
        } else {
            givenAndStored = {{"custom text", "custom text"}, {"", ""}};
        }
        for (const auto& [value, stored] : givenAndStored) {
            probe.set(store, value);
            EXPECT_EQ(domain.value(row.key), stored);
        }
    });
}

TEST_F(SettingsStoreTable, EveryWriteAndUpdateBumpsTheRevisionOnceEvenWithoutAChange) {
    forEachSetting([](const Documented& row, const Probe& probe, InMemoryPreferencesDomain& domain,
                      SettingsStore& store) {
        std::vector<std::int64_t> notices;
        std::optional<PreferenceValue> seenDuringNotice;
        auto sub = store.observeRevision([&](std::int64_t revision) {
            notices.push_back(revision);
            seenDuringNotice = domain.value(row.key);
        });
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
    store.updateHandlerWidth([](double& width) { width += 1000; });
    EXPECT_EQ(domain.value("handlerWidth"), PreferenceValue(400.0));
    domain.setValue("demoMode", "yes");
    store.updateDemoMode([](bool& on) { on = !on; });
    EXPECT_TRUE(store.demoMode());
    EXPECT_EQ(store.revision(), 2);
}

TEST(SettingsStore, SchemaVersionIsStampedOnlyWhenMissingOrUnusable) {
    const std::vector<std::pair<std::optional<PreferenceValue>, PreferenceValue>> storedAndAfter{
        {std::nullopt, 1}, {0, 1}, {-3, 1}, {"1", 1}, {1.0, 1}, {1, 1}, {7, 7}};
    for (const auto& [stored, after] : storedAndAfter) {
        InMemoryPreferencesDomain domain;
        if (stored) {
            domain.setValue("settingsSchemaVersion", *stored);
        }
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
    sub.reset();
    store.setShowOn(ScreenPolicy::primaryOnly);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(store.showOn(), ScreenPolicy::primaryOnly);
}

} // namespace
