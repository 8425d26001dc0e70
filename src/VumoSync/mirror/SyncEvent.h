#pragma once

#include "VumoKit/support/Date.h"
#include "VumoPlatform/cloud/CloudRecordServer.h"

#include <optional>

namespace vumo::sync {

// One mirror cycle (push, then fetch) as the mirror reports it: once when it begins, with no end
// date, and once when it ends.
struct SyncEvent {
    std::optional<kit::Date> endDate;
    bool succeeded = false;
    // Why an ended cycle failed.
    std::optional<platform::CloudServerError> error;

    bool isQuotaFailure() const {
        return !succeeded && error && error->kind == platform::CloudServerError::Kind::quotaExceeded;
    }

    friend bool operator==(const SyncEvent&, const SyncEvent&) = default;
};

} // namespace vumo::sync
