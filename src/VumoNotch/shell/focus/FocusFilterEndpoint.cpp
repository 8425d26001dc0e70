/*
 * Reads a filter's raw values as a FocusFilterChoice, then either hands the choice on or describes
 * it for a listing; a refusal travels back as its reason.
 */
#include "VumoNotch/shell/focus/FocusFilterEndpoint.h"

namespace vumo::app {

FocusFilterEndpoint::FocusFilterEndpoint(std::function<void(const FocusFilterChoice&)> onApply)
    : m_onApply(std::move(onApply)) {}

std::optional<QString> FocusFilterEndpoint::apply(const QVariantMap& values) {
    auto read = FocusFilterChoice::read(values);
    if (const QString* problem = std::get_if<QString>(&read)) {
        return *problem;
    }
    // Reached only after a successful read, so refused values never get to the callback, which
    // must not be empty.
    m_onApply(std::get<FocusFilterChoice>(read));
    return std::nullopt;
}

std::variant<FocusFilterEndpoint::Listing, QString>
FocusFilterEndpoint::listing(const QVariantMap& values) const {
    auto read = FocusFilterChoice::read(values);
    if (const QString* problem = std::get_if<QString>(&read)) {
        return *problem;
    }
    const auto& choice = std::get<FocusFilterChoice>(read);
    return Listing{choice.title(), choice.subtitle()};
}

} // namespace vumo::app
