#pragma once

#include <QString>

#include <atomic>
#include <functional>

namespace vumo::services {

// Where a run reports how far it got, and learns that it must stop. `report` may be called from any
// thread.
struct ProgressReporter {
    std::function<void(double fraction, const QString& detail)> report;
    // Set when the run is given up (the application quits): a run checks it between its steps and
    // hands it to whatever blocks for long, and then ends with what it wrote removed.
    const std::atomic<bool>* stopRequested = nullptr;

    bool stopped() const { return stopRequested != nullptr && stopRequested->load(); }

    // Reports through the clamp every pipeline uses: the fraction is held to 0 … 1, NaN counts as 0.
    void operator()(double fraction, const QString& detail) const;
};

} // namespace vumo::services
