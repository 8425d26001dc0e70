#pragma once

#include "VumoKit/activity/ActivityPayloadFields.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoServices/bluetooth/BluetoothDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace vumo::app::rig {

// A settings change a table row makes before the rule runs; none keeps the defaults.
using SettingsChange = std::function<void(kit::SettingsStore&)>;

// Fresh settings for one row, with the row's change applied.
struct RuleSettings {
    explicit RuleSettings(const SettingsChange& change) {
        if (change) {
            change(store);
        }
    }
    kit::InMemoryPreferencesDomain defaults;
    kit::SettingsStore store{defaults};
};

inline kit::ActivityGlyph symbol(std::string name) {
    return kit::glyph::Symbol{std::move(name)};
}
inline kit::ActivityGlyph tinted(std::string name, kit::TintName tint) {
    return kit::glyph::SymbolTinted{std::move(name), tint};
}
inline kit::ActivityTrailing bar(double v) {
    return kit::trailing::Bar{v};
}
inline kit::ActivityTrailing percent(double v) {
    return kit::trailing::Percent{v};
}
inline const kit::ActivityTrailing none = kit::trailing::None{};

// The expected pills of one kind, spelled in a row's order; rows override the duration where it differs.
inline auto pillOfKind(kit::ActivityKind kind) {
    return
        [kind](kit::ActivityPriority priority, std::string key, kit::ActivityGlyph leading, std::string title,
               std::optional<std::string> subtitle, kit::ActivityTrailing trailing, double duration = 5) {
            return kit::ActivityPayloadFields{.kind = kind,
                                              .priority = priority,
                                              .dedupeKey = std::move(key),
                                              .leading = std::move(leading),
                                              .title = std::move(title),
                                              .subtitle = std::move(subtitle),
                                              .trailing = std::move(trailing),
                                              .duration = duration};
        };
}

// A pair of earbuds with one battery level per side.
inline services::BluetoothDevice buds(std::optional<double> left = std::nullopt,
                                      std::optional<double> right = std::nullopt) {
    services::BluetoothDevice device;
    device.address = "AA:BB:CC:00:11:22";
    device.name = "Buds";
    device.batteryLeft = left;
    device.batteryRight = right;
    device.symbol = "airpods.gen3";
    return device;
}

// Field by field, so that a failure names the field that differs.
inline void expectFields(const std::optional<kit::ActivityPayloadFields>& actual,
                         const std::optional<kit::ActivityPayloadFields>& expected, const std::string& row) {
    ASSERT_EQ(actual.has_value(), expected.has_value()) << row;
    if (!actual) {
        return;
    }
    EXPECT_EQ(actual->kind, expected->kind) << row;
    EXPECT_EQ(actual->priority, expected->priority) << row;
    EXPECT_EQ(actual->dedupeKey, expected->dedupeKey) << row;
    EXPECT_TRUE(actual->leading == expected->leading) << row << ": leading glyph";
    EXPECT_EQ(actual->title, expected->title) << row;
    EXPECT_EQ(actual->subtitle, expected->subtitle) << row;
    EXPECT_TRUE(actual->trailing == expected->trailing) << row << ": trailing accessory";
    EXPECT_DOUBLE_EQ(actual->duration, expected->duration) << row;
    EXPECT_TRUE(actual->interaction == expected->interaction) << row << ": interaction";
}

} // namespace vumo::app::rig
