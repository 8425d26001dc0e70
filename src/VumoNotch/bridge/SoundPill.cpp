/*
 * Turns an audio state into the volume pill, with the settings deciding whether there is one,
 * whether it has a title and how the level is drawn.
 */
#include "VumoNotch/bridge/SoundPill.h"

#include "VumoNotch/bridge/PillParts.h"

namespace vumo::app {

std::optional<kit::ActivityPayloadFields> soundPill(const services::AudioState& state,
                                                    const kit::SettingsStore& settings) {
    if (!settings.soundEnabled()) {
        return std::nullopt;
    }
    std::optional<std::string> title;
    if (!settings.soundHideLabel()) {
        title = state.deviceName.empty() ? std::string("Volume") : state.deviceName;
    }
    // Muting overrides both symbol and level: at volume 0.6 a muted output shows the slashed
    // speaker and 0.0.
    const std::string_view symbol =
        state.isMuted ? std::string_view{"speaker.slash.fill"} : services::symbol(state.transport);
    // The fixed key is shared by all devices and levels, so successive volume changes count as one
    // pill.
    return kit::ActivityPayloadFields{
        .kind = kit::ActivityKind::sound,
        .priority = kit::ActivityPriority::interrupt,
        .dedupeKey = "sound",
        .leading = pill::symbol(std::string(symbol)),
        .title = std::move(title),
        .trailing = pill::level(state.isMuted ? 0.0 : state.volume, settings.soundShowPercentage()),
        .duration = settings.soundDuration(),
    };
}

} // namespace vumo::app
