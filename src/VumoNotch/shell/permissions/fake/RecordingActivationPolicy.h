#pragma once

#include "VumoNotch/shell/permissions/ActivationPolicy.h"

#include <string>
#include <vector>

namespace vumo::app {

// Keeps the current policy and every call, in order ("regular", "accessory", "activate").
class RecordingActivationPolicy final : public ActivationPolicy {
public:
    void setPolicy(Policy policy) override {
        current = policy;
        calls.emplace_back(policy == Policy::regular ? "regular" : "accessory");
    }
    void activate() override { calls.emplace_back("activate"); }

    Policy current = Policy::regular;
    std::vector<std::string> calls;
};

} // namespace vumo::app
