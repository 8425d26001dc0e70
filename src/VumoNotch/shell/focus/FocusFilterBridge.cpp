/*
 * Relays a Focus name and symbol to the Focus service and keeps them in the preferences, from
 * which a later run can replay them. Until restore() has supplied the service, apply() only
 * stores, because the weak pointer is still empty.
 */
#include "VumoNotch/shell/focus/FocusFilterBridge.h"

#include "VumoKit/settings/PreferencesDomain.h"
#include "VumoServices/focus/FocusService.h"

namespace vumo::app {

FocusFilterBridge::FocusFilterBridge(kit::PreferencesDomain& defaults) : m_defaults(defaults) {}

void FocusFilterBridge::apply(const std::optional<std::string>& name,
                              const std::optional<std::string>& symbol) {
    // Each pair holds a pointer to the optional, so *value is the optional and **value its text.
    for (const auto& [key, value] : {std::pair{modeNameKey, &name}, std::pair{modeSymbolKey, &symbol}}) {
        if (*value) {
            m_defaults.setValue(key, **value);
        } else {
            m_defaults.removeValue(key);
        }
    }
    if (const auto service = m_service.lock()) {
        service->applyFilterIdentity(name, symbol);
    }
}

void FocusFilterBridge::restore(std::weak_ptr<services::FocusService> service) {
    m_service = std::move(service);
    const auto name = stored(modeNameKey);
    const auto symbol = stored(modeSymbolKey);
    // One stored value is enough for a replay; the other is then passed as none.
    if (!name && !symbol) {
        return;
    }
    if (const auto live = m_service.lock()) {
        live->applyFilterIdentity(name, symbol);
    }
}

// A value of another kind, written by hand, counts as none.
std::optional<std::string> FocusFilterBridge::stored(const char* key) const {
    const auto value = m_defaults.value(key);
    const std::string* text = value ? value->get<std::string>() : nullptr;
    return text ? std::optional(*text) : std::nullopt;
}

} // namespace vumo::app
