/*
 * Chooses the first row's state from two facts; with offered false, canSuppress is not consulted,
 * so (false, true) gives unavailable.
 */
#include "VumoNotch/settings/SuppressionState.h"

namespace vumo::app {

SuppressionState suppressionState(bool offered, bool canSuppress) {
    if (!offered) {
        return SuppressionState::unavailable;
    }
    return canSuppress ? SuppressionState::available : SuppressionState::needsAccess;
}

bool showsPassThroughRow(bool suppressOn, bool canSuppress) {
    return suppressOn && canSuppress;
}

} // namespace vumo::app
