#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>
#include <variant>

namespace vumo::platform {

// What the Focus filter endpoint asks of the application behind it: what the filter is, and what a
// filter's values mean. The values come as the caller sent them: plain values, containers still
// marshalled. Main thread only.
class FocusFilterRequests {
public:
    // How a filter is listed under its Focus.
    struct Listing {
        QString title;
        QString subtitle;
    };

    virtual ~FocusFilterRequests() = default;

    virtual QString filterTitle() const = 0;
    virtual QString filterDescription() const = 0;
    // Takes a filter's values; none once they are in effect, else why they were refused, before
    // anything changed.
    virtual std::optional<QString> apply(const QVariantMap& values) = 0;
    // How the filter with `values` is listed, or why the values were refused.
    virtual std::variant<Listing, QString> listing(const QVariantMap& values) const = 0;
};

} // namespace vumo::platform
