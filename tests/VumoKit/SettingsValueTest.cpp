/*
 * Pins down how settings enumerations and collections turn into stored preference values and back.
 * The first two tests take enumerations through allCases, rawValue and fromRawValue, whose raw
 * texts the codec tests then use as list elements and map keys. Decoding has two grades of
 * failure: a wrong type rejects the complete value, while an unknown case or key costs just its
 * own entry.
 */
#include "VumoKit/settings/BarStyle.h"
#include "VumoKit/settings/HUDSpeed.h"
#include "VumoKit/settings/KeepAwakeDurationSetting.h"
#include "VumoKit/settings/MediaBarStyle.h"
#include "VumoKit/settings/MediaWidgetStyle.h"
#include "VumoKit/settings/ScreenPolicy.h"
#include "VumoKit/settings/SettingCodec.h"

#include <gtest/gtest.h>

using namespace vumo::kit;

namespace {

// Collects the raw values in allCases order and checks on the way that each one parses back to its
// case, so a table with a duplicated raw value fails here as well as in the caller's comparison.
template <typename E>
std::vector<std::string> rawValues() {
    std::vector<std::string> raw;
    for (E value : allCases<E>()) {
        raw.emplace_back(rawValue(value));
        EXPECT_EQ(fromRawValue<E>(raw.back()), value);
    }
    return raw;
}

using Raw = std::vector<std::string>;

// The raw values are a stored format: they must not drift from the case names or their order.
TEST(SettingsEnumerations, StoreTheirCaseNamesInDeclarationOrder) {
    EXPECT_EQ(rawValues<ScreenPolicy>(), (Raw{"notchedOnly", "primaryOnly", "allScreens"}));
    EXPECT_EQ(rawValues<BarStyle>(), (Raw{"white", "accent", "glow", "decibel"}));
    EXPECT_EQ(rawValues<HUDSpeed>(), (Raw{"smooth", "fast", "instant"}));
    EXPECT_EQ(rawValues<KeepAwakeDurationSetting>(),
              (Raw{"indefinite", "thirtyMinutes", "oneHour", "twoHours"}));
    EXPECT_EQ(rawValues<MediaWidgetStyle>(), (Raw{"stacked", "compact", "artwork", "minimal"}));
    EXPECT_EQ(rawValues<MediaBarStyle>(), (Raw{"monochrome", "colored", "gradient"}));
    EXPECT_EQ(id(KeepAwakeDurationSetting::thirtyMinutes), "thirtyMinutes");
}

TEST(SettingsEnumerations, BuildOnlyFromTheExactRawValue) {
    for (const char* raw : {"AllScreens", "allscreens", "allScreens ", ""}) {
        EXPECT_FALSE(fromRawValue<ScreenPolicy>(raw)) << raw;
    }
    EXPECT_FALSE(fromRawValue<KeepAwakeDurationSetting>("1 hour"));
    EXPECT_EQ(fromRawValue<KeepAwakeDurationSetting>("oneHour"), KeepAwakeDurationSetting::oneHour);
}

TEST(SettingCodec, ListsRejectAnyElementThatIsNoStringAndSkipUnknownCases) {
    // The 3 alone causes the two rejections that follow: "media" is a fine string, and as a
    // HUDSpeed it would be an unknown case that is skipped.
    const PreferenceArray mixed{"media", 3};
    EXPECT_FALSE(SettingCodec<std::vector<std::string>>::decode(mixed));
    EXPECT_FALSE(SettingCodec<std::set<HUDSpeed>>::decode(mixed));
    EXPECT_FALSE(SettingCodec<std::vector<HUDSpeed>>::decode("fast"));

    // As speeds, "Fast" is dropped for its capital and the repeated "instant" stays, which leaves
    // three elements. As a set of strings "Fast" is kept, the repeat collapses and upper case
    // sorts first.
    const PreferenceArray stored{"instant", "Fast", "smooth", "instant"};
    EXPECT_EQ(SettingCodec<std::vector<HUDSpeed>>::decode(stored),
              (std::vector{HUDSpeed::instant, HUDSpeed::smooth, HUDSpeed::instant}));
    EXPECT_EQ(SettingCodec<std::vector<HUDSpeed>>::decode(PreferenceArray{}), std::vector<HUDSpeed>{});
    EXPECT_EQ(SettingCodec<std::set<std::string>>::decode(stored),
              (std::set<std::string>{"Fast", "instant", "smooth"}));
}

TEST(SettingCodec, ListsKeepTheirOrderAndSetsAreStoredSorted) {
    EXPECT_EQ(
        SettingCodec<std::vector<HUDSpeed>>::encode({HUDSpeed::instant, HUDSpeed::fast, HUDSpeed::instant}),
        PreferenceValue(PreferenceArray{"instant", "fast", "instant"}));
    // Sorted by raw value, not by declaration order.
    EXPECT_EQ(SettingCodec<std::set<BarStyle>>::encode({BarStyle::white, BarStyle::glow, BarStyle::accent}),
              PreferenceValue(PreferenceArray{"accent", "glow", "white"}));
    EXPECT_EQ(SettingCodec<std::set<std::string>>::encode({"B", "A"}),
              PreferenceValue(PreferenceArray{"A", "B"}));
}

TEST(SettingCodec, MapsNeedIntegerValuesAndSkipUnknownKeys) {
    using Cells = std::map<MediaWidgetStyle, int>;
    EXPECT_EQ(SettingCodec<Cells>::decode(PreferenceMap{{"compact", 6}, {"unknown", 2}}),
              (Cells{{MediaWidgetStyle::compact, 6}}));
    // A text, a floating-point number and an array are type errors, so decoding yields nothing
    // instead of an empty map.
    for (const PreferenceValue& bad :
         {PreferenceValue(PreferenceMap{{"compact", "6"}}), PreferenceValue(PreferenceMap{{"compact", 6.0}}),
          PreferenceValue(PreferenceArray{})}) {
        EXPECT_FALSE(SettingCodec<Cells>::decode(bad));
    }
    // A number too large for an int, even for a 64-bit one, costs only its own entry.
    for (const PreferenceValue& tooLarge : {PreferenceValue(std::int64_t{1} << 40), PreferenceValue(-1e30)}) {
        // 1 << 40 is beyond a 32-bit int and -1e30 beyond 64 bits; unlike the 6.0 above, the
        // latter leaves its neighbour "minimal" intact.
        EXPECT_EQ(SettingCodec<Cells>::decode(PreferenceMap{{"compact", tooLarge}, {"minimal", 4}}),
                  (Cells{{MediaWidgetStyle::minimal, 4}}));
    }
    EXPECT_EQ(SettingCodec<Cells>::encode({{MediaWidgetStyle::minimal, 12}}),
              PreferenceValue(PreferenceMap{{"minimal", 12}}));
    EXPECT_EQ(SettingCodec<Cells>::encode({}), PreferenceValue(PreferenceMap{}));
}

} // namespace
