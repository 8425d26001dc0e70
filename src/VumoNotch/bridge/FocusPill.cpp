/*
 * Builds the pill for a Focus turning on or off, with one dedupe key for both states and for every
 * Focus. The symbol is checked against the catalogue first, so a name it can't draw never reaches
 * the pill.
 */
#include "VumoNotch/bridge/FocusPill.h"

#include "VumoNotch/bridge/PillParts.h"
#include "VumoUI/symbols/SymbolCatalogue.h"

namespace vumo::app {

std::string focusSymbol(const services::FocusModeState& state) {
    // The codepoint is only tested for presence; the pill carries the symbol's name.
    return ui::SymbolCatalogue::codepoint(state.symbol) ? state.symbol
                                                        : services::FocusModeState::defaultSymbol;
}

std::optional<kit::ActivityPayloadFields> focusPill(const services::FocusModeState& state,
                                                    const kit::SettingsStore& settings) {
    if (!settings.focusEnabled()) {
        return std::nullopt;
    }
    // Left unset when the label is hidden, so the pill then says only "On" or "Off" beside the
    // symbol.
    std::optional<std::string> title;
    if (!settings.focusHideLabel()) {
        title = state.displayName();
    }
    return kit::ActivityPayloadFields{.kind = kit::ActivityKind::focus,
                                      .priority = kit::ActivityPriority::queued,
                                      .dedupeKey = "focus",
                                      .leading = pill::tinted(focusSymbol(state), kit::TintName::slate),
                                      .title = std::move(title),
                                      .subtitle = state.isActive ? "On" : "Off",
                                      .trailing = kit::trailing::None{},
                                      .duration = settings.focusDuration()};
}

} // namespace vumo::app
