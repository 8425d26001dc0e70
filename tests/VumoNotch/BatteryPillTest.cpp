/*
 * Checks the rules that turn a battery event, the remaining time and the settings into the fields
 * of a pill, or into no pill at all. The subtitle text is tested by itself first. A table then
 * runs each event through the rule with settings of its own and compares the whole set of fields,
 * so a change to a key, symbol, priority or duration shows up under the name of its row.
 */
#include "PillRuleTesting.h"

#include "VumoNotch/bridge/BatteryPill.h"

#include <cmath>
#include <limits>
#include <vector>

namespace battery_pill_test {

using namespace vumo;
using namespace vumo::app::rig;
using kit::ActivityKind;
using kit::ActivityPriority;
using kit::TintName;
using services::BatteryEvent;

// Seconds are cut off, not rounded: 3 * 3600 + 5 * 60 + 30 reads as 3 hr 5 min, and 59 minutes 59
// seconds stays at 59 min. Hours appear from 3600 seconds on, even with 0 minutes after them. Zero
// is a valid time, while unknown, negative, infinite and not-a-number values give no text.
TEST(BatteryPillTest, RemainingTimeReadsInHoursAndMinutesOrNotAtAll) {
    const std::vector<std::pair<std::optional<double>, std::optional<std::string>>> rows{
        {3 * 3600 + 5 * 60 + 30, "3 hr 5 min remaining"},
        {3600, "1 hr 0 min remaining"},
        {59 * 60 + 59, "59 min remaining"},
        {45 * 60, "45 min remaining"},
        {0, "0 min remaining"},
        {std::nullopt, std::nullopt},
        {-1, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::nan(""), std::nullopt},
    };
    for (const auto& [seconds, text] : rows) {
        // The -999 only labels the row without a value in a failure message.
        EXPECT_EQ(app::batterySubtitle(seconds), text) << seconds.value_or(-999);
    }
}

TEST(BatteryPillTest, EveryBatteryEventBecomesItsPillUnderTheSettings) {
    const auto pill = pillOfKind(ActivityKind::battery);
    const auto queued = ActivityPriority::queued;
    const auto lpm = tinted("bolt.badge.a.fill", TintName::amber);
    // An empty pill means that the event must show nothing. The settings change is applied before
    // the rule runs, and {} leaves the settings as they start out.
    struct Row {
        std::string name;
        BatteryEvent event;
        std::optional<double> remaining;
        SettingsChange settings;
        std::optional<kit::ActivityPayloadFields> pill;
    };
    // Plugging in and unplugging share the key battery-power, and both low power notices share
    // battery-lpm, while the low warning has its own key and is the one event that interrupts. The
    // low power and charged rows pass 600 seconds on purpose: these pills must ignore the
    // remaining time. A charged event carries no level, so its pill shows 100 percent. Hiding the
    // percentage removes the trailing part and leaves the rest, and a custom duration changes
    // nothing but the duration.
    const std::vector<Row> rows{
        {"plugged in",
         BatteryEvent::pluggedIn(0.42),
         3 * 3600 + 5 * 60 + 30,
         {},
         pill(queued, "battery-power", tinted("bolt.fill", TintName::sage), "Charging",
              "3 hr 5 min remaining", percent(0.42))},
        {"unplugged",
         BatteryEvent::unplugged(0.8),
         45 * 60,
         {},
         pill(queued, "battery-power", symbol("battery.50"), "On battery", "45 min remaining", percent(0.8))},
        {"low, no time known",
         BatteryEvent::lowBattery(0.1),
         std::nullopt,
         {},
         pill(ActivityPriority::interrupt, "battery-low", tinted("battery.25", TintName::oxblood),
              "Low battery", std::nullopt, percent(0.1))},
        {"low power mode on",
         BatteryEvent::lowPowerMode(true),
         600,
         {},
         pill(queued, "battery-lpm", lpm, "Low Power Mode on", std::nullopt, none)},
        {"low power mode off",
         BatteryEvent::lowPowerMode(false),
         std::nullopt,
         {},
         pill(queued, "battery-lpm", lpm, "Low Power Mode off", std::nullopt, none)},
        {"charged",
         BatteryEvent::charged(),
         600,
         {},
         pill(queued, "battery-full", tinted("battery.100.bolt", TintName::sage), "Fully charged",
              std::nullopt, percent(1))},
        {"switched off", BatteryEvent::pluggedIn(0.5), std::nullopt,
         [](auto& s) { s.setBatteryEnabled(false); }, std::nullopt},
        {"own duration", BatteryEvent::lowBattery(0.1), std::nullopt,
         [](auto& s) { s.setBatteryDuration(9); },
         pill(ActivityPriority::interrupt, "battery-low", tinted("battery.25", TintName::oxblood),
              "Low battery", std::nullopt, percent(0.1), 9)},
        {"percentage hidden", BatteryEvent::pluggedIn(0.5), std::nullopt,
         [](auto& s) { s.setBatteryHidePercentage(true); },
         pill(queued, "battery-power", tinted("bolt.fill", TintName::sage), "Charging", std::nullopt, none)},
        {"full with percentage hidden", BatteryEvent::charged(), std::nullopt,
         [](auto& s) { s.setBatteryHidePercentage(true); },
         pill(queued, "battery-full", tinted("battery.100.bolt", TintName::sage), "Fully charged",
              std::nullopt, none)},
        {"low warning off", BatteryEvent::lowBattery(0.1), std::nullopt,
         [](auto& s) { s.setBatteryWarnLow(false); }, std::nullopt},
        {"low power notice off", BatteryEvent::lowPowerMode(true), std::nullopt,
         [](auto& s) { s.setBatteryNotifyLowPowerMode(false); }, std::nullopt},
    };
    for (const auto& row : rows) {
        // Each row gets fresh settings, so a switch turned off in one row cannot leak into the
        // next.
        RuleSettings settings(row.settings);
        expectFields(app::batteryPill(row.event, row.remaining, settings.store), row.pill, row.name);
    }
}

} // namespace battery_pill_test
