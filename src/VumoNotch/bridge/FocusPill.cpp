#include "VumoNotch/bridge/FocusPill.h"

#include "VumoNotch/bridge/PillParts.h"

namespace vumo::app {

std::optional<kit::ActivityPayloadFields> focusPill(const services::FocusModeState& state,
                                                    const kit::SettingsStore& settings) {
    if (!settings.focusEnabled()) {
        return std::nullopt;
    }
    std::optional<std::string> title;
    if (!settings.focusHideLabel()) {
        title = state.displayName();
    }
    return kit::ActivityPayloadFields{.kind = kit::ActivityKind::focus,
                                      .priority = kit::ActivityPriority::queued,
                                      .dedupeKey = "focus",
                                      .leading = pill::tinted(state.symbol, kit::TintName::slate),
                                      .title = std::move(title),
                                      .subtitle = state.isActive ? "On" : "Off",
                                      .trailing = kit::trailing::None{},
                                      .duration = settings.focusDuration()};
}

} // namespace vumo::app
