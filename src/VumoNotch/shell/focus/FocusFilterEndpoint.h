#pragma once

#include "VumoNotch/shell/focus/FocusFilterChoice.h"
#include "VumoPlatform/focus/FocusFilterRequests.h"
#include "VumoPlatform/focus/linux/FocusFilterBus.h"

#include <functional>

namespace vumo::app {

// The Focus filter as this application serves it on the session bus: a filter's values are read as
// a FocusFilterChoice, which `onApply` receives, and listed as the user set them. Main thread only.
class FocusFilterEndpoint final : public platform::FocusFilterRequests {
public:
    explicit FocusFilterEndpoint(std::function<void(const FocusFilterChoice&)> onApply);

    // Puts the filter on `bus`; returns what did not work, or an empty text.
    QString publish(const QDBusConnection& bus) { return m_bus.publish(bus); }

    QString filterTitle() const override { return FocusFilterChoice::filterTitle(); }
    QString filterDescription() const override { return FocusFilterChoice::filterDescription(); }
    std::optional<QString> apply(const QVariantMap& values) override;
    std::variant<Listing, QString> listing(const QVariantMap& values) const override;

private:
    std::function<void(const FocusFilterChoice&)> m_onApply;
    platform::FocusFilterBus m_bus{*this};
};

} // namespace vumo::app
