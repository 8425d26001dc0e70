#pragma once

#include "VumoKit/support/ClockSource.h"
#include "VumoPlatform/cloud/CloudDatabase.h"

#include <functional>
#include <string>

namespace vumo::services {

// Answers whether this copy can reach its cloud container and write to the user's private database:
// entitlement, account status, then one record written, read back and deleted. Changes no data of
// the application.
class CloudKitProbe {
public:
    struct Result {
        std::string accountStatus;
        bool roundTripSucceeded = false;
        std::string detail;

        std::string summary() const;
        friend bool operator==(const Result&, const Result&) = default;
    };

    // `database` and `clock` must outlive every run.
    CloudKitProbe(std::string containerID, platform::CloudDatabase& database, const kit::ClockSource& clock);

    const std::string& containerID() const { return m_containerID; }

    // Completes exactly once with the result; every failure becomes a result.
    void run(std::function<void(Result)> completion) const;

private:
    std::string m_containerID;
    platform::CloudDatabase& m_database;
    const kit::ClockSource& m_clock;
};

} // namespace vumo::services
