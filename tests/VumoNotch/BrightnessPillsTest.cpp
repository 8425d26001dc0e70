/*
 * Checks the pills for display and keyboard brightness. The display rule takes a state and the
 * settings and may give no pill, while the keyboard rule takes nothing but the level.
 */
#include "PillRuleTesting.h"

#include "VumoNotch/bridge/BrightnessPills.h"

#include <vector>

using namespace vumo;
using namespace vumo::app::rig;
using kit::ActivityKind;
using kit::ActivityPriority;

TEST(BrightnessPillsTest, TheDisplayPillFollowsTheLevelAndTheSettings) {
    // Holds the fields that the display rows have in common, so that a row names just the symbol,
    // the trailing part and, where it differs from 1.5, the duration.
    const auto pill = [](const char* sun, kit::ActivityTrailing trailing, double duration = 1.5) {
        return kit::ActivityPayloadFields{.kind = ActivityKind::display,
                                          .priority = ActivityPriority::interrupt,
                                          .dedupeKey = "display",
                                          .leading = symbol(sun),
                                          .title = "Built-in Display",
                                          .trailing = std::move(trailing),
                                          .duration = duration};
    };
    struct Row {
        std::string name;
        double level;
        SettingsChange settings;
        std::optional<kit::ActivityPayloadFields> pill;
    };
    // The full sun needs a level above one half: 0.5 still gets the small sun and 0.7 the full
    // one. The percentage setting swaps the bar for a number and leaves the symbol alone.
    const std::vector<Row> rows{
        {"bright", 0.7, {}, pill("sun.max.fill", bar(0.7))},
        {"half is dim", 0.5, {}, pill("sun.min.fill", bar(0.5))},
        {"switched off", 0.7, [](auto& s) { s.setDisplayEnabled(false); }, std::nullopt},
        {"as a percentage", 0.3, [](auto& s) { s.setDisplayShowPercentage(true); },
         pill("sun.min.fill", percent(0.3))},
        {"own duration", 0.3, [](auto& s) { s.setDisplayDuration(3); }, pill("sun.min.fill", bar(0.3), 3)},
    };
    for (const auto& row : rows) {
        RuleSettings settings(row.settings);
        // Only the level changes between rows; the other two fields of the state are held fixed.
        const services::BrightnessState state{row.level, true,
                                              services::BrightnessState::Source::displayServices};
        expectFields(app::displayPill(state, settings.store), row.pill, row.name);
    }
}

// No settings are passed in, so neither the percentage setting nor a custom duration of the
// display can reach this pill. It interrupts like the display pill but has its own key.
TEST(BrightnessPillsTest, TheKeyboardPillIsAlwaysABar) {
    expectFields(app::keyboardBacklightPill(0.25),
                 kit::ActivityPayloadFields{.kind = ActivityKind::keyboardBacklight,
                                            .priority = ActivityPriority::interrupt,
                                            .dedupeKey = "kbBacklight",
                                            .leading = symbol("keyboard.fill"),
                                            .title = "Keyboard Brightness",
                                            .trailing = bar(0.25),
                                            .duration = 1.5},
                 "keyboard");
}
