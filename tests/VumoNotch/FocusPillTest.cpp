/*
 * Checks how focusPill turns a Focus state and the user's settings into the fields of a pill, or
 * into no pill. Each row gives a state, an optional settings change and the expected result, which
 * expectFields compares under the row's name. A local helper fills in the fields that stay the
 * same, so the rows show just what varies.
 */
#include "PillRuleTesting.h"

#include "VumoNotch/bridge/FocusPill.h"

#include <vector>

using namespace vumo;
using namespace vumo::app::rig;

TEST(FocusPillTest, AFocusTurningOnOrOffBecomesItsPillUnderTheSettings) {
    // On and off share the dedupeKey "focus" and differ in the subtitle. Designated initializers
    // must keep the declaration order of ActivityPayloadFields.
    const auto pill = [](std::string symbolName, std::optional<std::string> title, std::string subtitle,
                         double duration = 5) {
        return kit::ActivityPayloadFields{.kind = kit::ActivityKind::focus,
                                          .priority = kit::ActivityPriority::queued,
                                          .dedupeKey = "focus",
                                          .leading = tinted(std::move(symbolName), kit::TintName::slate),
                                          .title = std::move(title),
                                          .subtitle = std::move(subtitle),
                                          .trailing = none,
                                          .duration = duration};
    };
    struct Row {
        std::string name;
        services::FocusModeState state;
        SettingsChange settings;
        std::optional<kit::ActivityPayloadFields> pill;
    };
    // An unnamed Focus is titled "Focus", but hiding the label leaves the title empty instead of
    // using that fallback. figure.climbing cannot be drawn and becomes moon.fill.
    const std::vector<Row> rows{
        {"on", {true, "Work", "house.fill"}, {}, pill("house.fill", "Work", "On")},
        {"off and unnamed", {false, std::nullopt, "moon.fill"}, {}, pill("moon.fill", "Focus", "Off")},
        {"named by a script", {true, "Sleep", "moon.zzz.fill"}, {}, pill("moon.zzz.fill", "Sleep", "On")},
        {"a symbol we cannot draw", {true, "Gym", "figure.climbing"}, {}, pill("moon.fill", "Gym", "On")},
        {"switched off",
         {true, "Work", "moon.fill"},
         [](auto& s) { s.setFocusEnabled(false); },
         std::nullopt},
        {"label hidden",
         {true, "Work", "moon.fill"},
         [](auto& s) { s.setFocusHideLabel(true); },
         pill("moon.fill", std::nullopt, "On")},
        {"own duration",
         {true, "Work", "moon.fill"},
         [](auto& s) { s.setFocusDuration(12); },
         pill("moon.fill", "Work", "On", 12)},
    };
    for (const auto& row : rows) {
        // Built anew for each row, so a switch such as setFocusEnabled(false) does not carry over.
        RuleSettings settings(row.settings);
        expectFields(app::focusPill(row.state, settings.store), row.pill, row.name);
    }
}
