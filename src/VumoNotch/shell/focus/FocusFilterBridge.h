#pragma once

#include <memory>
#include <optional>
#include <string>

namespace vumo::kit {
class PreferencesDomain;
}
namespace vumo::services {
class FocusService;
}

namespace vumo::app {

// Keeps the Focus filter's last choice of name and symbol in the user defaults and hands it to the
// live Focus service, which only learns from the desktop whether a Focus is on, not which one.
// Main thread only.
class FocusFilterBridge {
public:
    static constexpr auto modeNameKey = "focusFilterModeName";
    static constexpr auto modeSymbolKey = "focusFilterModeSymbol";

    explicit FocusFilterBridge(kit::PreferencesDomain& defaults);

    // Stores both values, none taking its key out, then passes them on while the service lives.
    void apply(const std::optional<std::string>& name, const std::optional<std::string>& symbol);
    // Connects the service, held weakly, and replays the stored choice into it; with nothing
    // stored the service is left as it is.
    void restore(std::weak_ptr<services::FocusService> service);

private:
    std::optional<std::string> stored(const char* key) const;

    kit::PreferencesDomain& m_defaults;
    std::weak_ptr<services::FocusService> m_service;
};

} // namespace vumo::app
