/*
 * Builds the fields of the now-playing pill and holds the two rules that alter or withhold it.
 * nowPlayingPill always sets a waveform at the trailing end, and focusInPlaceOfWaveform can swap
 * it afterwards, so the two are applied in that order. The results depend on the arguments alone.
 */
#include "VumoNotch/bridge/NowPlayingPill.h"

#include "VumoNotch/bridge/FocusPill.h"
#include "VumoNotch/bridge/PillParts.h"
#include "VumoPlatform/support/QtBytes.h"
#include "VumoPlatform/support/QtText.h"
#include "VumoPlatform/workspace/WindowClassMatch.h"

namespace vumo::app {

kit::ActivityPayloadFields nowPlayingPill(const services::NowPlayingState& state,
                                          kit::ActivityPriority priority, bool playing,
                                          kit::TimeInterval duration) {
    kit::ActivityGlyph leading = pill::symbol("music.note");
    if (state.artwork) {
        leading = kit::glyph::Artwork{platform::toImageData(*state.artwork)};
    }
    // The key comes from the item and not from the playing flag or priority, so the ambient,
    // paused and peeking pills of one track share it.
    return {.kind = kit::ActivityKind::nowPlaying,
            .priority = priority,
            .dedupeKey = "nowPlaying-" + state.itemKey().toStdString(),
            .leading = std::move(leading),
            .title = platform::toStdString(state.title),
            .subtitle = platform::toStdString(state.artist),
            .trailing = kit::trailing::Waveform{playing},
            .duration = duration,
            .interaction = kit::interaction::OpenRuda{kit::RudaTab::ruda}};
}

bool nowPlayingHiddenByFront(bool hideWhileInFront, const services::NowPlayingState& state,
                             const std::optional<QString>& frontApplication) {
    // A missing player or front application counts as not hidden, so the pill stays when the
    // comparison cannot be made.
    if (!hideWhileInFront || !state.bundleIdentifier || !frontApplication) {
        return false;
    }
    const QString playing = platform::desktopIdFromName(*state.bundleIdentifier);
    // The empty test keeps two names that both reduce to nothing from matching. "Player.desktop"
    // playing with "player" in front does match, and hides the pill.
    return !playing.isEmpty() &&
           playing.compare(platform::desktopIdFromName(*frontApplication), Qt::CaseInsensitive) == 0;
}

kit::ActivityPayloadFields focusInPlaceOfWaveform(kit::ActivityPayloadFields pill,
                                                  const services::FocusModeState& focus,
                                                  bool replaceWaveform) {
    if (replaceWaveform && focus.isActive && std::holds_alternative<kit::trailing::Waveform>(pill.trailing)) {
        // The Focus pill's own symbol and tint, so the two read as one thing.
        pill.trailing = kit::trailing::Symbol{focusSymbol(focus), kit::TintName::slate};
    }
    return pill;
}

} // namespace vumo::app
