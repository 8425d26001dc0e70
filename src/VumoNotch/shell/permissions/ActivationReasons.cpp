/*
 * Counts overlapping reasons and, after construction, changes the policy only when the count
 * leaves zero or returns to it.
 */
#include "VumoNotch/shell/permissions/ActivationReasons.h"

namespace vumo::app {

ActivationReasons::ActivationReasons(ActivationPolicy& policy) : m_policy(policy) {
    m_policy.setPolicy(ActivationPolicy::Policy::accessory);
}

void ActivationReasons::retain() {
    if (m_count++ == 0) {
        m_policy.setPolicy(ActivationPolicy::Policy::regular);
    }
    // Runs for every reason, not just the first, so a later one brings the application forward
    // again.
    m_policy.activate();
}

void ActivationReasons::release() {
    if (m_count == 0) {
        return;
    }
    if (--m_count == 0) {
        m_policy.setPolicy(ActivationPolicy::Policy::accessory);
    }
}

} // namespace vumo::app
