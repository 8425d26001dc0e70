/*
 * Checks the rule that turns an audio output state and the sound settings into a volume pill, or
 * into none when sound is switched off. Each row names a state, a change to make to fresh settings
 * and the pill expected, and expectFields() compares that with the pill the rule gives. Mute wins
 * over the kind of output when the symbol is picked, and the settings decide label, level style
 * and duration.
 */
#include "PillRuleTesting.h"

#include "VumoNotch/bridge/SoundPill.h"

#include <vector>

using namespace vumo;
using namespace vumo::app::rig;
using kit::ActivityKind;
using kit::ActivityPriority;
using T = services::AudioState::Transport;

namespace {

// Fills in what the expected pills have in common, so that rows give only what varies. The 1.5 is
// the duration expected while the settings leave it untouched.
kit::ActivityPayloadFields volumePill(kit::ActivityGlyph leading, std::optional<std::string> title,
                                      kit::ActivityTrailing trailing, double duration = 1.5) {
    return {.kind = ActivityKind::sound,
            .priority = ActivityPriority::interrupt,
            .dedupeKey = "sound",
            .leading = std::move(leading),
            .title = std::move(title),
            .trailing = std::move(trailing),
            .duration = duration};
}

} // namespace

TEST(SoundPillTest, EveryOutputStateBecomesItsPillUnderTheSettings) {
    struct Row {
        std::string name;
        services::AudioState state;
        SettingsChange settings;
        std::optional<kit::ActivityPayloadFields> pill;
    };
    // A muted output shows a level of 0 whatever its volume: 0.7 gives an empty bar. An unnamed
    // one is titled Volume, but a hidden label means no title at all, not an empty one.
    const std::vector<Row> rows{
        {"volume",
         {0.4, false, "Speakers", T::builtIn, true},
         {},
         volumePill(symbol("speaker.wave.2.fill"), "Speakers", bar(0.4))},
        {"muted and unnamed",
         {0.7, true, "", T::bluetooth, true},
         {},
         volumePill(symbol("speaker.slash.fill"), "Volume", bar(0))},
        {"bluetooth output",
         {0.2, false, "Buds", T::bluetooth, true},
         {},
         volumePill(symbol("airpods.gen3"), "Buds", bar(0.2))},
        {"hdmi output", {1, false, "TV", T::hdmi, true}, {}, volumePill(symbol("tv"), "TV", bar(1))},
        {"switched off",
         {0.3, false, "Speakers", T::builtIn, true},
         [](auto& s) { s.setSoundEnabled(false); },
         std::nullopt},
        {"label hidden",
         {0.3, false, "Speakers", T::builtIn, true},
         [](auto& s) { s.setSoundHideLabel(true); },
         volumePill(symbol("speaker.wave.2.fill"), std::nullopt, bar(0.3))},
        {"as a percentage",
         {0.3, false, "Speakers", T::builtIn, true},
         [](auto& s) { s.setSoundShowPercentage(true); },
         volumePill(symbol("speaker.wave.2.fill"), "Speakers", percent(0.3))},
        {"muted as a percentage",
         {0.3, true, "Speakers", T::builtIn, true},
         [](auto& s) { s.setSoundShowPercentage(true); },
         volumePill(symbol("speaker.slash.fill"), "Speakers", percent(0))},
        {"own duration",
         {0.3, false, "Speakers", T::builtIn, true},
         [](auto& s) { s.setSoundDuration(4); },
         volumePill(symbol("speaker.wave.2.fill"), "Speakers", bar(0.3), 4)},
    };
    for (const auto& row : rows) {
        // New settings for each row, so a change such as switching sound off can't leak into the
        // next.
        RuleSettings settings(row.settings);
        expectFields(app::soundPill(row.state, settings.store), row.pill, row.name);
    }
}
