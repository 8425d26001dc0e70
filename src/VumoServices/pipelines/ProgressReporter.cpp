/*
 * Hands a run's progress to its listener, if one is set, with the fraction forced into range.
 */
#include "VumoServices/pipelines/ProgressReporter.h"

#include <algorithm>
#include <cmath>

namespace vumo::services {

void ProgressReporter::operator()(double fraction, const QString& detail) const {
    // NaN is tested first because std::clamp would return it unchanged.
    const double clamped = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    if (report) {
        report(clamped, detail);
    }
}

} // namespace vumo::services
