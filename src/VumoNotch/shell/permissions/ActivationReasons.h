#pragma once

#include "VumoNotch/shell/permissions/ActivationPolicy.h"

namespace vumo::app {

// One count of the reasons the application must be regular for a while: a system prompt or alert, the
// onboarding window, the diagnostics export. The application turns regular with the first reason and
// goes back to being an accessory only when the last one is released, so overlapping prompts never
// drop each other's window behind. Main thread.
class ActivationReasons {
public:
    // Makes the application an accessory; the launch does this first.
    explicit ActivationReasons(ActivationPolicy& policy);
    ActivationReasons(const ActivationReasons&) = delete;
    ActivationReasons& operator=(const ActivationReasons&) = delete;

    // Makes the application regular (when it was not) and brings it forward.
    void retain();
    // Back to an accessory when this was the last reason; a release without a reason does nothing.
    void release();

    int count() const { return m_count; }

private:
    ActivationPolicy& m_policy;
    int m_count = 0;
};

} // namespace vumo::app
