#pragma once

#include <QString>

#include <functional>

namespace vumo::services {

// Where a run reports how far it got. `report` may be called from any thread.
struct ProgressReporter {
    std::function<void(double fraction, const QString& detail)> report;

    // Reports through the clamp every pipeline uses: the fraction is held to 0 … 1, NaN counts as 0.
    void operator()(double fraction, const QString& detail) const;
};

} // namespace vumo::services
